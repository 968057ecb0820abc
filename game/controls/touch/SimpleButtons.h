#pragma once
// The one-tap controls: jump, crouch, the weapon slots, view and shoulder side, the drop-bomb
// marker and the scoreboard.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEvent.h"

namespace kravix {

class FloatingJoystick;

// A tap: Click() on the object's own handler, so each button needs no wiring.
class TapButton : public MonoBehaviour, public IPointerClickHandler {
  public:
    void OnPointerClick(PointerEventData& e) override;
    virtual void Click() = 0;
};

class jumpBut : public TapButton {
  public:
    // A jump is requested (cleared by the controller).
    bool act = false;
    Ref<Image> spr;
    // The second jump button is in use.
    bool isEnabled = false;

    void Click() override;
    void EndJump();
    void Deactivate();
};

class sitBut : public TapButton {
  public:
    Ref<Image> spr;
    // Crouched.
    bool act = false;
    Ref<FloatingJoystick> joys;
    Ref<jumpBut> jump;
    Ref<jumpBut> jump2;

    void Click() override;
    void Deactivate();

  private:
    void StandUp(bool run);
};

class switchBut : public TapButton {
  public:
    // Selection requested.
    bool click = false;
    // This slot is selected.
    bool act = false;
    Ref<Image> img;
    Ref<Image> weapIcon;

    void Click() override;
    void Act();
    void Deact();
};

// First/third-person view.
class switchPersonBut : public TapButton {
  public:
    bool act = false;
    void Click() override { act = true; }
};

// Shoulder side.
class pivotBut : public TapButton {
  public:
    bool act = false;
    void Click() override { act = true; }
};

// The drop-bomb button: the scene binds the controller's drop to its tap.
class bombDropBut : public TapButton {
  public:
    UiEvent<> onClick;
    void Click() override { onClick.Invoke(); }
};

class tabBut : public MonoBehaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Ref<GameObject> panel;
    Ref<Image> spr;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Press();
    void Deactivate();
};

}  // namespace kravix
