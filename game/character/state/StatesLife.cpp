// Death, the revive window, revive and respawn, the end-of-match pose, the requests to team
// mates and the action animations.
#include "engine/core/GameObject.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"

namespace kravix {
namespace {

constexpr float kRagdollFreeze = 5.0f;
// How far down Res looks for ground.
constexpr float kResProbe = 100.0f;
constexpr int32_t kBombPlanting = 2;
constexpr int32_t kBombCancelled = 4;

}  // namespace

// Stops the reload and the weapon first, then hands the body to physics and starts two timers, one
// that stills the ragdoll and one that counts down the revive window.
void StatesManager::KillCharacter() {
    StopReload();
    if (RuntimeWeapon* cur = w_manager.GetCurrent()) DisabeWeapon(*cur, false);
    StartCoroutine(EnableRagdoll_AfterDelay(), "EnableRagdoll_AfterDelay");
    Play("no1");
    Play("no");
    Play("no def");
    if (a_hook) a_hook->disable_m_h = a_hook->disable_o_h = false;
    reser = endRes = false;
    // The rig and the animator go off before the ragdoll comes on, so that they do not pose bones
    // that physics is moving.
    if (a_hook) a_hook->SetEnabled(false);
    if (anim) anim->SetEnabled(false);
    if (controllerCollider) controllerCollider->SetEnabled(false);
    SetRagdoll(true);
    death += 1;
    // Clears motion and jump state on the local soldier, so a run or jump cut short by death does
    // not carry on after a revive.
    if (isLocal) {
        inp.playerVelocity.y = -2.0f;
        inp.move = Vector3::zero();
        inp.horizontal = inp.vertical = 0.0f;
        states.startJump = states.endJump = states.faller = false;
    }
    states.isInteracting = false;
    if (a_hook) a_hook->interacting = false;
    states.isJump = states.isRunning = states.isCrouching = false;
    states.isSlide = states.isAiming = false;
    if (audioSource) audioSource->Death(character && character->isFemale);
    StartCoroutine(DeathTime(), "DeathTime");
}

// Contrary to its name, this switches the ragdoll off after the delay, and only if the soldier is
// still dead.
Routine StatesManager::EnableRagdoll_AfterDelay() {
    co_await WaitForSeconds{kRagdollFreeze};
    if (states.isDead) SetRagdoll(false);
}

// With a window of 15 the loop shows 15 down to 0, one number after each second's wait. The match
// is looked up again at the end, since it may have changed during the waits, and only the local
// soldier reports.
Routine StatesManager::DeathTime() {
    MatchController* m = Match();
    const int32_t window = m ? m->resTime : 15;
    if (pUI) pUI->ShowDeadTimer(window);
    int32_t i = window;
    while (true) {
        co_await WaitForSeconds{1.0f};
        if (pUI) pUI->ShowDeadTimer(i);
        i -= 1;
        if (i < 0) break;
    }
    if (isLocal)
        if (MatchController* now = Match()) now->SendEnd(NetID);
}

void StatesManager::DeactivateModel() {
    SetRagdoll(false);
    if (anim) {
        anim->SetEnabled(true);
        anim->Play("tPose");
        // A zero-length step applies the pose at once, before the animator is switched off again.
        anim->Tick(0.0f);
        anim->SetEnabled(false);
    }
    if (activeModel) activeModel->SetActive(false);
}

// Stopping the coroutines comes first; a countdown left running would still report the end of a
// soldier who has been revived.
void StatesManager::Res() {
    StopAllCoroutines();
    if (isLocal && mTransform) {
        RaycastHit hit;
        // Ragdoll layers are left out so that the ray finds the ground and not a body, the
        // soldier's own included.
        const LayerMask notRagdolls = ~LayerMask::Of({kLocalRagdollLayer, kRemoteRagdollLayer});
        if (Physics::Raycast(mTransform->position(), Vector3::down(), hit, kResProbe,
                             notRagdolls)) {
            CharacterController* cc = controller_.get();
            // The controller is off while the position is written directly, so it cannot interfere
            // with the jump to the ground. If the ray hits nothing, the soldier stays where it is.
            if (cc) cc->SetEnabled(false);
            mTransform->SetPosition(hit.point);
            if (cc) cc->SetEnabled(true);
        }
    }
    if (activeModel) activeModel->SetActive(true);
    if (controllerCollider) controllerCollider->SetEnabled(true);
    health = kRevivedHealth;
    if (anim) anim->SetEnabled(true);
    if (a_hook) a_hook->SetEnabled(true);
    SetWaeponAmin();
    SetRagdoll(false);
    states.isDead = false;
}

// A soldier on the losing side is just hidden. A winner is put in the display pose, and a dead one
// first gets its model, animator and rig back, without the health and ground steps of Res.
void StatesManager::EndGame(bool win) {
    if (pUI) pUI->Hide();
    if (!win) {
        if (states.isDead) StopAllCoroutines();
        gameObject()->SetActive(false);
        return;
    }
    if (states.isDead) {
        StopAllCoroutines();
        if (RuntimeWeapon* cur = w_manager.GetCurrent()) DisabeWeapon(*cur, true);
        SetRagdoll(false);
        if (activeModel) activeModel->SetActive(true);
        if (anim) anim->SetEnabled(true);
        if (a_hook) a_hook->SetEnabled(true);
    }
    SwitchWeapon(kSlotMain);
    for (const char* state : {"no slide", "no def", "no1", "no", "main"})
        Play(state);
    // Follows the switch to the main slot, so the rig takes its grip and display pose from the
    // main weapon and sets both hand weights to 1.
    if (a_hook) a_hook->EquipWeaponMain(*w_manager.m_weapon);
    states.isDead = true;
}

// Only sends a request with this soldier's NetID; no health changes here, and without a match
// nothing is sent.
void StatesManager::AddHp(int32_t hp, int32_t oId) {
    if (MatchController* m = Match()) m->SendAddHp(hp, oId, NetID);
}

void StatesManager::AddBr(int32_t hp, int32_t oId) {
    if (MatchController* m = Match()) m->SendAddBr(hp, oId, NetID);
}

void StatesManager::ResCharactrer(int32_t id) {
    if (MatchController* m = Match()) m->SendRes(id, NetID);
}

// Disabling the main hand makes the rig fade the right hand's weight to 0, so the clip can move
// that arm.
void StatesManager::ResAnim() {
    if (a_hook) a_hook->disable_m_h = true;
    if (anim) anim->CrossFade("res", 0.7f);
    reser = true;
    rT = 0.0f;
    targetHash = hash.res;
    sendAnim = true;
    RuntimeWeapon* cur = w_manager.GetCurrent();
    if (cur && cur->w_actual)
        if (WeaponHook* hook = cur->w_hook.get())
            hook->PlayAudio(cur->w_actual->audio.firing.clip());
}

// Called once for each half of the throw: the start blends in and plays the firing sound, the end
// switches state directly. Both record their hash in targetHash and raise sendAnim.
void StatesManager::SetGrenadeAnim(bool end) {
    if (a_hook) a_hook->disable_m_h = true;
    if (!end) {
        if (anim) anim->CrossFade("gd", 0.2f);
        targetHash = hash.grenadeSt;
        if (w_manager.dop4_weapon->w_actual)
            PlayBodyClip(w_manager.dop4_weapon->w_actual->audio.firing);
    } else {
        Play("gdAct");
        targetHash = hash.grenadeEnd;
    }
    sendAnim = true;
}

void StatesManager::SetupBomb() {
    StopReload();
    if (RuntimeWeapon* cur = w_manager.GetCurrent()) DisabeWeapon(*cur, false);
    reser = endRes = false;
    // Both hands are released to the animation: the left at the next rig pass, the right over
    // several frames.
    if (a_hook) a_hook->disable_m_h = a_hook->disable_o_h = true;
    if (anim)
        for (const char* state : {"bomb", "bomb1", "bombRh", "bombH"})
            anim->CrossFade(state, 0.2f);
    if (audioSource) audioSource->Bomb(kBombPlanting);
}

void StatesManager::CanselSetupBomb() {
    SetWaeponAmin();
    // The body source is stopped before the cancel sound is requested; the other way round, it
    // could cut that sound off.
    if (AudioSource* source = bodySource_.get()) source->Stop();
    if (audioSource) audioSource->Bomb(kBombCancelled);
}

}  // namespace kravix
