#pragma once
// The box or case number the loot-box and case screens open next (`kravixMain.boxId`): set by
// the shop and by the inventory when they send the player there.
#include <cstdint>

namespace kravix {

struct BoxChoice {
    static inline int32_t boxId = 0;
};

}  // namespace kravix
