/*
 * Drives the player camera through three nested transforms that share one set of flags and tuning
 * values. Tick places the shoulder and distance, applies the look input and then lays recoil and
 * shake on the camera alone. LateUpdate moves the root to the target, or turns the pivot to the
 * killer, using the delta that Tick stored. Fire sets a kick, FixedUpdate lets it decay, and Tick
 * makes the view chase it. Init must supply the target before any of the movement runs.
 */
#include "game/character/camera/CameraHandler.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"

namespace kravix {
namespace {

// While sliding the view keeps near the slide's heading and cannot look up as far.
constexpr float kSlideYawRange = 45.0f;
constexpr float kSlideMaxPitch = 25.0f;
constexpr float kKillerTurnRate = 10.0f;
// Trauma a shot adds to the camera shake: a small jolt that a burst builds up.
constexpr float kFireShake = 0.22f;

}  // namespace

// Splits b's direction into a part along a and a part at right angles to it, then turns by the
// wanted share of the angle. From (2,0,0) to (0,4,0) at t 0.5 the turn is 45 degrees and the
// length 3, giving about (2.12, 2.12, 0).
Vector3 SlerpVector(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    const float ma = a.magnitude();
    const float mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return Vector3::Lerp(a, b, t);
    const Vector3 da = a / ma;
    const Vector3 db = b / mb;
    const float cosAngle = Mathf::Clamp(Vector3::Dot(da, db), -1.0f, 1.0f);
    Vector3 side = db - da * cosAngle;
    // With nearly parallel vectors the perpendicular part vanishes and could not be normalized.
    if (side.sqrMagnitude() < 1e-12f) {
        if (cosAngle > 0.0f) return Vector3::Lerp(a, b, t);
        // Opposite directions: any perpendicular turns one into the other.
        side = Vector3::Cross(da, Mathf::Abs(da.x) < 0.9f ? Vector3::right() : Vector3::up());
    }
    side.Normalize();
    const float angle = std::acos(cosAngle) * t;
    const Vector3 dir = da * std::cos(angle) + side * std::sin(angle);
    return dir * Mathf::Lerp(ma, mb, t);
}

void CameraHandler::Init(Transform* inp) {
    mTransform = transform();
    target = inp;
}

// Covers the transforms only; values is read without a check and must stay set.
bool CameraHandler::RigReady() const {
    return target && mTransform && pivot && camTrans;
}

float CameraHandler::ShoulderX() const {
    return Flag(isLeftPivot) ? -values->normalX : values->normalX;
}

void CameraHandler::Update() {
    Tick(Time::deltaTime);
}

void CameraHandler::Tick(float d) {
    if (!RigReady()) return;
    delta = d;
    HandlePosition();
    HandleRotation();
    // The applied kick chases CurrentRecoil while that fades to zero, so the view jumps and
    // settles back. It sits on the camera's local rotation and leaves lookAngle and tiltAngle
    // untouched.
    RotationOutput = SlerpVector(RotationOutput, CurrentRecoil, recoil.RotationDampTime * delta);
    const CameraShake* s = shake.get();
    camTrans->SetLocalRotation(Quaternion::Euler(RotationOutput) *
                               (s ? s->Offset() : Quaternion::identity()));
    // At zero the pattern already stands at its start, so no timer is needed.
    if (shootCount != 0) {
        time += delta;
        if (time >= kPatternReset) {
            shootCount = 0;
            recoilRandomCount = 0;
            time = 0.0f;
        }
    }
}

void CameraHandler::HandlePosition() {
    float targetX = values->normalX;
    float targetZ = values->normalZ;
    // At the eye both offsets are zero, so there is no distance for a wall to shorten.
    if (Flag(isAiming) || isFirstPerson) {
        targetX = 0.0f;
        targetZ = 0.0f;
    } else {
        CameraCollision(targetZ);
    }
    if (Flag(isLeftPivot)) targetX = -targetX;
    const float t = delta * values->adaptSpeed;
    const Vector3 p = pivot->localPosition();
    // The pivot eases only its shoulder offset and the camera only its distance; each keeps its
    // other axis, apart from the pivot's height, which returns to zero.
    pivot->SetLocalPosition(Vector3::Lerp(p, {targetX, 0.0f, p.z}, t));
    const Vector3 c = camTrans->localPosition();
    camTrans->SetLocalPosition(Vector3::Lerp(c, {c.x, c.y, targetZ}, t));
}

void CameraHandler::CameraCollision(float& targetZ) const {
    const float reach = Mathf::Abs(targetZ);
    const Vector3 origin = pivot->position();
    const Vector3 back = -pivot->forward();
    RaycastHit hit;
    if (Physics::Raycast(origin, back, hit, reach, ignoreLayers)) {
        targetZ = -0.5f * Vector3::Distance(hit.point, origin);
        return;
    }
    const Vector3 right = camTrans->right();
    const Vector3 up = camTrans->up();
    const Vector3 probes[] = {right, -right, up, -up};
    for (int h = 1; h <= 2; ++h) {
        const Vector3 from = origin + back * (static_cast<float>(h) * reach * 0.5f);
        for (const Vector3& dir : probes) {
            if (Physics::Raycast(from, dir, hit, 1.0f, kSideProbeLayers)) {
                targetZ = -0.5f * Vector3::Distance(hit.point, origin);
                return;
            }
        }
    }
}

void CameraHandler::HandleRotation() {
    // The death camera ignores the pad; LateUpdate turns the pivot instead.
    if (killerKamera) return;
    const LookPad* pad = joysRotate.get();
    mouseX = pad ? pad->TouchDist.x : 0.0f;
    mouseY = pad ? pad->TouchDist.y : 0.0f;
    const CamerValues& v = *values;
    if (v.turnSmooth > 0.0f) {
        smoothX = Mathf::SmoothDamp(smoothX, mouseX, smoothXvelocity, v.turnSmooth, delta);
        smoothY = Mathf::SmoothDamp(smoothY, mouseY, smoothYvelocity, v.turnSmooth, delta);
    } else {
        smoothX = mouseX;
        smoothY = mouseY;
    }
    const bool aiming = Flag(isAiming);
    const bool sliding = Flag(isSlide);
    float speed = v.rotate_speed;
    // The sniper case has to come first, since plain aiming would match the next test too.
    if (aiming && isSniper)
        speed = v.aim_rotate_speed_sniper;
    else if (aiming || isFirstPerson)
        speed = v.aim_rotate_speed;

    lookAngle += speed * smoothX;
    // lookAngle is not wrapped at 360, so lookAngleSlide must be taken from the same running
    // value. A slide begun at 30 allows -15 to 75.
    if (sliding)
        lookAngle = Mathf::Clamp(lookAngle, lookAngleSlide - kSlideYawRange,
                                 lookAngleSlide + kSlideYawRange);
    mTransform->SetRotation(Quaternion::Euler(0.0f, lookAngle, 0.0f));

    tiltAngle -= speed * smoothY;
    // The stored angle itself is clamped, so dragging past a limit builds up nothing and the way
    // back responds at once.
    tiltAngle = Mathf::Clamp(tiltAngle, v.minAngle, sliding ? kSlideMaxPitch : v.maxAngle);
    pivot->SetLocalRotation(Quaternion::Euler(tiltAngle, 0.0f, 0.0f));
}

void CameraHandler::LateUpdate() {
    if (!RigReady()) return;
    const Vector3 goal = target->position();
    if (killerKamera) {
        const Vector3 look = goal - pivot->position();
        // A target at the pivot gives no direction to turn to.
        if (look.sqrMagnitude() < 1e-10f) return;
        pivot->SetRotation(Quaternion::Slerp(pivot->rotation(), Quaternion::LookRotation(look),
                                             delta * kKillerTurnRate));
        return;
    }
    // At the eye any lag would show as the view trailing the soldier, so the root snaps; in third
    // person it eases.
    if (Flag(isAiming) || isFirstPerson)
        mTransform->SetPosition(goal);
    else
        mTransform->SetPosition(
            Vector3::Lerp(mTransform->position(), goal, delta * values->moveSpeed));
}

void CameraHandler::FixedUpdate() {
    CurrentRecoil =
        Vector3::Lerp(CurrentRecoil, Vector3::zero(), recoil.RecoilSpeed * Time::fixedDeltaTime);
}

// Places the rig at once, without easing. The return to the shoulder is skipped while first person
// or aiming still holds, so those flags must be cleared before the call.
void CameraHandler::SetAimLerp(bool cans) {
    if (!RigReady()) return;
    if (cans) {
        if (isFirstPerson || Flag(isAiming)) return;
        pivot->SetLocalPosition({ShoulderX(), 0.0f, 0.0f});
        float z = values->normalZ;
        CameraCollision(z);
        camTrans->SetLocalPosition({0.0f, 0.0f, z});
        return;
    }
    mTransform->SetPosition(target->position());
    pivot->SetLocalPosition(Vector3::zero());
    camTrans->SetLocalPosition(Vector3::zero());
}

void CameraHandler::SetFirstPerson() {
    if (isFirstPerson) {
        // Cleared first, or SetAimLerp(true) would return without moving the rig.
        isFirstPerson = false;
        SetAimLerp(true);
    } else {
        SetAimLerp(false);
        isFirstPerson = true;
    }
}

void CameraHandler::Fire() {
    time = 0.0f;
    if (CameraShake* s = shake.get()) s->Add(kFireShake);
    const bool aiming = Flag(isAiming);
    const bool crouching = Flag(isCrouching);
    float s = recoil.recoilAtt;
    // Aiming while crouched has a factor of its own, not the product of the other two.
    if (aiming && crouching)
        s *= recoil.recoilAttZoomCrouch;
    else if (aiming)
        s *= recoil.recoilAttZoom;
    else if (crouching)
        s *= recoil.recoilAttCrouch;

    const auto& pattern = recoil.RecoilPicture;
    const int32_t size = static_cast<int32_t>(pattern.size());
    // The pattern may be shorter than the last weapon's, and its loop entry may lie outside it.
    const int32_t loop = size > 0 ? Mathf::Clamp(recoil.loopPos, 0, size - 1) : 0;
    // With five entries and loopPos 2 a burst plays 0 1 2 3 4 2 3 4 and so on.
    if (shootCount < 0 || shootCount >= size) shootCount = loop;
    if (size > 0) {
        const Vector2 p = pattern[static_cast<size_t>(shootCount)];
        // Pattern y becomes pitch with its sign flipped and x becomes yaw. The kick replaces the
        // previous one, so shots do not add up here.
        CurrentRecoil = {-s * p.y, s * p.x, 0.0f};
        ++shootCount;
    } else {
        CurrentRecoil = Vector3::zero();
    }

    const auto& random = recoil.RecoilRandom;
    // The scatter is added after the pattern has overwritten the kick, is not scaled by the stance
    // factor, and steps through its own list.
    if (!random.empty()) {
        if (recoilRandomCount < 0 || recoilRandomCount >= static_cast<int32_t>(random.size()))
            recoilRandomCount = 0;
        const float r = Mathf::Abs(random[static_cast<size_t>(recoilRandomCount)]);
        CurrentRecoil.x += Random::Range(-r, r);
        CurrentRecoil.y += Random::Range(-r, r);
        if (++recoilRandomCount >= static_cast<int32_t>(random.size())) recoilRandomCount = 0;
    }
    if (shootCount >= size) shootCount = loop;
}

}  // namespace kravix
