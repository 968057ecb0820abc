#pragma once
// What the menus remember across scene changes: the shop's tab, class filter and scroll, and the
// box or case the loot-box and case screens open next.
#include <cstdint>

namespace kravix {

struct MenuMemory {
    // The shop's class filter when its box tab was left, 5 + the filter when its case tab was
    // left, -1 when the inventory sent the player to a box or case.
    static inline int32_t actS = 0;
    // The box list's vertical scroll when a box was opened.
    static inline float posY = 0.0f;
    // The box or case number (`kravixMain.boxId`) the next box or case screen opens.
    static inline int32_t boxId = 0;

    // What a visit to any scene other than the loot-box game starts with.
    static void ResetShop() {
        actS = 0;
        posY = 0.0f;
    }
};

}  // namespace kravix
