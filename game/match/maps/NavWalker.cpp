/*
 * Simulates a soldier's capsule in fixed 1/50 s steps, in a plain loop that doesn't wait for real
 * time. WalkLink places the capsule, lets it settle and hands over to WalkTo, which steers towards
 * the goal until it arrives or time runs out; RunFrom just runs in one direction for a set time.
 * They share Frame for the movement, and the caller's `vy` carries the fall from step to step.
 */
#include "game/match/maps/NavWalker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "game/character/state/SoldierMovement.h"

namespace kravix {
namespace {

constexpr float kStep = 1.0f / 50.0f;
constexpr float kReach = 0.3f;
constexpr float kHeightReach = 0.45f;

void Place(CharacterController& cc, const Vector3& at) {
    cc.SetEnabled(false);
    cc.transform()->SetPosition(at);
    cc.SetEnabled(true);
}

// One frame of movement as the soldier makes it; `vy` carries the vertical speed.
void Frame(CharacterController& cc, const Vector3& horizontal, float& vy, bool jumpNow) {
    // Grounded as of the last frame, as the soldier decides it before moving.
    const bool grounded = cc.isGrounded();
    // On the ground the fall speed is put back to a fixed value, or gravity would keep adding up
    // while the capsule stands.
    if (grounded && vy < 0.0f) vy = kGroundedFall;
    cc.Move(horizontal * kStep);
    if (jumpNow && grounded) vy += kJumpSpeed;
    vy += kGravity * kStep;
    cc.Move(Vector3(0.0f, vy * kStep, 0.0f));
}

}  // namespace

NavWalkResult WalkLink(CharacterController& cc, const Vector3& from, const Vector3& to,
                       NavLinkKind kind) {
    Place(cc, from);
    // Settle on the ground first, as a soldier standing there would be.
    float vy = 0.0f;
    for (int i = 0; i < 3; ++i)
        Frame(cc, Vector3::zero(), vy, false);
    return WalkTo(cc, to, kind);
}

NavWalkResult WalkTo(CharacterController& cc, const Vector3& to, NavLinkKind kind) {
    const float speed = kind == NavLinkKind::crouch ? kSlowSpeed : kWalkSpeed;
    const Vector3 start = cc.transform()->position();
    const Vector3 flat(to.x - start.x, 0.0f, to.z - start.z);
    // Twice the ideal time plus 1.5 s, so very short links get time too: 6 m at 3 m/s would give
    // 5.5 s.
    const float limit = 2.0f * flat.magnitude() / speed + 1.5f;
    NavWalkResult r;
    float vy = cc.isGrounded() ? kGroundedFall : 0.0f;
    bool jumped = kind != NavLinkKind::jump;
    for (float t = 0.0f; t < limit; t += kStep) {
        const Vector3 at = cc.transform()->position();
        const Vector3 left(to.x - at.x, 0.0f, to.z - at.z);
        const float d = left.magnitude();
        if (d < kReach && std::fabs(at.y - to.y) < kHeightReach && cc.isGrounded()) {
            r.arrived = true;
            r.end = at;
            r.seconds = t;
            return r;
        }
        // Near the goal the speed drops so that one step can't overshoot: with 0.02 m left, d /
        // kStep is 1 m/s, which covers just that. The 1e-4 test avoids dividing by zero.
        const Vector3 move = d > 1e-4f ? left * (std::min(speed, d / kStep) / d) : Vector3::zero();
        // The jump waits for the first grounded frame and happens once; other kinds start with
        // `jumped` already true.
        const bool jumpNow = !jumped && cc.isGrounded();
        if (jumpNow) jumped = true;
        Frame(cc, move, vy, jumpNow);
        r.seconds = t;
    }
    r.end = cc.transform()->position();
    return r;
}

Vector3 RunFrom(CharacterController& cc, const Vector3& from, const Vector3& direction,
                float seconds, bool jump) {
    Place(cc, from);
    const Vector3 flat = Vector3(direction.x, 0.0f, direction.z).normalized() * kSprintSpeed;
    float vy = 0.0f;
    // `jump` is passed in each frame, so the capsule jumps again whenever it has landed.
    for (float t = 0.0f; t < seconds; t += kStep)
        Frame(cc, flat, vy, jump);
    return cc.transform()->position();
}

}  // namespace kravix
