// One frame of the local soldier: movement on the capsule controller, turning, the animator's
// parameters, and the reload and revive timers.
#include <cmath>

#include "game/character/combat/DamageRules.h"
#include "game/character/state/SoldierMovement.h"
#include "game/character/state/StatesManager.h"

namespace kravix {
namespace {

// Limits the horizontal speed carried into a jump: a move of (3, 0, 4), length 5, becomes (2.4, 0,
// 3.2).
constexpr float kJumpClamp = 4.0f;
// Landing at -12 sends 12 * 3 = 36 damage; at exactly -10 it sends 30, and a slower landing sends
// none.
constexpr float kFallDamageSpeed = -10.0f;
constexpr float kFallDamagePerSpeed = 3.0f;
// A drop at least this high counts as a fall rather than a step.
constexpr float kFallerHeight = 1.5f;
constexpr float kFallerProbe = 20.0f;
constexpr float kTurnRate = 10.0f;
constexpr float kReviveTime = 1.5f;

}  // namespace

// Movement runs first because the animator parameters use the onGround it sets. The reload timer
// ends on the first frame where rT exceeds reloadTime: with 2.0 and frames of 0.5 that is the
// fifth, at 2.5. With no weapon in hand the limit is 0, so the reload ends at once and endReload
// moves no rounds.
void StatesManager::Tick(float d) {
    delta = d;
    MovementNormal();
    RotationNormal();
    HandleAnimationsAll();
    if (a_hook) a_hook->Tick(d);
    if (states.isInteracting) {
        rT += delta;
        const RuntimeWeapon* cur = w_manager.GetCurrent();
        const float reloadTime = cur && cur->w_actual ? cur->w_actual->stats.reloadTime : 0.0f;
        if (rT > reloadTime) {
            endReload();
            rT = 0.0f;
            states.isInteracting = false;
            endInteracting = true;
            if (a_hook) a_hook->interacting = false;
        }
    }
    if (TickRevive()) endRes = true;
}

// Equipping a weapon clears reser, which cancels a revive before this timer runs out.
bool StatesManager::TickRevive() {
    if (!reser) return false;
    rT += delta;
    if (rT <= kReviveTime) return false;
    rT = 0.0f;
    reser = false;
    if (a_hook) a_hook->disable_m_h = false;
    if (!states.isRunning) Play("no1");
    return true;
}

void StatesManager::MovementNormal() {
    CharacterController* cc = controller_.get();
    if (!cc || !mTransform) return;
    states.onGround = cc->isGrounded();
    const bool grounded = states.onGround;
    if (grounded) {
        // startJump stays set for the whole time off the ground, whether by jump or drop, so this
        // block runs once, on the landing frame.
        if (states.startJump) {
            states.startJump = false;
            states.endJump = true;
            if (states.faller) {
                if (audioSource) audioSource->Landing();
                states.faller = false;
            }
            MatchController* m = Match();
            // Has to read the fall speed before it is replaced by kGroundedFall just below. The
            // soldier is both source and target of this damage.
            if (!trainingGround() && m && !m->inLobby && inp.playerVelocity.y <= kFallDamageSpeed)
                m->SendDamage(std::fabs(inp.playerVelocity.y) * kFallDamagePerSpeed, NetID,
                              kSlotMain, kKillFall, NetID);
        }
        if (inp.playerVelocity.y < 0.0f) inp.playerVelocity.y = kGroundedFall;
        const bool runOrSlide = states.isRunning || states.isSlide;
        // Running and sliding ignore the input axes and go straight ahead at a fixed speed.
        Vector3 local(runOrSlide ? 0.0f : inp.horizontal * kWalkSpeed, 0.0f,
                      states.isSlide     ? kSlideSpeed
                      : states.isRunning ? kSprintSpeed
                                         : inp.vertical * kWalkSpeed);
        // The order decides mixed states: a slide beats aiming, and aiming or crouching beats
        // running, so a sprinting soldier who aims is held to kSlowSpeed. The clamp also stops a
        // diagonal walk from being about 1.41 times faster than a straight one.
        const float limit = states.isSlide                          ? kSlideSpeed
                            : states.isAiming || states.isCrouching ? kSlowSpeed
                            : states.isRunning                      ? kSprintSpeed
                                                                    : kWalkSpeed;
        local = Vector3::ClampMagnitude(local, limit);
        inp.move = mState && mState->isMission ? local : mTransform->TransformDirection(local);
    } else {
        // The probe runs once, on the first frame off the ground. A drop of 1 is a step and keeps
        // control; a drop of 2, or nothing within the probe's reach, is a fall. A jump sets
        // startJump itself and so skips the probe.
        if (!states.startJump) {
            RaycastHit hit;
            const bool below = Physics::Raycast(mTransform->position(), Vector3::down(), hit,
                                                kFallerProbe, ignoreLayers);
            if (!below || hit.distance >= kFallerHeight) states.faller = true;
            states.startJump = true;
        }
        if (states.faller) {
            // Zeroing the input does not stop the soldier: inp.move is not recomputed in the air,
            // so the speed from the last grounded frame carries on.
            inp.horizontal = 0.0f;
            inp.vertical = 0.0f;
            states.isRunning = false;
        }
    }
    cc->Move(inp.move * delta);
    if (states.isJump && grounded) {
        inp.move = Vector3::ClampMagnitude(inp.move, kJumpClamp);
        // Added to the vertical speed rather than assigned, so any kGroundedFall set above is part
        // of the take-off speed.
        inp.playerVelocity.y += kJumpSpeed;
        targetHash = hash.jump;
        sendAnim = true;
        if (anim) anim->CrossFade(hash.jump, 0.2f);
        states.onGround = false;
        states.startJump = true;
        states.faller = true;
        states.isRunning = false;
        if (audioSource) audioSource->Jump();
    }
    inp.playerVelocity.y += kGravity * delta;
    cc->Move(inp.playerVelocity * delta);
}

void StatesManager::RotationNormal() {
    if (states.isSlide || !mTransform) return;
    // Dropping y keeps the body upright when the look direction points up or down. A zero
    // direction keeps the current heading.
    Vector3 dir(inp.rotateDirection.x, 0.0f, inp.rotateDirection.z);
    if (dir == Vector3::zero()) dir = mTransform->forward();
    const Quaternion target = Quaternion::LookRotation(dir);
    if (states.isAiming)
        mTransform->SetRotation(target);
    else
        mTransform->SetRotation(
            Quaternion::Slerp(mTransform->rotation(), target, delta * kTurnRate));
}

void StatesManager::HandleAnimationsAll() {
    if (!anim) return;
    anim->SetBool(hash.sprint, states.isRunning);
    anim->SetBool(hash.crouch, states.isCrouching);
    anim->SetBool(hash.jump, !states.onGround);
    anim->SetBool(hash.slide, states.isSlide);
    anim->SetBool(hash.reload, states.isInteracting);
    float vertical = inp.vertical;
    float horizontal = inp.horizontal;
    if (mState && mState->isMission) {
        // In a mission the input moves along world axes, while the animator needs it relative to
        // the body. Swapping the axes makes this turn act as the inverse one for a pure yaw.
        // Facing world +x with vertical 1, the vector (1, 0, 0) becomes (0, 0, -1): vertical 0,
        // horizontal -1, a strafe to the left.
        const Vector3 world = mTransform->TransformDirection(Vector3(vertical, 0.0f, horizontal));
        vertical = world.x;
        horizontal = world.z;
    }
    if (states.isAiming)
        HandleAnimationsAiming(vertical, horizontal);
    else
        HandleAnimationsNormal(vertical, horizontal);
}

void StatesManager::HandleAnimationsNormal(float vertical, float horizontal) {
    anim->SetFloat(hash.vertical, vertical, 0.15f, delta);
    anim->SetFloat(hash.horizontal, horizontal, 0.15f, delta);
}

void StatesManager::HandleAnimationsAiming(float vertical, float horizontal) {
    anim->SetFloat(hash.vertical, vertical, 0.2f, delta);
    anim->SetFloat(hash.horizontal, horizontal, 0.2f, delta);
}

}  // namespace kravix
