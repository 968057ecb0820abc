#pragma once
// The short notice that the settings were saved: shown at full strength, then fading out and
// hidden. Runs on real time, so a paused game still shows it.
#include "engine/core/MonoBehaviour.h"

namespace kravix {

class SavedNotice : public MonoBehaviour {
  public:
    float duration = 1.5f;

    // Shows the notice again from the start; nothing while its parent is hidden.
    void Play();
    bool isPlaying() const { return playing_; }

    void OnDisable() override { playing_ = false; }

  private:
    Routine Fade();
    bool playing_ = false;
};

}  // namespace kravix
