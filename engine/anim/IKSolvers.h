#pragma once
// Inverse-kinematics solvers on world positions and transforms: the analytic two-bone solver for
// arms, and the look-at that turns spine and head.
#include "engine/core/Transform.h"

namespace kravix {

struct TwoBoneSolution {
    Vector3 mid;   // where the middle joint (elbow) goes
    Vector3 tip;   // where the end (hand) goes
    bool reached;  // false when the target was out of reach and the chain was clamped
};

// Bends root-mid-tip so that the tip reaches `target`, or points at it as far as the chain
// reaches. The chain bends in its current plane; `bendHint` picks the side when it is straight.
// Bone lengths are kept.
TwoBoneSolution SolveTwoBone(const Vector3& root, const Vector3& mid, const Vector3& tip,
                             const Vector3& target, const Vector3& bendHint);

// Rotates `upper` and `lower` so that `end` reaches the solution for `target`.
void ApplyTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, const Vector3& target,
                    const Vector3& bendHint);

struct LookAtWeights {
    float weight = 0.0f;
    float body = 0.0f;
    float head = 1.0f;
    float clamp = 0.5f;
};

// The largest angle between the body's facing and the look direction for a clamp weight.
float LookAtLimitDegrees(float clampWeight);

// Turns spine and chest (sharing the body part) and then the head towards `target`; `facing` is
// the body's rotation, whose forward the clamp measures from.
void ApplyLookAt(Transform* spine, Transform* chest, Transform& head, const Quaternion& facing,
                 const Vector3& target, const LookAtWeights& w);

}  // namespace kravix
