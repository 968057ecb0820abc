#pragma once
// Poses a humanoid rig from a controller: parameters drive transitions between the states of each
// layer, the layers blend their clips bone by bone under their masks, then events fire, the
// rig's behaviours hear OnAnimatorMove, and the inverse-kinematics pass places hands and head.
// The animation system ticks every enabled animator once a frame after Update and the routines,
// before LateUpdate; Tick may also be called directly (by zero time to apply a Play at once).
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimHash.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace kravix {

// Mixed into behaviours on the animator's object to hear its passes.
class AnimatorCallbacks {
  public:
    virtual ~AnimatorCallbacks() = default;
    // After the pose of each tick is written, before inverse kinematics.
    virtual void OnAnimatorMove() {}
    // During the inverse-kinematics pass of each layer that has one: set goals here.
    virtual void OnAnimatorIK(int /*layerIndex*/) {}
};

enum class AvatarIKGoal { LeftHand, RightHand };

struct AnimatorStateInfo {
    int32_t shortNameHash = 0;
    // Whole cycles plus the fraction of the current one.
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one cycle
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const { return StringToHash(name) == shortNameHash; }
};

// The clip an event came from and its blend weight in its layer (blend tree weight times the
// weight of its state during a cross-fade).
struct AnimatorClipInfo {
    const AnimationClip* clip = nullptr;
    float weight = 0.0f;
};

using AnimationEventHandler = std::function<void(const AnimationEvent&, const AnimatorClipInfo&)>;

class Animator : public Component {
  public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* runtimeAnimatorController() const { return controller_.get(); }

    // Finds the bones under this object by name; done on first need, again after changes.
    void Rebind();
    Transform* GetBoneTransform(HumanBodyBones bone);
    bool isHuman();

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int32_t hash, float value);
    // Moves towards `value` as a critically damped spring over `dampTime` seconds.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    void SetFloat(int32_t hash, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int32_t hash) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int32_t hash, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int32_t hash) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int32_t hash, int value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int32_t hash) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int32_t hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int32_t hash);

    // Switches at once. Layer -1 means the first layer that holds the state. The default time
    // keeps a state that is already playing where it is and starts any other from its start.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime) {
        Play(StringToHash(state), layer, normalizedTime);
    }
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = kKeepTime);
    // Blends into the state over `normalizedTransitionDuration` of the current state's length.
    void CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f) {
        CrossFade(StringToHash(state), normalizedTransitionDuration, layer, normalizedTimeOffset);
    }
    void CrossFade(int32_t stateHash, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    bool HasState(int layer, int32_t stateHash) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Inverse-kinematics goals; they hold for the pass in which they are set.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    // Turns spine (bodyWeight) and head (headWeight) towards the look-at position, kept within
    // 180 - 90 * clampWeight degrees of the body's facing. The rig has no eye bones, so
    // eyesWeight moves nothing.
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    void SetLookAtPosition(const Vector3& position);

    // Animation events of the clips call the handlers registered under their function name.
    void AddEventHandler(std::string functionName, AnimationEventHandler handler);

    // One animation step of `deltaTime` seconds (zero applies state changes without moving time).
    // Disabled or inactive animators pose nothing.
    void Tick(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float velocity = 0.0f;
    };
    struct Slot {
        int state = -1;
        float time = 0.0f;  // normalized, unbounded
    };
    struct LayerRuntime {
        Slot current;
        Slot previous;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        bool fading = false;
        float weight = 1.0f;
        // Blend tree weights of the two slots, refreshed each tick.
        std::vector<float> currentWeights;
        std::vector<float> previousWeights;
    };
    struct IKGoal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct LookAt {
        Vector3 position;
        float weight = 0.0f, body = 0.0f, head = 1.0f, clamp = 0.5f;
    };
    struct PendingEvent {
        const AnimationEvent* event;
        AnimatorClipInfo info;
    };
    struct BoneLocal {
        Vector3 position;
        Quaternion rotation;
    };
    // Weighted sums of one layer's clip values per bone.
    struct BoneSum {
        float q[4];
        Vector3 offset;
        float rotationWeight;
        float positionWeight;
    };

    ParameterValue* Parameter(int32_t hash, AnimatorControllerParameterType type);
    const ParameterValue* Parameter(int32_t hash, AnimatorControllerParameterType type) const;
    int ResolveLayer(int32_t stateHash, int layer) const;
    const AnimatorState& State(int layer, int index) const;
    float StateLength(int layer, const Slot& slot, const std::vector<float>& weights) const;
    void StartFade(int layer, int state, float seconds, float startTime);

    void EvaluateTransitions(int layer);
    bool ConditionsHold(const AnimatorTransition& t);
    void AdvanceLayer(int layer, float deltaTime);
    void MotionWeights(const Motion& m, std::vector<float>& out) const;
    void CollectEvents(const Motion& m, const std::vector<float>& weights, float from, float to,
                       float slotWeight, bool loop);
    void AddClip(const AnimationClip& clip, float normalizedTime, bool loop, float weight,
                 BoneMask mask);
    void BuildPose();
    void WritePose();
    void RunCallbacks(bool ik, int layer);
    void SolveIK();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParameterValue> parameters_;
    std::vector<LayerRuntime> layers_;
    std::array<Ref<Transform>, kHumanBoneCount> bones_{};
    std::array<BoneLocal, kHumanBoneCount> rest_{};
    std::array<BoneLocal, kHumanBoneCount> pose_{};
    std::array<BoneSum, kHumanBoneCount> sums_{};
    Pose sample_{};
    bool bound_ = false;
    bool human_ = false;
    bool ticking_ = false;
    std::array<IKGoal, 2> goals_{};
    LookAt lookAt_;
    std::vector<std::pair<std::string, AnimationEventHandler>> handlers_;
    static constexpr size_t kUsualEvents = 16;
    std::vector<PendingEvent> pending_;
    std::vector<PendingEvent> delivering_;
    // Parameter hashes already reported missing, so a wrong name logs once.
    mutable std::vector<int32_t> warned_;
};

}  // namespace kravix
