/*
 * Turns each frame's keyboard and mouse state into the calls a finger would cause on the on-screen
 * controls. Bind hands over the controls, then Update drives the stick, the buttons and the mouse
 * in that order. The keys hold the stick through a made-up pointer event, keys_, kept from press
 * to release, while firing_ and aiming_ remember what the mouse is holding, so that a button-up
 * acts only after a press made here.
 */
#include "game/controls/touch/DesktopControls.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/PointerCapture.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/controls/touch/TouchControls.h"
#include "game/controls/touch/ZoneButtons.h"
#include "game/controls/touch/pauseBut.h"
#include "game/controls/touch/playerRotating.h"

namespace kravix {
namespace {

// A key does what a tap would, and a hidden control takes no taps.
template <class T>
bool Usable(const Ref<T>& c) {
    return c && c->gameObject()->activeInHierarchy();
}

float Axis(KeyCode plus, KeyCode minus) {
    return (Input::GetKey(plus) ? 1.0f : 0.0f) - (Input::GetKey(minus) ? 1.0f : 0.0f);
}

bool AnyDown(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys)
        if (Input::GetKeyDown(k)) return true;
    return false;
}

// Slot i is picked by key i, and Keys runs its index over slots, so this table must be at least as
// long as that array.
constexpr KeyCode kSlotKeys[6] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                  KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6};

}  // namespace

void DesktopControls::Bind(const TouchControls& c) {
    joystick = c.joysMove;
    look = c.look;
    fire = c.fire;
    aim = c.aim;
    reload = c.reload;
    sit = c.sit;
    jump = c.jump;
    slots = c.switches;
    view = c.switchView;
    pivot = c.pivot;
    tab = c.tab;
    pause = c.pause;
}

void DesktopControls::Start() {
    if (Input::mousePresent()) PointerCapture::SetCaptured(true);
}

void DesktopControls::OnDisable() {
    if (HoldsStick()) ReleaseStick();
    if (firing_) FireButton(false);
    if (aiming_) AimButton(false);
    PointerCapture::SetCaptured(false);
}

void DesktopControls::Update() {
    // The stick goes first so that Crouch, called from Keys, judges a sprint by this frame's keys.
    Move();
    Keys();
    Mouse();
}

bool DesktopControls::HoldsStick() const {
    return joystick && joystick->act && joystick->holder() == kKeyboardPointer;
}

void DesktopControls::Move() {
    FloatingJoystick* j = joystick.get();
    if (!j) return;
    Vector2 dir{Axis(KeyCode::D, KeyCode::A), Axis(KeyCode::W, KeyCode::S)};
    // A hidden stick reads as no keys held, which leads to the release below if the keyboard still
    // has it.
    if (!j->gameObject()->activeInHierarchy()) dir = Vector2::zero();
    if (j->act && !HoldsStick()) return;  // a finger has the stick
    if (dir == Vector2::zero()) {
        if (HoldsStick()) ReleaseStick();
        return;
    }
    if (!HoldsStick()) {
        // Keys held through a slide ride it out; a new key press ends it, as a new touch would.
        const bool fresh = AnyDown({KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D});
        // Crouch lets go of the stick to slide while W may still be down; pressing again at once
        // would make OnPointerDown clear isSliding and cut the slide short.
        if (j->isSliding && !fresh) return;
        PressStick();
        if (!HoldsStick()) return;
    }
    // Replaces the input that the press derived from its screen position. Normalizing keeps a
    // diagonal as long as a straight push: W with D gives (1, 1), which becomes about (0.71,
    // 0.71).
    j->SetKeyInput(dir.normalized());
    // Shift is the finger up on the run zone.
    runBut* run = j->butRun.get();
    const bool sprint = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (run && sprint && !j->runAct && Usable(j->runPos))
        run->OnPointerEnter(keys_);
    else if (run && !sprint && j->runAct)
        run->OnPointerExit(keys_);
}

void DesktopControls::PressStick() {
    FloatingJoystick* j = joystick.get();
    RectTransform* area = RectTransform::Of(j->gameObject());
    const Rect r = area->rect();
    // keyHome counts from the lower left corner, while the local origin may lie elsewhere: in a
    // rectangle starting at (-400, -300) the default (260, 260) becomes local (-140, -40) before
    // the transform.
    const Vector3 home =
        area->transform()->TransformPoint({r.x + keyHome.x, r.y + keyHome.y, 0.0f});
    keys_ = PointerEventData{};
    keys_.pointerId = kKeyboardPointer;
    keys_.position = keys_.pressPosition = {home.x, home.y};
    keys_.pressed = true;
    j->OnPointerDown(keys_);
}

// The run zone is left before the stick is let go, because a release with runAct still set locks
// the run.
void DesktopControls::ReleaseStick() {
    FloatingJoystick* j = joystick.get();
    // Letting go of the keys stops: no run lock on a keyboard.
    if (j->runAct && j->butRun) j->butRun->OnPointerExit(keys_);
    j->OnPointerUp(keys_);
}

void DesktopControls::Crouch() {
    FloatingJoystick* j = joystick.get();
    if (j && HoldsStick() && j->runAct && Usable(j->slidePos) && j->butSlide) {
        // Sprinting: off the run zone onto the slide zone, and let go there.
        j->butRun->OnPointerExit(keys_);
        // The slide zone has to be entered before the release, which starts a slide only when
        // slideAct is set.
        j->butSlide->OnPointerEnter(keys_);
        j->OnPointerUp(keys_);
        return;
    }
    if (Usable(sit)) sit->Click();
}

void DesktopControls::Keys() {
    if (Input::GetKeyDown(KeyCode::R) && Usable(reload)) reload->Click();
    if (Input::GetKeyDown(KeyCode::C)) Crouch();
    if (Input::GetKeyDown(KeyCode::Space) && Usable(jump)) jump->Click();
    for (size_t i = 0; i < slots.size(); ++i)
        if (Input::GetKeyDown(kSlotKeys[i]) && Usable(slots[i])) slots[i]->Click();
    if (Input::GetKeyDown(KeyCode::V) && Usable(view)) view->Click();
    if (Input::GetKeyDown(KeyCode::Q) && Usable(pivot)) pivot->Click();
    if (Input::GetKeyDown(KeyCode::Tab) && Usable(tab)) tab->Press();
    // Closing does not ask for a visible button, so a scoreboard opened before the button was
    // hidden still closes.
    if (Input::GetKeyUp(KeyCode::Tab) && tab) tab->Deactivate();
    if (Input::backKeyDown()) PointerCapture::SetCaptured(false);
}

void DesktopControls::Mouse() {
    // Held buttons are released here because the button-up handling further down is not reached
    // while the panel is open.
    if (pause && pause->panel && pause->panel->activeInHierarchy()) {
        if (firing_) FireButton(false);
        if (aiming_) AimButton(false);
        PointerCapture::SetCaptured(false);
        return;
    }
    if (!PointerCapture::captured()) {
        // A click on the look pad takes the mouse for looking.
        const PointerEventData* m = EventSystem::current().GetPointer(-1);
        if (look && Input::GetMouseButtonDown(0) && m && m->pressObject() == look->gameObject()) {
            PointerCapture::SetCaptured(true);
            // The pad may already be following this same click as a touch, so that touch is
            // dropped once the mouse is captured. The return below also keeps the capturing click
            // from firing.
            if (look->Pressed && look->PointerId < 0) look->CanselTouch();
        }
        return;
    }
    if (Input::GetMouseButtonDown(0)) FireButton(true);
    if (Input::GetMouseButtonUp(0) && firing_) FireButton(false);
    if (Input::GetMouseButtonDown(1)) AimButton(true);
    if (Input::GetMouseButtonUp(1) && aiming_) AimButton(false);
}

void DesktopControls::FireButton(bool down) {
    fireBut* f = fire.get();
    if (!f) return;
    if (down) {
        // The main fire button may float out of sight; its panel says whether firing is possible.
        Transform* panel = f->transform()->parent();
        if (panel && !panel->gameObject()->activeInHierarchy()) return;
        f->Press();
        firing_ = true;
    } else {
        f->Release();
        firing_ = false;
    }
}

void DesktopControls::AimButton(bool down) {
    aimBut* a = aim.get();
    if (!a) return;
    // Only the press needs a visible button; a release must still get through after the button was
    // hidden.
    if (down && !Usable(aim)) return;
    aiming_ = down;
    if (!a->weap) {
        a->Hold(down);
        return;
    }
    // Held to aim: on with the press, off with the release.
    if (a->act != down) a->Click();
}

}  // namespace kravix
