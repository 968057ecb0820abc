#pragma once
// Touches, mouse, keys and typed text, as of the current frame. Devices (SDL events) and code
// (tests, bots) both feed it through the Inject calls; what they inject takes effect at the start
// of the next frame, so one frame always sees one consistent state. Screen points are in pixels
// with the origin at the bottom-left corner.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace kravix {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // Small ids, the lowest free one for each new finger, so they are usable as pointer ids.
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    Vector2 rawPosition;  // where the touch began
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // The touch list: fingers on the screen this frame, in the order they went down. Fingers that
    // lifted this frame are still listed with phase Ended.
    static int touchCount();
    // The touch at `index`; an index out of range gives a default touch.
    static const Touch& GetTouch(int index);
    static std::span<const Touch> touches();

    // Where pointer `index` is: the touch at that index in the touch list, or the mouse when the
    // index is negative or no longer indexes a touch (the finger lifted, or it was the mouse).
    static Vector2 PointerPosition(int index);

    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    // Buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // The device's back key (Escape on desktop) went down this frame.
    static bool backKeyDown() { return GetKeyDown(KeyCode::Escape); }

    // UTF-8 text typed this frame.
    static const std::string& inputString();
    // Asked for by focused text fields; the device's text input (on-screen keyboard) follows.
    static void SetTextInputActive(bool active);
    static bool textInputActive();
    // While the cursor is locked (the mouse turns the view) the mouse is no UI pointer: the
    // hidden cursor clicks nothing.
    static void SetCursorLocked(bool locked);
    static bool cursorLocked();

    // Injection. `position` is a screen point.
    static void InjectTouchDown(int fingerId, Vector2 position);
    static void InjectTouchMove(int fingerId, Vector2 position);
    static void InjectTouchUp(int fingerId, Vector2 position);
    static void InjectTouchCancel(int fingerId);
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectScroll(Vector2 delta);
    static void InjectKey(KeyCode key, bool down);
    static void InjectText(std::string_view utf8);
    // The application went to the background (minimised, focus lost, the platform's pause) or
    // came back.
    static void InjectApplicationPause(bool paused);

    // In the background as of this frame, and whether that changed at this frame's start.
    static bool applicationPaused();
    static bool applicationPauseChanged();

    // Applies what was injected since the last frame. The input system calls it at frame begin.
    static void BeginFrame();
    // Forgets every touch, button, key and queued event.
    static void Reset();
};

}  // namespace kravix
