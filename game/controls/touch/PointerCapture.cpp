/*
 * Turns mouse motion into movement deltas, with one capture state for the process. SetCaptured
 * switches SDL's relative mode if video is running, and TakeDelta then reads SDL's accumulated
 * motion or, failing that, the change in the Input position. Both reads consume the movement, so a
 * second caller in the same frame gets only what came after the first.
 */
#include "game/controls/touch/PointerCapture.h"

#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"

namespace kravix {
namespace {

// The mouse is one per process, and so is its capture.
struct CaptureState {
    bool captured = false;
    bool relative = false;  // SDL reports relative motion
    Vector2 last;
    bool haveLast = false;
};

CaptureState& State() {
    static CaptureState s;
    return s;
}

bool HaveVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

bool PointerCapture::captured() {
    return State().captured;
}

void PointerCapture::SetCaptured(bool on) {
    CaptureState& s = State();
    if (s.captured == on) return;
    s.captured = on;
    // Forget the old position, so the first position-based delta after a switch is zero and not a
    // jump.
    s.haveLast = false;
    Input::SetCursorLocked(on);
    if (!HaveVideo()) {
        s.relative = false;
        return;
    }
    if (on) {
        // SDL returns 0 on success; after a failure TakeDelta falls back to mouse positions.
        s.relative = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
        int x = 0, y = 0;
        SDL_GetRelativeMouseState(&x, &y);  // drop what moved before
    } else {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        s.relative = false;
    }
}

Vector2 PointerCapture::TakeDelta() {
    CaptureState& s = State();
    if (s.relative) {
        int x = 0, y = 0;
        SDL_GetRelativeMouseState(&x, &y);
        // Window points to screen pixels, and SDL's y grows downwards.
        float scale = 1.0f;
        if (SDL_Window* w = SDL_GetMouseFocus()) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            // With a screen width of 1920 and a window 960 wide the scale is 2, so SDL motion (3,
            // 4) becomes (6, -8).
            if (ww > 0) scale = static_cast<float>(Screen::width) / static_cast<float>(ww);
        }
        return {static_cast<float>(x) * scale, -static_cast<float>(y) * scale};
    }
    const Vector2 now = Input::mousePosition();
    const Vector2 d = s.haveLast ? now - s.last : Vector2::zero();
    s.last = now;
    s.haveLast = true;
    return d;
}

}  // namespace kravix
