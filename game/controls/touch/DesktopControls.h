#pragma once
// Desktop play: keys and the mouse press the same controls that fingers do, so the input
// controller reads the same flags either way. WASD holds the stick, Shift moves it onto the run
// zone, C crouches (or, while sprinting, slides), Space jumps, R reloads, 1 to 6 pick a slot,
// V switches the view, Q the shoulder, Tab holds the scoreboard open. The mouse looks around
// while it is captured (a click on the look pad captures it, Escape lets it go): the left button
// fires, the right one aims while held. Touches keep working beside all this.
#include <array>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace kravix {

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
struct TouchControls;

class DesktopControls : public MonoBehaviour {
  public:
    Ref<FloatingJoystick> joystick;
    Ref<playerRotating> look;
    Ref<fireBut> fire;
    Ref<aimBut> aim;
    Ref<reloadBut> reload;
    Ref<sitBut> sit;
    Ref<jumpBut> jump;
    std::array<Ref<switchBut>, 6> slots;
    Ref<switchPersonBut> view;
    Ref<pivotBut> pivot;
    Ref<tabBut> tab;
    // While its class panel is open the mouse is a pointer again, to pick a class.
    Ref<pauseBut> pause;
    // Where the keys hold the stick: from the stick area's lower left corner, in its units.
    Vector2 keyHome{260.0f, 260.0f};

    void Bind(const TouchControls& controls);

    // Captures at once when there is a window and a mouse.
    void Start() override;
    void Update() override;
    // Lets go of everything it holds and of the mouse.
    void OnDisable() override;

  private:
    void Move();
    void PressStick();
    void ReleaseStick();
    bool HoldsStick() const;
    void Keys();
    void Crouch();
    void Mouse();
    void FireButton(bool down);
    void AimButton(bool down);
    PointerEventData keys_;
    bool firing_ = false;
    bool aiming_ = false;
};

}  // namespace kravix
