/*
 * Answers questions about bones from two constant tables indexed by the enum's value, giving
 * names, parents and the search from name back to bone.
 */
#include "engine/anim/HumanBodyBones.h"

#include <array>

namespace kravix {
namespace {

using B = HumanBodyBones;

// The order must match the enum, because a position here is the bone's number.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",          "Spine",         "Chest",        "Neck",          "Head",
    "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand",      "RightHand",    "LeftUpperLeg",  "RightUpperLeg",
    "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",     "RightFoot",
};

// Every parent has a lower index than its child. BuildBody relies on this to find the parent's
// transform already made.
constexpr std::array<B, kHumanBoneCount> kParents = {
    B::LastBone,      B::Hips,          B::Spine,         B::Chest,         B::Neck,
    B::Chest,         B::Chest,         B::LeftShoulder,  B::RightShoulder, B::LeftUpperArm,
    B::RightUpperArm, B::LeftLowerArm,  B::RightLowerArm, B::Hips,          B::Hips,
    B::LeftUpperLeg,  B::RightUpperLeg, B::LeftLowerLeg,  B::RightLowerLeg,
};

}  // namespace

// LastBone and values beyond it give an empty name.
std::string_view BoneName(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kNames[i] : std::string_view{};
}

// The match is exact, including upper and lower case.
std::optional<HumanBodyBones> BoneFromName(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (kNames[i] == name) return static_cast<HumanBodyBones>(i);
    return std::nullopt;
}

HumanBodyBones BoneParent(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? kParents[i] : B::LastBone;
}

}  // namespace kravix
