#pragma once
// Shakes the camera it sits on: a kick from firing or a blast adds trauma, which decays each
// second; the shake is a small smooth noise rotation growing with trauma squared, so a light
// kick barely moves the view and a near blast throws it about.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace kravix {

class CameraShake : public Component {
  public:
    float trauma = 0.0f;
    // Trauma lost per second.
    float decay = 1.6f;
    // Degrees of pitch, yaw and roll at full trauma.
    Vector3 maxAngles{4.0f, 4.0f, 2.5f};
    // Noise cycles per second.
    float frequency = 18.0f;

    void Add(float amount);
    // The rotation to put on top of the camera's own.
    Quaternion Offset() const;

    // Every shaking camera within `radius` of `where` gets up to `strength`, less with distance.
    static void At(const Vector3& where, float strength, float radius);

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    float time_ = 0.0f;
};

}  // namespace kravix
