#pragma once
// Builds the match's on-screen controls in code, under a canvas, the way a match scene has them:
// the control root with the look pad under everything, the joystick panel, the weapon panel with
// the six slot buttons, the action-button panel (fire, aim, reload, crouch, jumps, shoulder and
// view), the bomb buttons, the scoreboard and pause buttons, the info bar and the target bars.
// The movable controls start where the layout record puts them, at their base size; the input
// controller's SetButtonSettings then applies the player's layout.
#include <array>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace kravix {

class GameObject;
class FloatingJoystick;
class playerRotating;
class fireBut;
class aimBut;
class reloadBut;
class sitBut;
class jumpBut;
class switchBut;
class switchPersonBut;
class pivotBut;
class tabBut;
class pauseBut;
class BombActivatorManager;
class InfoTextBar;
class barUI;
class DesktopControls;
struct UISettings;

struct TouchControls {
    Ref<GameObject> root;
    Ref<playerRotating> look;
    Ref<GameObject> joystickPanel;
    Ref<FloatingJoystick> joysMove;
    Ref<GameObject> weaponPanel;
    std::array<Ref<switchBut>, 6> switches;
    Ref<GameObject> actionPanel;
    // The main fire button (the input controller's `fire`) and the second one (`fire1`).
    Ref<fireBut> fire;
    Ref<fireBut> fire1;
    Ref<aimBut> aim;
    Ref<reloadBut> reload;
    Ref<sitBut> sit;
    Ref<jumpBut> jump;
    Ref<jumpBut> jump2;
    Ref<pivotBut> pivot;
    Ref<switchPersonBut> switchView;
    Ref<GameObject> dropBut;
    Ref<BombActivatorManager> bombActivateBut;
    Ref<tabBut> tab;
    Ref<pauseBut> pause;
    Ref<InfoTextBar> infoBar;
    // The targeted soldier's health (of 125) and armour (of 100); `bline`'s parent groups both.
    Ref<barUI> hb;
    Ref<barUI> bb;
    Ref<GameObject> bline;
    Ref<DesktopControls> desktop;
};

// `parent` is a screen-covering rectangle (a canvas); `scoreboard` the panel the scoreboard
// button shows (may be null); `layout` where the movable controls start.
TouchControls BuildTouchControls(Transform* parent, const UISettings& layout,
                                 GameObject* scoreboard = nullptr);

}  // namespace kravix
