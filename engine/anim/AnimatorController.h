#pragma once
// The animator's controller asset: parameters, layers with weights and bone masks, states with
// their motion (a clip or a 2D blend tree), and transitions with conditions. Read from a JSON data
// file; the clips come from clip files it names or from its own "clips" list.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/math/Vector2.h"

namespace kravix {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    int32_t nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// What a state plays: nothing, one clip, or a blend tree of clips placed at points of the plane
// of two float parameters.
struct Motion {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<std::shared_ptr<const AnimationClip>> children;
    std::vector<Vector2> points;  // one per child
    int xParameter = -1;          // parameter indices of the blend tree
    int yParameter = -1;

    bool empty() const { return !clip && children.empty(); }
};

struct AnimatorState {
    std::string name;
    int32_t nameHash = 0;
    Motion motion;
    float speed = 1.0f;
    bool loop = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    float duration = 0.0f;  // seconds
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the source state
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;
    BoneMask mask = kAllBones;
    // The layer's inverse-kinematics pass calls OnAnimatorIK with its index.
    bool ikPass = false;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    int FindState(int32_t hash) const;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;
    std::vector<std::shared_ptr<AnimationClipSet>> clipSets;

    int FindParameter(int32_t hash) const;

    // Null and a reason in `error` when the document is malformed or names what it lacks.
    static std::shared_ptr<AnimatorController> Parse(const nlohmann::ordered_json& doc,
                                                     std::string& error);
    // Through Resources, e.g. "anim/soldier".
    static std::shared_ptr<AnimatorController> Load(std::string_view path);
};

}  // namespace kravix
