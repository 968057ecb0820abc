// The animator's inverse-kinematics pass: goals set by the rig's behaviours during the pass are
// solved after all of them ran, look-at first (it moves the shoulders) and the hands after it.
#include "engine/anim/Animator.h"
#include "engine/anim/IKSolvers.h"

namespace kravix {
namespace {

struct ArmBones {
    HumanBodyBones upper, lower, hand;
    // Elbows point down, back and a little outwards when a straight arm gives no bend side.
    Vector3 hint;
};

constexpr ArmBones kArms[] = {
    {HumanBodyBones::LeftUpperArm,
     HumanBodyBones::LeftLowerArm,
     HumanBodyBones::LeftHand,
     {-0.3f, -1.0f, -0.4f}},
    {HumanBodyBones::RightUpperArm,
     HumanBodyBones::RightLowerArm,
     HumanBodyBones::RightHand,
     {0.3f, -1.0f, -0.4f}},
};

}  // namespace

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<int>(goal)].positionWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<int>(goal)].rotationWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    goals_[static_cast<int>(goal)].position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    goals_[static_cast<int>(goal)].rotation = rotation;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight,
                               float /*eyesWeight*/, float clampWeight) {
    lookAt_.weight = Mathf::Clamp01(weight);
    lookAt_.body = Mathf::Clamp01(bodyWeight);
    lookAt_.head = Mathf::Clamp01(headWeight);
    lookAt_.clamp = Mathf::Clamp01(clampWeight);
}

void Animator::SetLookAtPosition(const Vector3& position) {
    lookAt_.position = position;
}

void Animator::SolveIK() {
    const Quaternion facing = transform()->rotation();
    if (lookAt_.weight > 0.0f) {
        if (Transform* head = bones_[static_cast<int>(HumanBodyBones::Head)].get()) {
            ApplyLookAt(bones_[static_cast<int>(HumanBodyBones::Spine)].get(),
                        bones_[static_cast<int>(HumanBodyBones::Chest)].get(), *head, facing,
                        lookAt_.position,
                        {lookAt_.weight, lookAt_.body, lookAt_.head, lookAt_.clamp});
        }
    }
    for (int side = 0; side < 2; ++side) {
        const IKGoal& g = goals_[side];
        if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
        const ArmBones& arm = kArms[side];
        Transform* upper = bones_[static_cast<int>(arm.upper)].get();
        Transform* lower = bones_[static_cast<int>(arm.lower)].get();
        Transform* hand = bones_[static_cast<int>(arm.hand)].get();
        if (!upper || !lower || !hand) continue;
        if (g.positionWeight > 0.0f) {
            const Vector3 target = Vector3::Lerp(hand->position(), g.position, g.positionWeight);
            ApplyTwoBoneIK(*upper, *lower, *hand, target, facing * arm.hint);
        }
        if (g.rotationWeight > 0.0f)
            hand->SetRotation(Quaternion::Slerp(hand->rotation(), g.rotation, g.rotationWeight));
    }
}

}  // namespace kravix
