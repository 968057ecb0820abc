/*
 * Turns taps into flags and looks for the simple buttons. OnPointerClick drops ignored pointers
 * and calls the virtual Click, which sets a flag that other code reads and clears. Crouching also
 * reaches into the joystick and both jump buttons, while the scoreboard button follows press and
 * release instead of taps.
 */
#include "game/controls/touch/SimpleButtons.h"

#include "engine/core/GameObject.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/FloatingJoystick.h"

namespace kravix {

void TapButton::OnPointerClick(PointerEventData& e) {
    if (!IgnoredPointer(e)) Click();
}

void jumpBut::Click() {
    // A tap while a request is still pending changes nothing.
    if (act) return;
    SetLit(spr.get());
    act = true;
}

// Restores the look and leaves act alone; Deactivate clears both.
void jumpBut::EndJump() {
    if (IsShown(gameObject())) SetDimmed(spr.get());
}

void jumpBut::Deactivate() {
    act = false;
    SetDimmed(spr.get());
}

void sitBut::Click() {
    if (act) {
        StandUp(true);
        return;
    }
    SetLit(spr.get());
    if (joys && joys->act) {
        joys->RunDeactive();
        // The slide zone goes too: no sliding from a crouch.
        if (joys->slidePos) joys->slidePos->gameObject()->SetActive(false);
        joys->slideAct = false;
    }
    if (jump) Show(jump->gameObject(), false);
    if (jump2) Show(jump2->gameObject(), false);
    act = true;
}

void sitBut::Deactivate() {
    // Passing false skips RunActive, so this path stands up without calling back into the
    // joystick.
    if (act) StandUp(false);
}

void sitBut::StandUp(bool run) {
    SetDimmed(spr.get());
    act = false;
    if (run && joys && joys->act) joys->RunActive();
    if (jump) Show(jump->gameObject(), true);
    // The second jump button comes back only if it is in use.
    if (jump2) Show(jump2->gameObject(), jump2->isEnabled);
}

void switchBut::Click() {
    if (!act) click = true;
}

void switchBut::Act() {
    SetTint(img.get(), Color(0.0f, 0.0f, 0.0f, 0.5f));
    SetTint(weapIcon.get(), Color(1.0f, 1.0f, 1.0f, 1.0f));
    act = true;
}

void switchBut::Deact() {
    SetTint(img.get(), Color(0.0f, 0.0f, 0.0f, 0.3f));
    SetTint(weapIcon.get(), Color(1.0f, 1.0f, 1.0f, 0.5f));
    act = false;
}

void tabBut::OnPointerDown(PointerEventData& e) {
    if (!IgnoredPointer(e)) Press();
}

void tabBut::OnPointerUp(PointerEventData& e) {
    if (!IgnoredPointer(e)) Deactivate();
}

void tabBut::Press() {
    Show(panel.get(), true);
    SetLit(spr.get());
}

void tabBut::Deactivate() {
    Show(panel.get(), false);
    SetDimmed(spr.get());
}

}  // namespace kravix
