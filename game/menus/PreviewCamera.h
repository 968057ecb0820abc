#pragma once
// The preview camera keeps the soldier's share of the screen on narrow screens: it widens its
// vertical field of view until the view is at least as wide as on a 16:9 screen.
#include "engine/core/MonoBehaviour.h"

namespace kravix {

class PreviewCamera : public MonoBehaviour {
  public:
    // The vertical field of view on screens of 16:9 and wider.
    float fieldOfView = 34.0f;

    void Start() override { Fit(); }
    void Update() override { Fit(); }
    // The vertical field of view for a screen of this width / height.
    static float FieldOfViewFor(float wideFov, float aspect);

  private:
    void Fit();
};

}  // namespace kravix
