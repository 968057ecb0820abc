#pragma once
// Helpers shared by the soldier's rigs: hand poses from weapon data, and where an object carried
// in the right hand (the weapon's left-hand grip) will be once the right hand has reached its
// inverse-kinematics goal.
#include "engine/core/Transform.h"
#include "game/character/weapons/WeaponModel.h"

namespace kravix {

class Animator;

// The target's local position and local Euler angles from the pose.
void SetFromPose(Transform& target, const IKPosition& pose);
// `to` takes `from`'s local position and rotation.
void CopyLocalPose(const Transform& from, Transform& to);

struct GoalPose {
    Vector3 position;
    Quaternion rotation;
};

// The animator poses its bones before the inverse-kinematics pass, so an object held in the right
// hand still sits where the animation put the hand. This is where it goes when the hand moves
// `weight` of the way to its goal, as the pass will move it; an object outside the hand stays.
GoalPose CarriedGoal(Animator& anim, const Transform& carried, const GoalPose& rightHandGoal,
                     float weight);

}  // namespace kravix
