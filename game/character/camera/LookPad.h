#pragma once
// What the cameras read of the on-screen look pad: the drag of the current frame and whether a
// finger is on it. The touch control that tracks the finger derives from this.
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector2.h"

namespace kravix {

class LookPad : public MonoBehaviour {
  public:
    // Pointer movement in screen pixels since the last frame.
    Vector2 TouchDist;
    bool Pressed = false;
};

}  // namespace kravix
