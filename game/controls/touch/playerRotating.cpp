#include "game/controls/touch/playerRotating.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/PointerCapture.h"

namespace kravix {
namespace {

// Where the finger with this pointer id is now. The touch list is searched by finger, not by
// index: after another finger lifts, the look finger's index shifts down but its id stays. A
// pointer that is no touch any more (or the mouse) reads the mouse.
Vector2 PointerPosition(int pointerId) {
    if (pointerId >= 0)
        for (const Touch& t : Input::touches())
            if (t.fingerId == pointerId) return t.position;
    return Input::mousePosition();
}

}  // namespace

bool playerRotating::FireStatic() const {
    return fireS && fireS->isStatic;
}

void playerRotating::ActivateRotate(const PointerEventData& pe, bool a) {
    Pressed = true;
    PointerId = pe.pointerId;
    PointerOld = pe.position;
    if (but) {
        StopCoroutine(but);
        but = {};
    }
    if (a && !FireStatic()) Show(butFire.get(), false);
}

void playerRotating::OnPointerDown(PointerEventData& e) {
    if (IgnoredPointer(e) || Pressed) return;
    ActivateRotate(e, false);
    const bool runLocked = joysMove && joysMove->runAct;
    if (!runLocked && !FireStatic()) Show(butFire.get(), true);
    point = e;
}

void playerRotating::OnPointerUp(PointerEventData& e) {
    // Only the look finger lets go of the pad; another finger's button release does not.
    if (IgnoredPointer(e) || !Pressed || e.pointerId != PointerId) return;
    CanselTouch();
}

void playerRotating::CanselTouch() {
    Pressed = false;
    if (!FireStatic()) StartHide();
}

void playerRotating::StartHide() {
    if (but) StopCoroutine(but);
    but = StartCoroutine(HideFire());
}

Routine playerRotating::HideFire() {
    co_await WaitForSeconds{kHideDelay};
    but = {};
    Show(butFire.get(), false);
}

void playerRotating::Update() {
    if (Pressed) {
        const Vector2 pos = PointerPosition(PointerId);
        TouchDist = pos - PointerOld;
        PointerOld = pos;
        if (!FireStatic())
            if (GameObject* f = butFire.get()) f->transform()->SetPosition({pos.x, pos.y, 0.0f});
    } else {
        TouchDist = Vector2::zero();
    }
    // The captured mouse looks around like a finger that never lifts.
    if (PointerCapture::captured()) TouchDist += PointerCapture::TakeDelta() * mouseSensitivity;
}

}  // namespace kravix
