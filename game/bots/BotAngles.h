#pragma once
// The angles a bot turns its view by: the yaw of a direction about the up axis (from ahead, +z,
// towards the right, +x) and its pitch above the ground plane, both in degrees; and a vector
// laid flat on the ground plane.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace kravix {

inline float YawOf(const Vector3& v) {
    return std::atan2(v.x, v.z) * Mathf::Rad2Deg;
}

inline float PitchOf(const Vector3& v) {
    const float m = v.magnitude();
    return m > 1e-6f ? std::asin(Mathf::Clamp(v.y / m, -1.0f, 1.0f)) * Mathf::Rad2Deg : 0.0f;
}

inline Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace kravix
