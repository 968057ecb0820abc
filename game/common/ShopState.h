#pragma once
// The shop's memory for the whole run: the tab and class filter it was left on (`actS`) and the
// scroll of its box list (`posY`). The menus' top bar resets it; the shop and the inventory set it.
#include <cstdint>

namespace kravix {

struct ShopState {
    static inline int32_t actS = 0;
    static inline float posY = 0.0f;
};

}  // namespace kravix
