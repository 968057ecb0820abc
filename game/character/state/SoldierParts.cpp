/*
 * Gives writable access to the skin id of a class; numbers other than 2, 3 and 4 share the first.
 */
#include "game/character/state/SoldierParts.h"

namespace kravix {

int32_t& SoldierLook::SkinId(int32_t cl) {
    switch (cl) {
        case 2:
            return skin2Id;
        case 3:
            return skin3Id;
        case 4:
            return skin4Id;
        default:
            return skin1Id;
    }
}

}  // namespace kravix
