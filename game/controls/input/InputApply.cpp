// The input controller's second half of the frame: what the read controls do to the soldier,
// the shot, aiming, and the timed steps of bursts, pump cycles, slides and landings.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/camera/SniperScope.h"
#include "game/character/rig/AnimatorHook.h"
#include "game/character/state/StatesManager.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/FloatingJoystick.h"
#include "game/controls/touch/InfoTextBar.h"
#include "game/controls/touch/SimpleButtons.h"

namespace kravix {
namespace {

// Null when the soldier has no hook or one of another type, so callers test the result before
// using it.
AnimatorHook* Hook(const StatesManager& st) {
    return dynamic_cast<AnimatorHook*>(st.a_hook.get());
}

}  // namespace

// Reload and switch run first because both can start an interaction or replace weap, and the steps
// below read those. Aiming is settled before firing, since Shot adds spread according to isAiming,
// and movement is written last, after a landing may have zeroed it.
void InputHandler::InGame_UpdateStates_Update() {
    StatesManager* st = states.get();
    if (reloadInput) ApplyReload();
    if (switchInput) ApplySwitch();
    if (st->states.isInteracting) {
        if (reload) reload->Tick(delta);
        if (infoBar) infoBar->Tick(delta);
        // With reloadType 0 the fire buttons are dropped for as long as the interaction lasts.
        // Other reload types let shootInput through, so that ApplyFiring can break off the reload
        // with a shot.
        if (shootInput && weap && weap->w_actual && weap->w_actual->stats.reloadType == 0) {
            shootInput = false;
            ReleaseFire();
        }
        aimInput = false;
        if (aim) aim->click = false;
        sprintInput = false;
    }
    // A pump shotgun cannot be aimed between the stroke and the end of its cycle; SetCanShot asks
    // for the aimed view again afterwards.
    if (WeaponTypeOf(weap) == kPumpShotgun && weap && !weap->canShot) aimInput = false;
    st->states.isCrouching = crouchInput;
    bool sprint = false;
    if (sprintInput) {
        aimInput = false;
        sprint = true;
    }
    st->states.isAiming = aimInput;
    ApplyMovement();
    AimSet(sprint);
    ApplyJump();
    ApplyFiring();
    ApplyLanding();
    WriteMovement();
    st->states.isRunning = sprintInput;
    if (sprintInput) st->reser = false;
    if (CameraHandler* cam = camHandler.get(); cam && cam->mTransform)
        st->inp.rotateDirection = cam->mTransform->forward();
}

void InputHandler::WriteMovement() {
    states->inp.vertical = vertical;
    states->inp.horizontal = horizontal;
}

void InputHandler::ApplyReload() {
    StatesManager* st = states.get();
    if (reload) reload->isClick = false;
    // A running burst or a pump stroke refuses the reload, and st->Reload() is then not even
    // called. A refusal clears the button's act, so that it does not look as if a reload had
    // begun.
    const bool busy = isShooting || (st->a_hook && st->a_hook->interacting);
    if (busy || !st->Reload()) {
        if (reload) reload->act = false;
        return;
    }
    if (shootInput) {
        shootInput = false;
        ReleaseFire();
    }
    aimInput = false;
    // With aimInput already false, a forced click makes AimSet take its leaving branch at once.
    // Without the click AimSet would return on its first line and the aimed view would stay up
    // during the reload.
    if (aim && aim->act) {
        aim->click = true;
        AimSet(false);
    }
    sprintInput = false;
    shootInput = false;
    StartReloadProgress();
}

void InputHandler::ApplySwitch() {
    StatesManager* st = states.get();
    switchInput = false;
    if (aim) aim->click = false;
    // The aimed view is left before SwitchWeapon, because AimSet works on weap, which must still
    // be the old weapon here.
    if (aim && aim->act) {
        aim->Click();
        aimInput = false;
        AimSet(false);
    }
    if (st->states.isInteracting) EndReloadProgress();
    // The old weapon's cycle is cut short, so its canShot stays false while it is put away. When
    // it is drawn again, the check after the switch starts PumpAction afresh, and that is what
    // lets it fire again.
    if (weap && !weap->canShot) {
        StopCoroutine("SetCanShot");
        StopCoroutine("PumpAction");
    }
    const bool started = st->SwitchWeapon(wType);
    weap = WeaponHandle(st->w_manager.GetCurrentHandle());
    if (weap && !weap->canShot) StartCoroutine(PumpAction(), "PumpAction");
    if (started) StartReloadProgress();
    // Hidden before ApplyWeaponLooks, which shows it again for a grenade; the other way round the
    // grenade would lose its mark.
    Show(crosshairAim.get(), false);
    ApplyWeaponLooks();
    if (PlayerReferences* r = refs(); r && r->defaultSpread && weap && weap->w_actual)
        r->defaultSpread->value = weap->w_actual->stats.spread;
    updateUI = true;
}

// Sets the HUD for the weapon now in weap. Firearms finish in the first block and return; the
// other types choose their bars and button frames in the switch, then share the hiding of the
// reload button.
void InputHandler::ApplyWeaponLooks() {
    const int32_t t = WeaponTypeOf(weap);
    CameraHandler* cam = camHandler.get();
    GameObject* aimObj = aim ? aim->gameObject() : nullptr;
    if (IsFirearm(t)) {
        if (cam && weap->w_actual) {
            cam->recoil = weap->w_actual->recoil;
            // Both counters go back to zero so that the new weapon's recoil pattern starts from
            // its beginning.
            cam->shootCount = cam->recoilRandomCount = 0;
        }
        SetupScope();
        Show(aimObj, true);
        Show(crosshair.get(), true);
        if (reload) Show(reload->gameObject(), true);
        if (aim) aim->ChangeFrame(0);
        ShowTargetBars(false);
        SetFireFrame(0);
        if (aim) aim->weap = true;
        AfterSwitch(true);
        return;
    }
    Show(crosshair.get(), false);
    if (aim) aim->weap = false;
    if (cam) cam->isSniper = false;
    GameObject* hbObj = hb ? hb->gameObject() : nullptr;
    GameObject* bbObj = bb ? bb->gameObject() : nullptr;
    switch (t) {
        case kReviveTool:
        case kMedKit:
            ShowTargetBars(true);
            Show(hbObj, true);
            Show(bbObj, false);
            if (hb) hb->SetBar(0.0f, 125);
            Show(aimObj, t == kMedKit);
            if (t == kMedKit && aim) aim->ChangeFrame(1);
            SetFireFrame(t == kMedKit ? 2 : 1);
            break;
        case kArmourKit:
            ShowTargetBars(true);
            Show(bbObj, true);
            Show(hbObj, false);
            if (bb) bb->SetBar(0.0f, 100);
            Show(aimObj, true);
            if (aim) aim->ChangeFrame(2);
            SetFireFrame(3);
            break;
        case kMine:
            ShowTargetBars(false);
            Show(aimObj, false);
            SetFireFrame(4);
            break;
        case kGrenade:
            ShowTargetBars(false);
            Show(crosshairAim.get(), true);
            Show(aimObj, true);
            if (aim) {
                aim->ChangeFrame(0);
                aim->weap = true;
            }
            SetFireFrame(5);
            // Zero also keeps GetInpit_Update from calling GrenadeInHand until a grenade is being
            // timed.
            grenadeTime = 0.0f;
            break;
        default:
            break;
    }
    if (reload) Show(reload->gameObject(), false);
    AfterSwitch(false);
}

void InputHandler::ApplyMovement() {
    ReadMovement(aimInput ? 0.5f : 1.0f);
}

// moveStopped 0 takes the stick as it is, 2 holds the soldier still, and 1 eases back to the
// stick: at a delta of 0.02 each frame closes 30% of the gap. The aim factor counts in the default
// case, where a stick at 0.8 gives 0.4 while aiming.
void InputHandler::ReadMovement(float aimFactor) {
    const FloatingJoystick* j = joysMove.get();
    if (!j) return;
    switch (j->moveStopped) {
        case 1: {
            const float k = 15.0f * delta;
            vertical = Mathf::Lerp(vertical, j->Vertical(), k);
            horizontal = Mathf::Lerp(horizontal, j->Horizontal(), k);
            break;
        }
        case 2:
            vertical = horizontal = 0.0f;
            break;
        default:
            vertical = j->Vertical() * aimFactor;
            horizontal = j->Horizontal() * aimFactor;
            break;
    }
}

void InputHandler::ApplyJump() {
    StatesManager* st = states.get();
    if (jumpInput) {
        // A press in mid-air is dropped and both buttons are ended, so it is not kept for the
        // landing.
        if (!st->states.onGround) {
            jumpInput = false;
            if (jump) jump->EndJump();
            if (jump2) jump2->EndJump();
        }
        if (jump) jump->act = false;
        if (jump2) jump2->act = false;
        // During a slide the jump button ends the slide instead of jumping; jumpInput is cleared
        // before it reaches isJump.
        if (st->states.isSlide) {
            jumpInput = false;
            if (joysMove) joysMove->SlideDeactivate();
            if (jump) jump->EndJump();
            if (jump2) jump2->EndJump();
        }
    }
    st->states.isJump = jumpInput;
}

void InputHandler::ApplyFiring() {
    StatesManager* st = states.get();
    if (!weap || !weap->w_actual) return;
    const int32_t t = WeaponTypeOf(weap);
    const bool held = (fire && fire->isFiring) || (fire1 && fire1->isFiring);
    // While the soldier may not shoot, a held button gives no shot, and for fireType 1 it is let
    // go, so a new press is needed. Grenades are exempt: clearing shootInput would look like
    // letting go and could throw the grenade below.
    if (!st->states.canShot && held && t != kGrenade) {
        shootInput = false;
        if (weap->w_actual->stats.fireType == 1) ReleaseFire();
    }
    if (!shootInput) {
        // A grenade leaves on letting go, not on pressing, so the check sits on the path without
        // fire input. isShooting must still be set and the throw animation must not be running.
        if (isShooting && t == kGrenade && !isGrenadeAnim && weap->curAmmo > 0) ReleaseGrenade();
        return;
    }
    if (IsFirearm(t)) {
        if (FireStopsSprint()) sprintInput = false;
        if (st->CheckShootWeapon(StartupTime(), *weap)) {
            // A shot during a reload cancels it. Aim was forced off while interacting although its
            // button may still be on, so a click is set for a later AimSet to bring the aimed view
            // back.
            if (st->states.isInteracting) {
                st->StopReload();
                EndReloadProgress();
                if (aim && aim->act) aim->click = true;
            }
            if (weap->w_actual->stats.bulletPup > 0)
                StartCoroutine(ShotBullPup());
            else
                Shot();
        }
        // For fireType 1 the buttons are released after every attempt, even a refused one, so one
        // press asks for one shot.
        if (weap->w_actual->stats.fireType == 1) ReleaseFire();
    } else if (t == kReviveTool) {
        ReleaseFire();
        if (canRes && !st->reser) {
            // The revive tool works at exactly 100 in curAmmo; below that the press only plays a
            // sound.
            if (weap->curAmmo == 100)
                st->ResAnim();
            else
                PlaySound(weap->w_actual->audio.reload);
        }
    } else if (t == kMine) {
        PlaceMine();
    } else if (t == kGrenade && !isShooting) {
        HoldGrenade();
    }
}

// Landing with the stick held stops the soldier and eases him back to speed over 0.3 seconds. An
// easing already under way is stopped first, or its earlier end would cut the new one short.
void InputHandler::ApplyLanding() {
    StatesManager* st = states.get();
    if (!st->states.endJump) return;
    if (FloatingJoystick* j = joysMove.get(); j && j->act) {
        if (j->moveStopped == 1) StopCoroutine("JoysMove");
        j->moveStopped = 1;
        horizontal = vertical = 0.0f;
        StartCoroutine(JoysMove(), "JoysMove");
    }
    st->states.endJump = false;
    if (jump) jump->EndJump();
    if (jump2) jump2->EndJump();
}

// Acts on a pending aim click. With a med kit or armour kit the click treats the soldier himself,
// provided he is alive, below full and has some left; otherwise it enters or leaves the aimed view
// as aimInput says. c is true while sprinting.
void InputHandler::AimSet(bool c) {
    if (!aim || !aim->click) return;
    StatesManager* st = states.get();
    const int32_t t = WeaponTypeOf(weap);
    if (t >= kMelee && t != kGrenade) {
        if (shootInput) {
            aim->Deactivate();
            return;
        }
        if (t == kMedKit && !isCor && weap->curAmmo > 0 && st->health < 125.0f &&
            !st->states.isDead)
            StartCoroutine(AddMineHp(Ref<StatesManager>(st)));
        else if (t == kArmourKit && !isCor && weap->curAmmo > 0 && st->brone < 100.0f &&
                 !st->states.isDead)
            StartCoroutine(AddMineBr(Ref<StatesManager>(st)));
        return;
    }
    // The click stays set during a sprint, so the view change is carried out once the sprint is
    // over.
    if (c) return;
    aim->click = false;
    CameraHandler* cam = camHandler.get();
    AnimatorHook* hook = Hook(*st);
    const bool firearm = IsFirearm(t);
    if (aimInput) {
        Show(crosshair.get(), false);
        if (firearm && sc) sc->AimSet(true, cam && cam->isSniper);
        if (cam) cam->SetAimLerp(false);
        if (hook && weap && !hook->isFirstPerson) hook->SetFirstPerson(true, *weap, false);
    } else {
        if (firearm) {
            if (sc) sc->AimSet(false, cam && cam->isSniper);
            Show(crosshair.get(), true);
        }
        if (cam) {
            if (cam->isAiming) cam->isAiming->value = false;
            cam->SetAimLerp(true);
        }
        // With the camera itself in first person the hands stay in their first person pose when
        // aiming ends.
        if (hook && weap && !(cam && cam->isFirstPerson)) hook->SetFirstPerson(false, *weap, false);
    }
}

void InputHandler::Shot() {
    if (!weap) return;
    StatesManager* st = states.get();
    PlayerReferences* r = refs();
    // Read before the shot, while the shot's own kick is added after it: 2 when aiming, 20
    // otherwise. Each shot therefore carries the spread of those before it, not its own.
    if (r && r->targetSpread) st->inp.targetSpread = r->targetSpread->value * kSpreadDegrees;
    if (st->ShootWeapon(*weap)) {
        const int32_t t = WeaponTypeOf(weap);
        WeaponHook* hook = weap->w_hook.get();
        if (t == kPumpShotgun && !weap->w_actual->audio.pump.empty()) {
            StartCoroutine(PumpAction(), "PumpAction");
        } else if (t != kPumpShotgun && hook && hook->leftHandSlide) {
            if (AnimatorHook* h = Hook(*st)) h->ResetlHand();
            StartCoroutine(PumpAction(), "PumpAction");
        }
    }
    if (r && r->targetSpread) r->targetSpread->value += st->states.isAiming ? 2.0f : 20.0f;
    updateUI = true;
    if (CameraHandler* cam = camHandler.get()) cam->Fire();
    // If the soldier is interacting after the shot, a reload is shown as running and the aimed
    // view is left, as in ApplyReload.
    if (st->states.isInteracting) {
        StartReloadProgress();
        if (st->states.isAiming) {
            aimInput = false;
            if (aim) aim->click = true;
            AimSet(false);
        }
    }
}

// Fires bulletPup shots, pupRate seconds apart. isShooting stays set throughout and blocks
// reloading and slot changes; 3 shots at 0.1 keep it set for about 0.3 seconds, since the wait
// also follows the last shot. The burst ends early when the weapon is gone or empty.
Routine InputHandler::ShotBullPup() {
    isShooting = true;
    const int32_t count = weap->w_actual->stats.bulletPup;
    const float rate = weap->w_actual->stats.pupRate;
    for (int32_t i = 0; i < count; ++i) {
        const RuntimeWeapon* w = weap;
        if (!w || w->curAmmo <= 0) break;
        Shot();
        co_await WaitForSeconds{rate};
    }
    isShooting = false;
}

Routine InputHandler::PumpAction() {
    // Two routines share the cycle: this one clears canShot after 0.2 seconds, and SetCanShot sets
    // it at the end. With a fireRate of 0.8 the weapon is blocked from 0.2 to 0.8 seconds.
    StartCoroutine(SetCanShot(), "SetCanShot");
    co_await WaitForSeconds{0.2f};
    RuntimeWeapon* w = weap;
    if (!w || !w->w_actual) co_return;
    w->canShot = false;
    StatesManager* st = states.get();
    WeaponHook* hook = w->w_hook.get();
    if (w->w_actual->weaponType == kPumpShotgun) {
        if (!w->w_actual->audio.pump.empty()) {
            if (hook) hook->PlayAudio(w->w_actual->audio.pump.clip());
            aimInput = false;
            // Refuses a reload during the stroke; SetCanShot clears it at the end unless an
            // interaction is running by then.
            if (st->a_hook) st->a_hook->interacting = true;
            if (aim && aim->act) {
                aim->click = true;
                AimSet(false);
            }
        }
    } else if (hook && hook->leftHandSlide) {
        if (AnimatorHook* h = Hook(*st)) h->isLerping = true;
        hook->PlayAudio(w->w_actual->audio.pump.clip());
    }
}

Routine InputHandler::SetCanShot() {
    // The weapon is kept from the start of the cycle. A switch within the first 0.2 seconds finds
    // canShot still true and does not stop this routine, which must then free the weapon that
    // fired, not the one now held.
    const WeaponHandle held = weap;
    const RuntimeWeapon* before = held;
    const float rate = before && before->w_actual ? before->w_actual->stats.fireRate : 0.0f;
    // A cycle shorter than the pump stroke still ends ready to fire.
    co_await WaitForSeconds{rate > 0.2f ? rate : 0.21f};
    RuntimeWeapon* w = held;
    if (!w) co_return;
    if (ReaimsAfterCycle(WeaponTypeOf(w)) && aim && aim->act) aim->click = true;
    w->canShot = true;
    StatesManager* st = states.get();
    if (!st->states.isInteracting && st->a_hook) st->a_hook->interacting = false;
}

bool InputHandler::ReaimsAfterCycle(int32_t type) const {
    return type == kPumpShotgun;
}

Routine InputHandler::JoysMove() {
    FloatingJoystick* j = joysMove.get();
    // After a slide (2) the soldier stands for 0.2 seconds and eases back for 0.3; after a landing
    // (1) the easing alone runs.
    co_await WaitForSeconds{j->moveStopped == 2 ? 0.2f : 0.3f};
    if (j->moveStopped != 2) {
        j->moveStopped = 0;
        co_return;
    }
    j->moveStopped = 1;
    co_await WaitForSeconds{0.3f};
    j->moveStopped = 0;
}

Routine InputHandler::EndSlide() {
    // Upper limit for a slide; ReadSlide stops this routine when the slide ends sooner.
    co_await WaitForSeconds{1.5f};
    if (FloatingJoystick* j = joysMove.get()) j->SlideDeactivate();
}

}  // namespace kravix
