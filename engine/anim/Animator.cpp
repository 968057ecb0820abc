/*
 * Plays an animator controller on a rig. SetController creates a value for each parameter and a
 * playback record for each layer; the setters, Play and CrossFade then change those between ticks.
 * Tick takes them through the frame: transitions and time for each layer, then the pose, the
 * events, the move callbacks and finally IK. States and parameters are addressed by name hash and
 * resolved to indices into the controller, so the runtime lists must stay in the controller's
 * order. Bones are bound on first need.
 */
#include "engine/anim/Animator.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kravix {
namespace {

using Type = AnimatorControllerParameterType;

// An empty state still has a length, so that exit times and cross-fades out of it work.
constexpr float kEmptyStateLength = 1.0f;

// Walks the hierarchy depth first, a parent before its children, and keeps the first transform
// found for each bone; later ones with the same bone name are ignored. The starting transform
// itself is not matched.
void CollectBones(Transform* t, std::array<Ref<Transform>, kHumanBoneCount>& bones) {
    for (Transform* child : t->children()) {
        if (auto bone = BoneFromName(child->gameObject()->name)) {
            Ref<Transform>& slot = bones[static_cast<int>(*bone)];
            if (!slot) slot = child;
        }
        CollectBones(child, bones);
    }
}

}  // namespace

// Replaces all playback state: parameters return to their defaults and each layer to its default
// state, even if the same controller is passed again. Null leaves the animator with no layers, and
// Tick then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    parameters_.clear();
    layers_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) {
        ParameterValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        // One value for each controller parameter, in the same order; Parameter and the
        // transitions use one index for both lists.
        parameters_.push_back(v);
    }
    for (size_t i = 0; i < controller_->layers.size(); ++i) {
        LayerRuntime lr;
        lr.current.state = controller_->layers[i].defaultState;
        // The base layer counts fully whatever default weight its data gives.
        lr.weight = i == 0 ? 1.0f : controller_->layers[i].defaultWeight;
        // Room for the layer's largest blend in both slots, since a fade copies one into the
        // other.
        size_t most = 0;
        for (const AnimatorState& s : controller_->layers[i].states)
            most = std::max(most, s.motion.children.size());
        lr.currentWeights.reserve(most);
        lr.previousWeights.reserve(most);
        layers_.push_back(std::move(lr));
    }
}

// Finds the bones by name below this transform and takes their present local transforms as the
// rest pose. Call it again after the hierarchy changes, at a moment when the rig stands in its
// rest pose.
void Animator::Rebind() {
    // Events of a tick are collected each frame; room for a busy one from the start.
    pending_.reserve(kUsualEvents);
    delivering_.reserve(kUsualEvents);
    bones_.fill({});
    CollectBones(transform(), bones_);
    human_ = true;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        Transform* t = bones_[i].get();
        // Stays true only if every bone was found; one missing bone makes the rig count as not
        // human.
        human_ = human_ && t;
        rest_[i] = t ? BoneLocal{t->localPosition(), t->localRotation()} : BoneLocal{};
    }
    bound_ = true;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount) return nullptr;
    if (!bound_) Rebind();
    return bones_[i].get();
}

bool Animator::isHuman() {
    if (!bound_) Rebind();
    return human_;
}

Animator::ParameterValue* Animator::Parameter(int32_t hash, AnimatorControllerParameterType type) {
    // The const overload does the lookup and the warning. Casting its result back is sound because
    // this object is not const here.
    return const_cast<ParameterValue*>(std::as_const(*this).Parameter(hash, type));
}

const Animator::ParameterValue* Animator::Parameter(int32_t hash,
                                                    AnimatorControllerParameterType type) const {
    // The type must match as well as the hash: SetFloat on an Int parameter changes nothing. Such
    // a miss is logged once per hash, so a call made every frame does not flood the log; the list
    // of warned hashes survives a change of controller.
    const int i = controller_ ? controller_->FindParameter(hash) : -1;
    if (i >= 0 && controller_->parameters[i].type == type) return &parameters_[i];
    if (std::find(warned_.begin(), warned_.end(), hash) == warned_.end()) {
        warned_.push_back(hash);
        Log::Warning("animator on " + (gameObject() ? gameObject()->name : std::string("?")) +
                     ": no parameter of that type with hash " + std::to_string(hash));
    }
    return nullptr;
}

void Animator::SetFloat(int32_t hash, float value) {
    if (ParameterValue* p = Parameter(hash, Type::Float)) {
        p->f = value;
        // A direct set ends any damped motion, so the next damped call starts from rest.
        p->velocity = 0.0f;
    }
}

// Moves towards value a step at a time and keeps the velocity in the parameter between calls, so
// it has to be called each frame until the target is reached.
void Animator::SetFloat(int32_t hash, float value, float dampTime, float deltaTime) {
    if (ParameterValue* p = Parameter(hash, Type::Float))
        p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(int32_t hash) const {
    const ParameterValue* p = Parameter(hash, Type::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetBool(int32_t hash, bool value) {
    if (ParameterValue* p = Parameter(hash, Type::Bool)) p->b = value;
}

bool Animator::GetBool(int32_t hash) const {
    const ParameterValue* p = Parameter(hash, Type::Bool);
    return p && p->b;
}

void Animator::SetInteger(int32_t hash, int value) {
    if (ParameterValue* p = Parameter(hash, Type::Int)) p->i = value;
}

int Animator::GetInteger(int32_t hash) const {
    const ParameterValue* p = Parameter(hash, Type::Int);
    return p ? p->i : 0;
}

void Animator::SetTrigger(int32_t hash) {
    // Stays set until a transition that tests it is taken, or until ResetTrigger.
    if (ParameterValue* p = Parameter(hash, Type::Trigger)) p->b = true;
}

void Animator::ResetTrigger(int32_t hash) {
    if (ParameterValue* p = Parameter(hash, Type::Trigger)) p->b = false;
}

// With a layer of 0 or more, returns that layer if it has the state. With a negative one, searches
// from the base layer up and returns the first that has it. The result is -1 if there is none.
int Animator::ResolveLayer(int32_t stateHash, int layer) const {
    if (!controller_) return -1;
    if (layer >= 0)
        return layer < layerCount() && controller_->layers[layer].FindState(stateHash) >= 0 ? layer
                                                                                            : -1;
    for (int i = 0; i < layerCount(); ++i)
        if (controller_->layers[i].FindState(stateHash) >= 0) return i;
    return -1;
}

const AnimatorState& Animator::State(int layer, int index) const {
    return controller_->layers[layer].states[index];
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    // The sign test is needed: for layer -1 and an unknown state ResolveLayer returns -1 too, and
    // the comparison alone would report a match.
    return layer >= 0 && ResolveLayer(stateHash, layer) == layer;
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    const int l = ResolveLayer(stateHash, layer);
    if (l < 0) {
        Log::Warning("animator on " + gameObject()->name + ": no state with hash " +
                     std::to_string(stateHash) + " on layer " + std::to_string(layer));
        return;
    }
    LayerRuntime& lr = layers_[l];
    const int index = controller_->layers[l].FindState(stateHash);
    const bool keep = normalizedTime == kKeepTime;
    // With kKeepTime a state already playing runs on undisturbed, and another state starts at 0.
    // An explicit time restarts even the current state there.
    if (!(keep && lr.current.state == index)) lr.current = {index, keep ? 0.0f : normalizedTime};
    // Play takes effect at once, so a fade in progress is dropped together with the state it was
    // leaving.
    lr.fading = false;
    lr.previous = {};
}

void Animator::CrossFade(int32_t stateHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    const int l = ResolveLayer(stateHash, layer);
    if (l < 0) {
        Log::Warning("animator on " + gameObject()->name + ": no state with hash " +
                     std::to_string(stateHash) + " to cross-fade to");
        return;
    }
    LayerRuntime& lr = layers_[l];
    const int index = controller_->layers[l].FindState(stateHash);
    // During a fade the current state is already the target, so repeating the call every frame
    // does not start the fade over.
    if (lr.current.state == index) return;
    // The duration is a fraction of the length of the state being left: 0.25 out of a 2 second
    // state fades for 0.5 seconds. A state without length counts as 1 second, which gives 0.25
    // seconds.
    float length = StateLength(l, lr.current, lr.currentWeights);
    if (length <= 0.0f) length = kEmptyStateLength;
    StartFade(l, index, Mathf::Max(0.0f, normalizedTransitionDuration) * length,
              normalizedTimeOffset);
}

// Takes the duration in seconds, unlike CrossFade; zero or less switches at once.
void Animator::StartFade(int layer, int state, float seconds, float startTime) {
    LayerRuntime& lr = layers_[layer];
    if (seconds <= 0.0f) {
        lr.current = {state, startTime};
        lr.fading = false;
        lr.previous = {};
        return;
    }
    // The outgoing state and its blend weights are saved before current is overwritten. If a fade
    // was already running, its target becomes the outgoing state and the older one drops out, as a
    // layer blends two states at most.
    lr.previous = lr.current;
    lr.previousWeights = lr.currentWeights;
    lr.current = {state, startTime};
    lr.fading = true;
    lr.fadeElapsed = 0.0f;
    lr.fadeDuration = seconds;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= layerCount()) return info;
    const LayerRuntime& lr = layers_[layer];
    // During a fade this describes the state being faded to, not the one being left.
    const AnimatorState& s = State(layer, lr.current.state);
    info.shortNameHash = s.nameHash;
    info.normalizedTime = lr.current.time;
    info.length = StateLength(layer, lr.current, lr.currentWeights);
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].fading;
}

int Animator::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < layerCount(); ++i)
        if (controller_->layers[i].name == name) return i;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The base layer always counts fully.
    if (layer > 0 && layer < layerCount()) layers_[layer].weight = Mathf::Clamp01(weight);
}

void Animator::AddEventHandler(std::string functionName, AnimationEventHandler handler) {
    handlers_.emplace_back(std::move(functionName), std::move(handler));
}

// Starts at most one transition for the layer, the first in list order that qualifies, and none
// while a fade is running.
void Animator::EvaluateTransitions(int layer) {
    LayerRuntime& lr = layers_[layer];
    if (lr.fading) return;
    const auto& transitions = controller_->layers[layer].transitions;
    // Transitions from any state go first, as they usually stand for interruptions.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : transitions) {
            const bool any = t.from == AnimatorTransition::kAnyState;
            if (any != (pass == 0)) continue;
            // A transition from any state is skipped when its target is already playing; otherwise
            // a condition that stays true would restart the state again and again.
            if (any ? t.to == lr.current.state : t.from != lr.current.state) continue;
            // Both times are normalised: an exit time of 0.75 in a 2 second state is reached 1.5
            // seconds into it.
            if (t.hasExitTime && lr.current.time < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            // Triggers are used up only when the transition is taken, so one that waits for
            // another condition or an exit time stays set. Parameters are shared by the layers,
            // and a trigger used here is gone for the layers evaluated after this one.
            for (const AnimatorCondition& c : t.conditions)
                if (controller_->parameters[c.parameter].type == Type::Trigger)
                    parameters_[c.parameter].b = false;
            StartFade(layer, t.to, t.duration, 0.0f);
            return;
        }
    }
}

// All conditions must hold; an empty list holds, which lets a transition depend on its exit time
// alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = parameters_[c.parameter];
        // Int and Float parameters share the comparisons below through one float value, while If
        // and IfNot read the flag that Bool and Trigger parameters use.
        const bool isInt = controller_->parameters[c.parameter].type == Type::Int;
        const float value = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = value == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = value != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::RunCallbacks(bool ik, int layer) {
    GameObject* go = gameObject();
    // Goes by index and reads the size anew each time, because a callback may add components,
    // which could invalidate the iterators of a range loop.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        auto* cb = dynamic_cast<AnimatorCallbacks*>(c);
        if (!cb) continue;
        if (ik)
            cb->OnAnimatorIK(layer);
        else
            cb->OnAnimatorMove();
    }
}

void Animator::Tick(float deltaTime) {
    // The ticking flag turns away a nested call, such as a handler that ticks this same animator
    // while its events are being delivered.
    if (ticking_ || !controller_ || !isActiveAndEnabled()) return;
    ticking_ = true;
    // Handlers may swap the controller; its clips must outlive this tick.
    const std::shared_ptr<const AnimatorController> hold = controller_;
    if (!bound_) Rebind();
    // Negative time counts as zero, so playback does not run backwards through the frame time.
    const float dt = Mathf::Max(0.0f, deltaTime);
    pending_.clear();
    for (int l = 0; l < layerCount(); ++l) {
        // Transitions are judged on the time reached in the previous tick; a state entered here is
        // then advanced in this same tick.
        EvaluateTransitions(l);
        AdvanceLayer(l, dt);
    }
    BuildPose();
    WritePose();
    // Events go out after the pose is written, so handlers see this frame's bones. Swapping rather
    // than copying lets both lists keep the room reserved for them.
    delivering_.swap(pending_);
    for (const PendingEvent& e : delivering_)
        for (const auto& [name, handler] : handlers_)
            if (name == e.event->functionName) handler(*e.event, e.info);
    delivering_.clear();
    RunCallbacks(false, 0);
    // Goals last for one tick: a callback that stops setting one releases it. As the clearing
    // comes after OnAnimatorMove, goals have to be set in OnAnimatorIK.
    goals_ = {};
    lookAt_ = {};
    bool anyIK = false;
    for (int l = 0; l < layerCount(); ++l) {
        if (!controller_->layers[l].ikPass) continue;
        RunCallbacks(true, l);
        anyIK = true;
    }
    // Solved once, after the callbacks of all layers with an IK pass have had their say.
    if (anyIK) SolveIK();
    ticking_ = false;
}

void Animator::OnEnable() {
    // Only enabled animators are in the system's list, and being added twice does no harm.
    AnimationSystem::Get().Add(this);
}

void Animator::OnDisable() {
    AnimationSystem::Get().Remove(this);
}

}  // namespace kravix
