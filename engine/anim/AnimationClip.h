#pragma once
// Keyframed bone motion read from data files. Rotations are local bone rotations relative to the
// rig's rest pose; positions are offsets from the bone's rest position. Between keys values are
// interpolated (slerp for rotations).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/HumanBodyBones.h"
#include "engine/math/Quaternion.h"

namespace kravix {

struct RotationKey {
    float time = 0.0f;
    Quaternion value;
};

struct PositionKey {
    float time = 0.0f;
    Vector3 value;
};

struct BoneCurve {
    HumanBodyBones bone = HumanBodyBones::Hips;
    std::vector<RotationKey> rotation;
    std::vector<PositionKey> position;
};

// A call at a clip time, delivered to the animator's event handlers by function name.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

struct BonePose {
    Quaternion rotation;
    Vector3 offset;
};
using Pose = std::array<BonePose, kHumanBoneCount>;

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    std::vector<BoneCurve> curves;
    // Sorted by time.
    std::vector<AnimationEvent> events;
    BoneMask rotationMask = 0;
    BoneMask positionMask = 0;

    // Writes the bones this clip animates at `time` (seconds, clamped to the clip).
    void Sample(float time, Pose& out) const;
};

// The clips of one data file.
struct AnimationClipSet {
    std::vector<std::shared_ptr<const AnimationClip>> clips;

    std::shared_ptr<const AnimationClip> Find(std::string_view name) const;

    // Null and a reason in `error` when the document is malformed.
    static std::shared_ptr<AnimationClipSet> Parse(const nlohmann::ordered_json& doc,
                                                   std::string& error);
    // Through Resources, e.g. "anim/clips/locomotion".
    static std::shared_ptr<AnimationClipSet> Load(std::string_view path);
};

}  // namespace kravix
