#pragma once
// Applies the control layout record to the match controls when a match scene starts: the input
// controller's creation step calls it with the controls it holds.
#include "engine/core/Ref.h"

namespace kravix {

class GameObject;
class Settinhs;
class fireBut;
class aimBut;
class reloadBut;
class sitBut;
class jumpBut;
class pivotBut;
class switchPersonBut;
class BombActivatorManager;

// The input controller's controls; the bomb buttons are absent outside plant-the-bomb scenes.
struct LayoutControls {
    fireBut* fire = nullptr;   // main fire button
    fireBut* fire1 = nullptr;  // second fire button
    aimBut* aim = nullptr;
    reloadBut* reload = nullptr;  // its parent group is what moves
    sitBut* sit = nullptr;
    jumpBut* jump = nullptr;
    jumpBut* jump2 = nullptr;
    pivotBut* pivot = nullptr;
    switchPersonBut* switchView = nullptr;
    GameObject* dropBut = nullptr;
    BombActivatorManager* bombActivateBut = nullptr;
};

// Loads the settings (once per settings component), then places and sizes the controls from
// its record. A size is the factor times the control's size as laid out in the scene. A
// disabled second fire or jump button keeps its scene place and size and stays hidden; a
// floating main fire button keeps its scene place.
void SetButtonSettings(Settinhs& settingBut, const LayoutControls& controls);
// The mission view's form: the saved places only, every control keeps its scene size, and the
// main fire button always sits at its place, fixed there, and shown (no look finger on it).
void SetButtonPositions(Settinhs& settingBut, const LayoutControls& controls);

}  // namespace kravix
