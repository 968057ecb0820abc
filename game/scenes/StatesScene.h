#pragma once
// The statistics screen "states": the rank with its progress bar, the loot boxes opened and the
// career numbers with their captions.
#include "engine/core/Ref.h"
#include "game/menus/MenuScreen.h"

namespace kravix {

class states;

inline constexpr const char* kStatesScene = "states";

struct StatesScreen {
    Ref<states> screen;
    MenuFrame frame;
};

StatesScreen BuildStatesScreen();

}  // namespace kravix
