#pragma once
// The bones of a humanoid rig. Bone objects carry these names in the hierarchy, so a rig binds by
// name whatever built it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kravix {

enum class HumanBodyBones : uint8_t {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    LastBone,
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

// Bit set of bones, bit i for bone i.
using BoneMask = uint32_t;
inline constexpr BoneMask kAllBones = (1u << kHumanBoneCount) - 1u;
constexpr BoneMask BoneBit(HumanBodyBones b) {
    return 1u << static_cast<int>(b);
}

// The object name of a bone, e.g. "LeftUpperArm".
std::string_view BoneName(HumanBodyBones bone);
std::optional<HumanBodyBones> BoneFromName(std::string_view name);
// The bone a bone hangs from; Hips has none and returns LastBone.
HumanBodyBones BoneParent(HumanBodyBones bone);

}  // namespace kravix
