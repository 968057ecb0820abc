#pragma once
// One traced ray of a shot.
#include "engine/math/LayerMask.h"
#include "engine/physics/Physics.h"

namespace kravix {

struct Ballistics {
    static constexpr float kRange = 100.0f;

    // A ray from o along d (any length), up to 100 m, against the layers in lm. On a hit `s`
    // becomes true and the hit is returned; otherwise the record is all zero and `s` is left as
    // it was.
    static RaycastHit RaycastShoot(const Vector3& o, const Vector3& d, bool& s, LayerMask lm);
};

}  // namespace kravix
