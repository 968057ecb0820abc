/*
 * Traces one ray; a miss leaves `s` alone, so one flag can gather several rays.
 */
#include "game/character/combat/Ballistics.h"

namespace kravix {

RaycastHit Ballistics::RaycastShoot(const Vector3& o, const Vector3& d, bool& s, LayerMask lm) {
    RaycastHit hit;
    if (Physics::Raycast(o, d, hit, kRange, lm)) {
        s = true;
        return hit;
    }
    return RaycastHit{};
}

}  // namespace kravix
