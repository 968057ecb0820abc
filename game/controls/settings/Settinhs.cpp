/*
 * Moves the player's settings between the settings file, the layout and camera records, the engine
 * and the widgets. Loading copies the file into the records, Init copies records and engine state
 * into the widgets, the setters carry widget changes back, and saving gathers records and engine
 * state into a new file. Loading has to come before the first Init or save, or authored values
 * would be shown and written in place of the player's. A failed load blocks saving until a later
 * load succeeds.
 */
#include "game/controls/settings/Settinhs.h"

#include <algorithm>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/settings/EngineSettings.h"
#include "game/controls/touch/ControlLook.h"
#include "game/profile/DataSaver.h"
#include "game/profile/SaveFiles.h"

namespace kravix {
namespace {

const Color kTabOn(1.0f, 68.0f / 255.0f, 0.0f, 1.0f);

void SetShown(const Ref<GameObject>& go, bool on) {
    // A reference that was not set is passed over, so the component can load and save without its
    // widgets.
    if (go) go->SetActive(on);
}

template <class T>
void SetShown(const Ref<T>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

void ShowText(const Ref<Text>& t, std::string_view text) {
    if (t) t->SetText(text);
}

void SetSlider(const Ref<Slider>& slider, const Ref<Text>& text, float value) {
    if (!slider) return;
    // Filling a widget must not notify, or its listener would run the setter and write the value
    // back to the record.
    slider->SetValueWithoutNotify(value);
    // The text is read back from the slider, so it shows the number the slider accepted, not the
    // one passed in.
    ShowText(text, FormatNumber(slider->value()));
}

void SetDropdown(const Ref<Dropdown>& d, int value) {
    if (!d) return;
    d->SetValueWithoutNotify(value);
    d->RefreshShownValue();
}

// The fields the layout record and the settings file share under the same names.
template <class From, class To>
void CopySharedLayout(const From& from, To& to) {
    // A shared field missing from this list would be dropped both when loading and when saving,
    // since both directions run through here.
    to.fire1Pos = from.fire1Pos;
    to.fire1Size = from.fire1Size;
    to.fire2Pos = from.fire2Pos;
    to.fire2Size = from.fire2Size;
    to.reloadPos = from.reloadPos;
    to.reloadSize = from.reloadSize;
    to.aimPos = from.aimPos;
    to.aimSize = from.aimSize;
    to.pivotPos = from.pivotPos;
    to.pivotSize = from.pivotSize;
    to.jumpPos = from.jumpPos;
    to.jumpSize = from.jumpSize;
    to.crouchPos = from.crouchPos;
    to.crouchSize = from.crouchSize;
    to.jump2Pos = from.jump2Pos;
    to.jump2Size = from.jump2Size;
    to.bombDropPos = from.bombDropPos;
    to.bombDropSize = from.bombDropSize;
    to.bombSetupPos = from.bombSetupPos;
    to.bombSetupSize = from.bombSetupSize;
    to.switchViewpPos = from.switchViewpPos;
    to.switchViewSize = from.switchViewSize;
    to.fire1Enabled = from.fire1Enabled;
    to.jump2Enabled = from.jump2Enabled;
    to.audioVolume = from.audioVolume;
}

void CopyLayout(const DataFile& from, UISettings& to) {
    CopySharedLayout(from, to);
    // This switch has different names in the two types, so each direction copies it by hand.
    to.fire2Static = from.fireStatic;
}

void CopyLayout(const UISettings& from, DataFile& to) {
    CopySharedLayout(from, to);
    to.fireStatic = from.fire2Static;
}

bool SettingsFileExists() {
    std::error_code ec;
    // The error code form reports trouble without throwing; a failed check counts as no file.
    return std::filesystem::exists(DataSaver::DataPath(kSettingsFile), ec);
}

}  // namespace

void Settinhs::Start() {
    // The records must hold the file's values before Init shows them.
    LoadData();
    Init();
}

void Settinhs::LoadData() {
    // The match layout functions call this too. After one successful load a repeat returns here,
    // so it cannot overwrite changes made since with the older file.
    if (isLoad) return;
    if (!SettingsFileExists()) {
        // The player saved nothing yet: no notice on the first start.
        Save(false);
        isLoad = true;
        return;
    }
    auto file = LoadDataFile();
    if (!file) {
        Log::Warning("settings.kravix cannot be read; the settings are not offered");
        // isLoad stays false on this path, so a later call tries the file again, and success
        // clears the flag.
        loadFailed_ = true;
        SetShown(cT, false);
        SetShown(qT, false);
        SetShown(aT, false);
        SetShown(controlsFrame, false);
        SetShown(qualityFrame, false);
        SetShown(audioFrame, false);
        // Child 3 is the layout editor's button, which has no field of its own.
        if (setFrame && setFrame->transform()->childCount() > 3)
            setFrame->transform()->GetChild(3)->gameObject()->SetActive(false);
        return;
    }
    loadFailed_ = false;
    // The values are copied into the existing record and the pointer is kept, so others holding
    // the record see them.
    if (UIValues) CopyLayout(*file, *UIValues);
    if (CamValues) {
        CamValues->rotate_speed = file->rotCam;
        CamValues->aim_rotate_speed = file->rotCamAim;
        CamValues->aim_rotate_speed_sniper = file->rotCamAimSniper;
        CamValues->turnSmooth = file->cameraSmooth;
    }
    isLoad = true;
}

void Settinhs::SaveData() {
    Save(true);
}

void Settinhs::Save(bool notify) {
    // A file that could not be read may still be the player's; it is not replaced by defaults.
    if (loadFailed_) return;
    // Starts from the DataFile defaults; without a layout or camera record its fields are saved
    // with those.
    DataFile file;
    if (UIValues) CopyLayout(*UIValues, file);
    if (CamValues) {
        file.rotCam = CamValues->rotate_speed;
        file.rotCamAim = CamValues->aim_rotate_speed;
        file.rotCamAimSniper = CamValues->aim_rotate_speed_sniper;
        file.cameraSmooth = CamValues->turnSmooth;
    }
    // Quality, shadows and frame rate are taken from the engine as it stands, not from the
    // dropdowns.
    file.qualityLevel = QualitySettings::GetQualityLevel();
    file.shadow = CurrentShadowChoice();
    file.fpsMax = QualitySettings::targetFrameRate();
    // The notice plays only after a successful write, and not for the silent first save.
    if (SaveDataFile(file) && notify && notAnim) notAnim->Play();
}

void Settinhs::Init() {
    if (CamValues) {
        SetSlider(s1, rS, CamValues->rotate_speed * 100.0f);
        SetSlider(s2, rAS, CamValues->aim_rotate_speed * 100.0f);
        SetSlider(s3, rASS, CamValues->aim_rotate_speed_sniper * 100.0f);
        // Reverses the stored value for the slider: turnSmooth 0.7 is shown as 30.
        SetSlider(s4, smothT, 100.0f - CamValues->turnSmooth * 100.0f);
    }
    SetDropdown(s, CurrentShadowChoice());
    SetShown(alertText, false);
    // A rate the settings do not offer leaves the dropdown unchanged and the battery warning
    // hidden.
    if (auto choice = ChoiceOfFrameRate(QualitySettings::targetFrameRate())) {
        SetDropdown(v, *choice);
        if (*choice == 2) SetShown(alertText, true);
    }
    SetDropdown(q, QualitySettings::GetQualityLevel());
    if (UIValues) {
        SetDropdown(f, UIValues->fire2Static ? 0 : 1);
        SetDropdown(f1, UIValues->fire1Enabled ? 0 : 1);
        SetDropdown(j, UIValues->jump2Enabled ? 0 : 1);
        if (s5) s5->SetValueWithoutNotify(static_cast<float>(UIValues->audioVolume));
        // Adds 80 so that the quietest setting reads 0: -20 decibels is shown as 60.
        ShowText(audioT, std::to_string(UIValues->audioVolume + 80));
    }
}

Ref<GameObject> Settinhs::Frame(int i) const {
    switch (i) {
        case 0:
            return controlsFrame;
        case 1:
            return qualityFrame;
        case 2:
            return audioFrame;
        default:
            return nullptr;
    }
}

Ref<Text> Settinhs::Title(int i) const {
    switch (i) {
        case 0:
            return cT;
        case 1:
            return qT;
        case 2:
            return aT;
        default:
            return nullptr;
    }
}

void Settinhs::ShowFrame(int i) {
    for (int k = 0; k < 3; ++k) {
        // Highlights the chosen title and hides the other frames in the same pass, so two frames
        // are not left showing together.
        if (Ref<Text> title = Title(k)) title->color = k == i ? kTabOn : Color::white();
        SetShown(Frame(k), k == i);
    }
}

void Settinhs::OpenSetting() {
    // The gear button is a toggle: on an open panel it closes and so also saves.
    if (setFrame && setFrame->activeSelf()) {
        CloseSetting();
        return;
    }
    SetShown(setFrame, true);
    SetShown(backdrop, true);
    FitFrame();
    // With the file unreadable the tabs stay hidden.
    if (!loadFailed_) ShowFrame(0);
    if (setBut) setBut->color = Color::white();
    // The widgets are refilled on each opening, because the records may have changed since the
    // last one.
    Init();
}

void Settinhs::CloseSetting() {
    // Each close saves, whether or not anything changed; after a failed load the call does
    // nothing.
    SaveData();
    SetShown(setFrame, false);
    SetShown(backdrop, false);
    if (setBut) setBut->color = Color(1.0f, 1.0f, 1.0f, 0.6f);
}

void Settinhs::FitFrame() {
    GameObject* frame = setFrame.get();
    auto* own = frame ? frame->GetComponent<RectTransform>() : nullptr;
    auto* screen = gameObject()->GetComponent<RectTransform>();
    if (!own || !screen) return;
    // A narrow or small screen shrinks the whole panel, keeping a margin all round.
    const Vector2 avail = screen->size() - Vector2(40.0f, 40.0f);
    const Vector2 need = own->size();
    // The smaller ratio wins, so both dimensions fit. On a 1280 × 720 screen the 1560 × 940 panel
    // has 1240 × 680 available, giving about 0.79 and 0.72, and is scaled by 0.72. The 1.0 stops
    // it from growing on large screens, and the lower bound of 1 on the needed size prevents a
    // division by zero.
    const float k =
        std::min({1.0f, avail.x / std::max(need.x, 1.0f), avail.y / std::max(need.y, 1.0f)});
    own->transform()->SetLocalScale({k, k, 1.0f});
}

void Settinhs::ChangeFrame(int i) {
    Ref<GameObject> frame = Frame(i);
    // An index outside 0 to 2 gives no frame and is ignored, as is a press on the tab already
    // open.
    if (!frame || frame->activeSelf()) return;
    ShowFrame(i);
}

void Settinhs::SetQuality(int qualityIndex) {
    QualitySettings::SetQualityLevel(qualityIndex);
    // A quality level brings its own shadows and frame rate; the player's choices stay.
    if (s) SetShadowsQuality(s->value());
    // Both dropdowns are applied after the level, since the other order would let the level
    // override them.
    if (v) SetVSync(v->value());
}

void Settinhs::SetShadowsQuality(int quality) {
    ApplyShadowChoice(quality);
}

void Settinhs::SetVSync(int on) {
    // Hidden first, so switching from 60 to another rate removes the warning.
    SetShown(alertText, false);
    auto fps = FrameRateOfChoice(on);
    if (!fps) return;
    QualitySettings::SetTargetFrameRate(*fps);
    if (on == 2) SetShown(alertText, true);
}

void Settinhs::SetFireButtonType(int t) {
    // Index 0 is the fixed button in the dropdown, matching how Init selects it.
    if (UIValues) UIValues->fire2Static = t == 0;
}

void Settinhs::SetFireEnabled(int value) {
    if (UIValues) UIValues->fire1Enabled = value == 0;
}

void Settinhs::SetJumpEnabled(int value) {
    if (UIValues) UIValues->jump2Enabled = value == 0;
}

void Settinhs::SetRotSpeed(float value) {
    // The inverse of the factor in Init: 35 on the slider is stored as 0.35.
    if (CamValues) CamValues->rotate_speed = value / 100.0f;
    ShowText(rS, FormatNumber(value));
}

void Settinhs::SetRotAimSpeed(float value) {
    if (CamValues) CamValues->aim_rotate_speed = value / 100.0f;
    ShowText(rAS, FormatNumber(value));
}

void Settinhs::SetRotAimSniperSpeed(float value) {
    if (CamValues) CamValues->aim_rotate_speed_sniper = value / 100.0f;
    ShowText(rASS, FormatNumber(value));
}

void Settinhs::SetCamSmooth(float value) {
    // Undoes the reversal made in Init, so 30 is stored as 0.7; changing one formula requires
    // changing the other.
    if (CamValues) CamValues->turnSmooth = 1.0f - value / 100.0f;
    ShowText(smothT, FormatNumber(value));
}

void Settinhs::SetAudioVolume(float value) {
    if (mixer) mixer->SetFloat(kVolumeParameter, value);
    ShowText(audioT, FormatNumber(value + 80.0f));
    // Converting NaN or infinity to an integer is undefined, so such a value leaves the record as
    // it was.
    if (UIValues && std::isfinite(value)) UIValues->audioVolume = static_cast<int32_t>(value);
}

}  // namespace kravix
