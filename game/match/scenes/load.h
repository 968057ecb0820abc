#pragma once
// The start scene: reads the profile, then loads the next scene with a progress bar across the
// bottom of the screen. A profile that cannot be read stops here on the load-error panel, the
// object's third child.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace kravix {

class AudioMixer;
struct DataFile;

class load : public MonoBehaviour {
  public:
    Ref<Image> loadBar;
    // Where the game goes once the profile is read.
    std::string nextScene = "main";
    // Applies the settings file the profile load finds (quality, shadows, frame rate, volume).
    std::function<void(const DataFile&)> applySettings;

    static constexpr float kBarHeight = 10.0f;

    void Start() override;

    bool failed() const { return failed_; }

  private:
    Routine Loading();
    bool failed_ = false;
};

}  // namespace kravix
