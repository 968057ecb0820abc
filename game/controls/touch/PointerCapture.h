#pragma once
// The mouse captured for looking around on desktop: the cursor is hidden and the mouse reports
// movement without running into the window's edges. Without a window only the flag changes and
// the movement is read from the mouse position, so headless runs behave the same.
#include "engine/math/Vector2.h"

namespace kravix {

struct PointerCapture {
    static bool captured();
    static void SetCaptured(bool on);
    // Mouse movement in screen pixels (y up) since the last call.
    static Vector2 TakeDelta();
};

}  // namespace kravix
