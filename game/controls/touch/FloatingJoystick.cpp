/*
 * Moves the stick between idle, held, run-locked and sliding, and shows or hides the zones and
 * neighbouring buttons to match. A press claims the stick for one pointer through act and holder_,
 * and drags and releases from other pointers are ignored. On release, runAct and slideAct decide
 * between a locked run, a slide and a plain stop, and they stay set so that the next press can
 * tell what it has to end. eventD keeps a copy of the last press for Deactivate and SetCenter,
 * which have no event of their own.
 */
#include "game/controls/touch/FloatingJoystick.h"

#include "engine/core/GameObject.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/controls/touch/ZoneButtons.h"
#include "game/controls/touch/playerRotating.h"

namespace kravix {
namespace {

template <class T>
GameObject* ObjectOf(const Ref<T>& r) {
    T* c = r.get();
    return c ? c->gameObject() : nullptr;
}

}  // namespace

GameObject* FloatingJoystick::Zone(const Ref<RectTransform>& r) const {
    return ObjectOf(r);
}

bool FloatingJoystick::Aiming() const {
    return butAim && butAim->act;
}

bool FloatingJoystick::Crouched() const {
    return butSit && butSit->act;
}

void FloatingJoystick::OnPointerDown(PointerEventData& e) {
    if (IgnoredPointer(e)) return;
    // One finger at a time; with the second fire button held, the left side is that finger's.
    if (act) return;
    if (butFire && butFire->isFiring) return;
    act = true;
    holder_ = e.pointerId;
    // With the stick free until now, runAct can only be left over from a release on the run zone,
    // so this press ends the lock. The run zone is still showing from then; it goes if the player
    // aims, otherwise the slide zone that Release hid joins it again.
    if (runAct) {
        if (Aiming())
            Show(Zone(runPos), false);
        else
            Show(Zone(slidePos), true);
        runAct = false;
        if (butRun) SetDimmed(butRun->im.get());
        isRunning = false;
        Show(ObjectOf(butSit), true);
        if (butFire1 && (butFire1->isStatic || (rotate && rotate->Pressed)))
            Show(butFire1->gameObject(), true);
    } else if (slideAct) {
        if (Aiming())
            Show(Zone(slidePos), false);
        else
            Show(Zone(runPos), true);
        slideAct = false;
        if (butSlide) SetDimmed(butSlide->im.get());
        isSliding = false;
        Show(ObjectOf(butSit), true);
    } else {
        RunActive();
    }
    // The ring has to move before the base class reads the point, since Follow measures the input
    // from the ring; in the other order the offset would come from its old place.
    PlaceAt(e.position);
    Show(Zone(background), true);
    Joystick::OnPointerDown(e);
    if (butFire && butFire->isActive) Show(butFire->gameObject(), false);
    eventD = e;
}

void FloatingJoystick::OnDrag(PointerEventData& e) {
    if (!act || e.pointerId != holder_) return;
    Joystick::OnDrag(e);
}

void FloatingJoystick::OnPointerUp(PointerEventData& e) {
    if (!act || e.pointerId != holder_) return;
    Release(e);
}

void FloatingJoystick::Release(PointerEventData& e) {
    if (runAct) {
        // Released on the run zone: the run is locked on.
        isRunning = true;
        Show(ObjectOf(butSit), false);
        if (butFire && butFire->isActive) Show(butFire->gameObject(), false);
        Show(ObjectOf(butFire1), false);
        Show(Zone(slidePos), false);
    } else {
        Show(Zone(runPos), false);
        if (butFire && butFire->isActive) Show(butFire->gameObject(), true);
        // slideAct is left set here; the next press finds it and ends the slide.
        if (slideAct) {
            Show(ObjectOf(butSit), false);
            isSliding = true;
        } else {
            Show(Zone(slidePos), false);
            Show(ObjectOf(butSit), true);
        }
    }
    Show(Zone(background), false);
    Joystick::OnPointerUp(e);
    act = false;
    // Letting go ends only an easing in (1); a stick held at zero (2) stays so.
    if (moveStopped == 1) moveStopped = 0;
}

// The zones are raised in screen pixels before the conversion: a press at height 200 puts the
// slide zone at 430 and the run zone at 570.
void FloatingJoystick::PlaceAt(const Vector2& screen) {
    if (background)
        background->SetAnchoredPosition(ScreenPointToAnchoredPosition(background, screen));
    if (slidePos)
        slidePos->SetAnchoredPosition(
            ScreenPointToAnchoredPosition(slidePos, screen + Vector2{0.0f, kSlideRaise}));
    if (runPos)
        runPos->SetAnchoredPosition(
            ScreenPointToAnchoredPosition(runPos, screen + Vector2{0.0f, kRunRaise}));
}

void FloatingJoystick::RunActive() {
    if (Aiming() || Crouched()) return;
    Show(Zone(runPos), true);
    Show(Zone(slidePos), true);
}

void FloatingJoystick::RunDeactive() {
    Show(Zone(runPos), false);
    if (runAct) {
        runAct = false;
        if (butRun) SetDimmed(butRun->im.get());
    }
}

void FloatingJoystick::SlideDeactivate() {
    slideAct = false;
    isSliding = false;
    if (butSlide) SetDimmed(butSlide->im.get());
    Show(Zone(slidePos), false);
    Show(ObjectOf(butSit), true);
}

void FloatingJoystick::Deactivate() {
    isRunning = false;
    isSliding = false;
    if (runAct) {
        if (butRun) SetDimmed(butRun->im.get());
        runAct = false;
        Show(ObjectOf(butSit), true);
        if (butFire && butFire->isActive) Show(butFire->gameObject(), true);
        if (butFire1 && butFire1->isStatic) Show(butFire1->gameObject(), true);
    } else if (slideAct) {
        SlideDeactivate();
    }
    // The flags are cleared above so that Release takes its plain branch; with runAct still set it
    // would lock the run again. Calling it directly skips the holder test, so this works whether
    // or not the stick is held.
    Release(eventD);
}

void FloatingJoystick::SetCenter() {
    PlaceAt(eventD.position);
    // Calls the base version on purpose: the override would return early while the stick is held.
    // The input is read afresh at the press point, and holder and zone flags stay as they are.
    Joystick::OnPointerDown(eventD);
}

}  // namespace kravix
