#pragma once
// The look pad over the free part of the screen: the camera reads how far the finger moved each
// frame. The main fire button, when it floats, shows up under the look finger, follows it and
// goes 0.5 s after the finger lifts, so a tap in that time fires and keeps looking.
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "game/character/camera/LookPad.h"

namespace kravix {

class fireBut;
class FloatingJoystick;

class playerRotating : public LookPad, public IPointerDownHandler, public IPointerUpHandler {
  public:
    // TouchDist and Pressed are the camera's part (LookPad).
    Vector2 PointerOld;
    int PointerId = 0;
    Ref<GameObject> butFire;
    Ref<fireBut> fireS;
    Coroutine but;
    PointerEventData point;
    Ref<FloatingJoystick> joysMove;

    // Look movement per pixel of the mouse while it is captured for looking (desktop).
    float mouseSensitivity = 1.0f;

    static constexpr float kHideDelay = 0.5f;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    // Starts following the pointer of `pe`; with `a`, a floating fire button goes away.
    void ActivateRotate(const PointerEventData& pe, bool a);
    void CanselTouch();
    void Update() override;

  private:
    bool FireStatic() const;
    Routine HideFire();
    void StartHide();
};

}  // namespace kravix
