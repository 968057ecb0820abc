#pragma once
// The movement stick. It appears where the finger lands, and two zones above it turn the walk
// into a sprint (the run zone) or a slide (the slide zone): slide the finger up onto the run zone
// to sprint while held, release there to keep running until the next touch, release on the slide
// zone to slide; touching the stick again ends a run lock or a slide.
#include <cstdint>

#include "game/controls/touch/Joystick.h"

namespace kravix {

class runBut;
class slideBut;
class aimBut;
class fireBut;
class sitBut;
class jumpBut;
class playerRotating;

class FloatingJoystick : public Joystick {
  public:
    Ref<runBut> butRun;
    Ref<slideBut> butSlide;
    Ref<aimBut> butAim;
    // The second fire button (on the stick's side of the screen).
    Ref<fireBut> butFire;
    // The main fire button.
    Ref<fireBut> butFire1;
    Ref<sitBut> butSit;
    // The finger is on the run zone, or was released there (the run lock).
    bool runAct = false;
    bool slideAct = false;
    // The stick is held.
    bool act = false;
    bool isRunning = false;
    bool isSliding = false;
    Ref<RectTransform> runPos;
    Ref<RectTransform> slidePos;
    PointerEventData eventD;
    Ref<playerRotating> rotate;
    Ref<jumpBut> butJump;
    // The input controller's: 0 direct, 1 easing in, 2 held at zero.
    uint8_t moveStopped = 0;

    // Screen pixels above the press point where the slide and run zones go.
    static constexpr float kSlideRaise = 230.0f;
    static constexpr float kRunRaise = 370.0f;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    void RunActive();
    void RunDeactive();
    void SlideDeactivate();
    // The input controller's reset: ends runs and slides and lets go.
    void Deactivate();
    void SetCenter();

    // The pointer holding the stick; meaningful while `act`.
    int holder() const { return holder_; }
    // While held by the keyboard, the keys' direction is the input.
    void SetKeyInput(const Vector2& v) { SetInput(v); }

  private:
    void Release(PointerEventData& e);
    void PlaceAt(const Vector2& screen);
    bool Aiming() const;
    bool Crouched() const;
    GameObject* Zone(const Ref<RectTransform>& r) const;
    int holder_ = 0;
};

}  // namespace kravix
