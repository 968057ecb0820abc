/*
 * Turns touches and key presses into flags and looks for firing, aiming and reloading. The press
 * and release handlers drop a captured mouse first, then drive the look pad where one is linked,
 * and finish in a shared method that takes no pointer event. While the joystick is held, firing,
 * toggled aiming and reloading withdraw the sprint, and their normal ends call RunActive. A reload
 * goes through Click, stClick, repeated Tick and endClick, in that order.
 */
#include "game/controls/touch/ActionButtons.h"

#include "engine/core/GameObject.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/playerRotating.h"

namespace kravix {
namespace {

// An index outside the list keeps the current sprite.
void SetFrame(Image* img, const std::vector<std::shared_ptr<Sprite>>& frames, int f) {
    if (img && f >= 0 && f < static_cast<int>(frames.size())) img->sprite = frames[f];
}

bool JoystickHeld(const Ref<FloatingJoystick>& j) {
    return j && j->act;
}

}  // namespace

void fireBut::OnPointerDown(PointerEventData& e) {
    if (IgnoredPointer(e)) return;
    if (isRight && rotate) rotate->OnPointerDown(e);
    Press();
}

void fireBut::OnPointerUp(PointerEventData& e) {
    if (IgnoredPointer(e)) return;
    if (isRight && rotate) rotate->OnPointerUp(e);
    Release();
}

void fireBut::Press() {
    SetLit(spr.get());
    isFiring = true;
    // Firing cancels a sprint.
    if (JoystickHeld(joys)) joys->RunDeactive();
}

void fireBut::Release() {
    SetDimmed(spr.get());
    isFiring = false;
    if (JoystickHeld(joys)) joys->RunActive();
}

// Unlike Release, this leaves the joystick alone; it clears isFiring even on a hidden button, so
// the flag cannot stay stuck.
void fireBut::cansTouch() {
    if (IsShown(gameObject())) SetDimmed(spr.get());
    isFiring = false;
}

void fireBut::ChangeFrame(int f) {
    SetFrame(spr.get(), frames, f);
}

void aimBut::Click() {
    // A tool's tap can end in a click event too; without this check it would toggle aiming on top
    // of the hold.
    if (!weap) return;
    click = true;
    act = !act;
    if (act) {
        SetLit(spr.get());
        if (JoystickHeld(joys)) {
            // No sprinting or sliding while aiming.
            if (joys->runPos) joys->runPos->gameObject()->SetActive(false);
            if (joys->slidePos) joys->slidePos->gameObject()->SetActive(false);
            joys->runAct = false;
            joys->slideAct = false;
        }
    } else {
        SetDimmed(spr.get());
        if (JoystickHeld(joys)) joys->RunActive();
    }
}

void aimBut::OnPointerDown(PointerEventData& e) {
    if (weap || IgnoredPointer(e)) return;
    if (rotate) rotate->ActivateRotate(e, true);
    Hold(true);
}

void aimBut::OnPointerUp(PointerEventData& e) {
    if (weap || IgnoredPointer(e)) return;
    if (rotate) rotate->Pressed = false;
    Hold(false);
}

void aimBut::Hold(bool down) {
    click = down;
    if (down)
        SetLit(spr.get());
    else
        SetDimmed(spr.get());
}

// Also drops a toggle that is still waiting in click.
void aimBut::Deactivate() {
    act = false;
    click = false;
    SetDimmed(spr.get());
}

void aimBut::ChangeFrame(int t) {
    SetFrame(spr.get(), frames, t);
}

void reloadBut::OnPointerClick(PointerEventData& e) {
    if (!IgnoredPointer(e)) Click();
}

void reloadBut::Click() {
    if (act) return;
    isClick = true;
    // Set at once, so further taps are ignored until endClick.
    act = true;
}

void reloadBut::stClick(float r) {
    act = true;
    SetLit(spr.get());
    Show(progressBar.get(), true);
    rT = r;
    if (progressT) progressT->SetText(FormatNumber(r));
    if (barImg) barImg->fillAmount = 0.0f;
    currentAmount = 0.0f;
    if (JoystickHeld(joys)) joys->RunDeactive();
}

// With rT 2.5, one second in shows "1.5" and a fill of 0.4; a zero rT shows a full bar instead of
// dividing by zero.
void reloadBut::Tick(float d) {
    currentAmount += d;
    if (progressT) progressT->SetText(FormatF1(rT - currentAmount));
    if (barImg) barImg->fillAmount = rT > 0.0f ? currentAmount / rT : 1.0f;
}

void reloadBut::endClick() {
    act = false;
    SetDimmed(spr.get());
    Show(progressBar.get(), false);
    if (JoystickHeld(joys)) joys->RunActive();
}

}  // namespace kravix
