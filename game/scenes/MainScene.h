#pragma once
// The main menu "main": the soldier preview between the class buttons and the menu buttons, the
// nickname editor, the update panel and the settings screen.
#include <memory>

#include "engine/core/Ref.h"
#include "game/menus/MenuScreen.h"

namespace kravix {

class main;
class Settinhs;

inline constexpr const char* kMainScene = "main";

struct MainMenu {
    Ref<main> menu;
    // Empty until the settings button first opens the screen.
    std::shared_ptr<Ref<Settinhs>> settings;
    MenuFrame frame;
};

MainMenu BuildMainMenu();

}  // namespace kravix
