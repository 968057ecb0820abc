#pragma once
// Feeds Input from the device: pumps SDL's event queue at the start of each frame (when SDL's
// video is up) and turns finger, mouse, key and text events into Input's injected events; closing
// the window quits the loop. Without SDL it just applies injected input.
#include <vector>

#include "engine/core/Engine.h"

union SDL_Event;

namespace kravix {

class InputSystem : public EngineSystem {
  public:
    // Registers the process's input system with the engine (once) and returns it.
    static InputSystem& Install();

    // Sets the SDL hints input relies on; call before SDL's video starts.
    static void ConfigureSdlHints();

    // Converts one SDL event into input; false when it is not an input event.
    bool Translate(const SDL_Event& e);

    void OnFrameBegin() override;
    void OnReset() override;

  private:
    int SmallFingerId(long long sdlFinger, bool create);
    void ReleaseFinger(long long sdlFinger);

    std::vector<long long> fingers_;  // index = small finger id, -1 when free
    bool textInputOn_ = false;
    bool textInputApplied_ = false;  // SDL's own default differs by platform
};

}  // namespace kravix
