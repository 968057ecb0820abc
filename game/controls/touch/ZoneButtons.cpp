/*
 * Sets the joystick's run and slide flags as a dragging finger enters and leaves the two zones.
 * Entering lights the zone and leaving dims it, and the run zone also hides the crouch button
 * meanwhile. Hovering pointers are ignored throughout.
 */
#include "game/controls/touch/ZoneButtons.h"

#include "engine/core/GameObject.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/SimpleButtons.h"

namespace kravix {
namespace {

bool Ignored(const PointerEventData& e) {
    return IgnoredPointer(e) || IsHover(e);
}

void ShowCrouch(FloatingJoystick* j, bool on) {
    if (j && j->butSit) Show(j->butSit->gameObject(), on);
}

}  // namespace

void runBut::Act() {
    SetDimmed(im.get());
}

void runBut::OnPointerEnter(PointerEventData& e) {
    if (Ignored(e)) return;
    SetLit(im.get());
    if (FloatingJoystick* j = joy.get()) j->runAct = true;
    ShowCrouch(joy.get(), false);
}

void runBut::OnPointerExit(PointerEventData& e) {
    FloatingJoystick* j = joy.get();
    // An exit while the stick is inactive changes nothing, so a run flag still set when the stick
    // is let go stays set.
    if (Ignored(e) || !j || !j->act) return;
    j->runAct = false;
    SetDimmed(im.get());
    ShowCrouch(j, true);
}

void slideBut::Act() {
    SetDimmed(im.get());
}

void slideBut::OnPointerEnter(PointerEventData& e) {
    if (Ignored(e)) return;
    SetLit(im.get());
    if (FloatingJoystick* j = joy.get()) j->slideAct = true;
}

void slideBut::OnPointerExit(PointerEventData& e) {
    FloatingJoystick* j = joy.get();
    // As in the run zone, slideAct survives an exit that comes while the stick is inactive.
    if (Ignored(e) || !j || !j->act) return;
    j->slideAct = false;
    SetDimmed(im.get());
}

}  // namespace kravix
