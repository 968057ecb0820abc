#pragma once
// The settings screen: look sensitivities, camera smoothing, the fire-button type and the extra
// fire and jump buttons, the graphics (quality level, shadows, frame-rate cap) and the volume.
// It keeps them in "settings.kravix" together with the control layout record.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/character/camera/CamerValues.h"
#include "game/controls/layout/UISettings.h"
#include "game/controls/settings/SavedNotice.h"

namespace kravix {

class AudioMixer;

class Settinhs : public MonoBehaviour {
  public:
    std::shared_ptr<UISettings> UIValues;
    std::shared_ptr<CamerValues> CamValues;
    std::shared_ptr<AudioMixer> mixer;
    Ref<GameObject> setFrame;
    // Dims and blocks the HUD behind the open settings (the menu buttons, the health bar).
    Ref<GameObject> backdrop;
    Ref<GameObject> controlsFrame, qualityFrame, audioFrame;
    Ref<GameObject> alertText;
    Ref<Image> setBut;
    Ref<Text> cT, qT, aT;
    Ref<Text> rS, rAS, rASS, smothT, audioT;
    Ref<Dropdown> q;
    Ref<Dropdown> s;
    Ref<Dropdown> v;
    // May be absent.
    Ref<Dropdown> f, f1, j;
    Ref<Slider> s1, s2, s3, s4, s5;
    // May be absent.
    Ref<SavedNotice> notAnim;
    bool isLoad = false;

    // Creation step: LoadData, then Init.
    void Start() override;

    void OpenSetting();
    void CloseSetting();
    void ChangeFrame(int i);

    void SetQuality(int qualityIndex);
    void SetShadowsQuality(int quality);
    void SetVSync(int on);
    void SetFireButtonType(int t);
    void SetFireEnabled(int value);
    void SetJumpEnabled(int value);
    void SetRotSpeed(float value);
    void SetRotAimSpeed(float value);
    void SetRotAimSniperSpeed(float value);
    void SetCamSmooth(float value);
    void SetAudioVolume(float value);

    // Reads the settings file once (writing it with the current values when there is none).
    void LoadData();
    void SaveData();
    // Fills the screen from the current values.
    void Init();

    // The file was there but could not be read: the screen offers nothing and never writes over it.
    bool loadFailed() const { return loadFailed_; }

  private:
    void FitFrame();
    void Save(bool notify);
    Ref<GameObject> Frame(int i) const;
    Ref<Text> Title(int i) const;
    void ShowFrame(int i);

    bool loadFailed_ = false;
};

}  // namespace kravix
