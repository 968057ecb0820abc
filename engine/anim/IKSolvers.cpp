/*
 * Solves joint positions from plain vectors and applies them to transforms as world rotations.
 * ApplyTwoBoneIK feeds the current joint positions to SolveTwoBone and turns the two bones to
 * match its answer. ApplyLookAt limits the wanted direction, then spreads the turn over spine,
 * chest and head.
 */
#include "engine/anim/IKSolvers.h"

namespace kravix {
namespace {

// Keeps a fully stretched or folded chain a hair away from the limit, so its bend side stays
// defined and the elbow never snaps across.
constexpr float kReachSlack = 1e-4f;

// `axis` must have unit length for the result to be at right angles to it.
Vector3 Perpendicular(const Vector3& v, const Vector3& axis) {
    return v - axis * Vector3::Dot(v, axis);
}

}  // namespace

TwoBoneSolution SolveTwoBone(const Vector3& root, const Vector3& mid, const Vector3& tip,
                             const Vector3& target, const Vector3& bendHint) {
    const float l1 = (mid - root).magnitude();
    const float l2 = (tip - mid).magnitude();
    // A bone of almost no length has no direction to turn, so the chain is returned unchanged.
    if (l1 < 1e-6f || l2 < 1e-6f) return {mid, tip, false};
    const Vector3 toTarget = target - root;
    const float d = toTarget.magnitude();
    // A target on the root gives no direction; the current tip and then the first bone stand in.
    Vector3 dir = d > 1e-6f ? toTarget / d : (tip - root).normalized();
    if (dir == Vector3::zero()) dir = (mid - root) / l1;

    const float maxReach = l1 + l2;
    const float minReach = Mathf::Abs(l1 - l2);
    const float slack = kReachSlack * maxReach;
    // Two bones of length 1 reach from 0.0002 to 1.9998, so a target at distance 3 is solved at
    // 1.9998.
    const float reach = Mathf::Clamp(d, minReach + slack, maxReach - slack);

    Vector3 bend = Perpendicular(mid - root, dir);
    if (bend.magnitude() < 1e-3f * l1) bend = Perpendicular(bendHint, dir);
    // Up and forward cannot both be parallel to `dir`, so one of them yields a side to bend to.
    if (bend.magnitude() < 1e-6f) bend = Perpendicular(Vector3::up(), dir);
    if (bend.magnitude() < 1e-6f) bend = Perpendicular(Vector3::forward(), dir);
    bend.Normalize();

    // The law of cosines gives the angle at the root. With both bones and the reach at 1 the
    // cosine is 0.5, which puts the middle joint 0.5 along `dir` and about 0.866 to the side.
    const float cosA =
        Mathf::Clamp((l1 * l1 + reach * reach - l2 * l2) / (2.0f * l1 * reach), -1.0f, 1.0f);
    const float sinA = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - cosA * cosA));
    TwoBoneSolution s;
    s.mid = root + dir * (l1 * cosA) + bend * (l1 * sinA);
    s.tip = root + dir * reach;
    s.reached = d >= minReach && d <= maxReach;
    return s;
}

void ApplyTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, const Vector3& target,
                    const Vector3& bendHint) {
    const Vector3 a = upper.position();
    const Vector3 b = lower.position();
    const TwoBoneSolution s = SolveTwoBone(a, b, end.position(), target, bendHint);
    upper.SetRotation(Quaternion::FromToRotation(b - a, s.mid - a) * upper.rotation());
    // Turning the upper bone has moved the joints below it, so both positions are read again.
    const Vector3 b2 = lower.position();
    lower.SetRotation(Quaternion::FromToRotation(end.position() - b2, s.tip - b2) *
                      lower.rotation());
}

// Weight 0 allows 180 degrees, which is no limit; 0.5 allows 135 and 1 allows 90.
float LookAtLimitDegrees(float clampWeight) {
    return 180.0f - 90.0f * Mathf::Clamp01(clampWeight);
}

void ApplyLookAt(Transform* spine, Transform* chest, Transform& head, const Quaternion& facing,
                 const Vector3& target, const LookAtWeights& w) {
    const float weight = Mathf::Clamp01(w.weight);
    if (weight <= 0.0f) return;
    Vector3 want = target - head.position();
    if (want.magnitude() < 1e-4f) return;
    want.Normalize();
    const Vector3 front = facing * Vector3::forward();
    const float limit = LookAtLimitDegrees(w.clamp);
    const float angle = Vector3::Angle(front, want);
    if (angle > limit) {
        const Quaternion full = Quaternion::FromToRotation(front, want);
        // At 150 degrees with a limit of 135, nine tenths of the turn is kept.
        want = Quaternion::Slerp(Quaternion::identity(), full, limit / angle) * front;
    }
    const Vector3 headFront = head.rotation() * Vector3::forward();
    const Quaternion turn = Quaternion::Slerp(Quaternion::identity(),
                                              Quaternion::FromToRotation(headFront, want), weight);
    const Vector3 aim = turn * headFront;
    // The body takes its share, split evenly between spine and chest.
    const Quaternion body = Quaternion::Slerp(Quaternion::identity(), turn, Mathf::Clamp01(w.body));
    const Quaternion half = Quaternion::Slerp(Quaternion::identity(), body, 0.5f);
    if (spine) spine->SetRotation(half * spine->rotation());
    // The chest adds its half to the one it inherits from the spine, and takes the whole share
    // when there is no spine.
    if (chest) chest->SetRotation((spine ? half : body) * chest->rotation());
    // Measured after the body has turned, so the head adds only what is still lacking. For a 60
    // degree turn with a body share of 0.5, spine and chest give 15 each and the head up to 30.
    const Vector3 now = head.rotation() * Vector3::forward();
    const Quaternion rest = Quaternion::Slerp(
        Quaternion::identity(), Quaternion::FromToRotation(now, aim), Mathf::Clamp01(w.head));
    head.SetRotation(rest * head.rotation());
}

}  // namespace kravix
