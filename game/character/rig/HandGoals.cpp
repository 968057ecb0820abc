/*
 * Writes hand poses and predicts where an object held in the right hand ends up, so that the left
 * hand can be aimed at it in the same pass.
 */
#include "game/character/rig/HandGoals.h"

#include "engine/anim/Animator.h"

namespace kravix {

void SetFromPose(Transform& target, const IKPosition& pose) {
    target.SetLocalPosition(pose.pos);
    target.SetLocalEulerAngles(pose.rot);
}

void CopyLocalPose(const Transform& from, Transform& to) {
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
}

GoalPose CarriedGoal(Animator& anim, const Transform& carried, const GoalPose& rightHandGoal,
                     float weight) {
    const GoalPose now{carried.position(), carried.rotation()};
    const Transform* hand = anim.GetBoneTransform(HumanBodyBones::RightHand);
    if (!hand || weight <= 0.0f || !carried.IsChildOf(hand)) return now;
    const Vector3 handPos = hand->position();
    const Quaternion handRot = hand->rotation();
    const Vector3 reached = Vector3::Lerp(handPos, rightHandGoal.position, weight);
    const Quaternion turned = Quaternion::Slerp(handRot, rightHandGoal.rotation, weight);
    // The world-space turn from the hand's present rotation to its reached one, hence applied from
    // the left.
    const Quaternion delta = turned * Quaternion::Inverse(handRot);
    // With the hand at the origin, a goal at (2, 0, 0), weight 0.5 and no turn, a grip at (0, 0,
    // 1) comes out at (1, 0, 1).
    return {reached + delta * (now.position - handPos), delta * now.rotation};
}

}  // namespace kravix
