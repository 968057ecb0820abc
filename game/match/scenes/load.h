#pragma once
// The start scene: reads the profile, then loads the next scene with a progress bar across the
// bottom of the screen. A profile that cannot be read stops here on the load-error panel, the
// object's third child, which names each damaged file and why, and offers to try again or to
// reset only the damaged files (each kept as a dated copy next to it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/profile/SaveDamage.h"

namespace kravix {

class AudioMixer;
struct DataFile;

class load : public MonoBehaviour {
  public:
    Ref<Image> loadBar;
    // The load-error panel's parts: its title, what is wrong, and the two ways on.
    Ref<Text> errorTitle;
    Ref<Text> errorText;
    Ref<Button> retryBut;
    Ref<Button> resetBut;
    // Where the retry button stands beside the reset button; alone it is centred.
    float retryX = -330.0f;
    // Where the game goes once the profile is read.
    std::string nextScene = "main";
    // Applies the settings file the profile load finds (quality, shadows, frame rate, volume).
    std::function<void(const DataFile&)> applySettings;

    static constexpr float kBarHeight = 10.0f;

    void Start() override;
    // Reads the save files again and goes on when they read.
    void Retry();
    // Moves the damaged files aside, writes their defaults and tells the player what was done;
    // the retry button then goes on.
    void ResetDamaged();

    bool failed() const { return failed_; }
    const std::vector<DamagedFile>& damaged() const { return damaged_; }

  private:
    void TryLoad();
    void ShowError(const std::string& text, bool canReset);
    Routine Loading();
    bool failed_ = false;
    std::vector<DamagedFile> damaged_;
};

}  // namespace kravix
