// The animator's time and pose: advancing the states of each layer, collecting the events their
// clips pass, and blending the layers into the bones.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/BlendTree.h"

namespace kravix {
namespace {

// A huge frame time must not loop over thousands of cycles of a short clip.
constexpr int kMaxEventCycles = 64;

float CycleTime(float normalized, bool loop) {
    return loop ? normalized - std::floor(normalized) : Mathf::Clamp01(normalized);
}

}  // namespace

// A motion without children gets an empty list, so loops bounded by the number of weights do
// nothing for it.
void Animator::MotionWeights(const Motion& m, std::vector<float>& out) const {
    if (m.children.empty()) {
        out.clear();
        return;
    }
    const Vector2 p{parameters_[m.xParameter].f, parameters_[m.yParameter].f};
    GradientBandWeights(m.points, p, out);
}

// Averages the children's lengths by weight, which lets the clips of a tree share one normalised
// time. Weights 0.25 and 0.75 on clips of 1 and 2 seconds give 1.75 seconds.
float Animator::StateLength(int layer, const Slot& slot, const std::vector<float>& weights) const {
    if (slot.state < 0) return 0.0f;
    const Motion& m = State(layer, slot.state).motion;
    if (m.clip) return m.clip->length;
    float length = 0.0f;
    for (size_t i = 0; i < m.children.size() && i < weights.size(); ++i)
        length += weights[i] * m.children[i]->length;
    return length;
}

void Animator::AdvanceLayer(int layer, float deltaTime) {
    LayerRuntime& lr = layers_[layer];
    float currentWeight = 1.0f;
    if (lr.fading) {
        lr.fadeElapsed += deltaTime;
        // A fade of zero duration ends here too, before the division below can use it.
        if (lr.fadeElapsed >= lr.fadeDuration) {
            lr.fading = false;
            lr.previous = {};
        } else {
            currentWeight = lr.fadeElapsed / lr.fadeDuration;
        }
    }
    // Weights are refreshed first because the length depends on them. Slot time counts state
    // lengths, not seconds: 0.1 seconds at speed 1 in a 2 second state adds 0.05.
    const auto advance = [&](Slot& slot, std::vector<float>& weights, float slotWeight) {
        const AnimatorState& s = State(layer, slot.state);
        MotionWeights(s.motion, weights);
        float length = StateLength(layer, slot, weights);
        const bool empty = length <= 0.0f;
        // A motion without length still advances, as if it lasted one second, but collects no
        // events.
        if (empty) length = 1.0f;
        const float from = slot.time;
        slot.time += deltaTime * s.speed / length;
        if (!empty && slot.time > from)
            CollectEvents(s.motion, weights, from, slot.time, slotWeight, s.loop);
    };
    advance(lr.current, lr.currentWeights, currentWeight);
    if (lr.fading) advance(lr.previous, lr.previousWeights, 1.0f - currentWeight);
}

// The window includes `from` and excludes `to`, so an event exactly on a frame boundary is
// collected by the later frame and not twice. Each entry carries the clip's weight times the
// slot's share of the fade, and points at the event inside the clip.
void Animator::CollectEvents(const Motion& m, const std::vector<float>& weights, float from,
                             float to, float slotWeight, bool loop) {
    const auto collect = [&](const AnimationClip& clip, float weight) {
        if (weight <= 0.0f) return;
        for (const AnimationEvent& e : clip.events) {
            const float at = e.time / clip.length;
            if (!loop) {
                if (from <= at && at < to) pending_.push_back({&e, {&clip, weight}});
                continue;
            }
            // Going from 0.9 to 2.1 with an event at 0.5 tries 0.5, 1.5 and 2.5 for cycles 0 to 2,
            // and only 1.5 lies in the window.
            const int first = static_cast<int>(std::floor(from));
            const int last = std::min(static_cast<int>(std::floor(to)), first + kMaxEventCycles);
            for (int cycle = first; cycle <= last; ++cycle) {
                const float when = static_cast<float>(cycle) + at;
                if (from <= when && when < to) pending_.push_back({&e, {&clip, weight}});
            }
        }
    };
    if (m.clip) {
        collect(*m.clip, slotWeight);
        return;
    }
    for (size_t i = 0; i < m.children.size() && i < weights.size(); ++i)
        collect(*m.children[i], weights[i] * slotWeight);
}

// Adds one clip's weighted values to the layer's sums for BuildPose to average. Rotation and
// position keep separate weights, since a clip may animate only one of them on a bone.
void Animator::AddClip(const AnimationClip& clip, float normalizedTime, bool loop, float weight,
                       BoneMask mask) {
    if (weight <= 0.0f) return;
    // Every call samples into the same buffer, so the values must be summed before the next clip
    // is added.
    clip.Sample(CycleTime(normalizedTime, loop) * clip.length, sample_);
    for (const BoneCurve& c : clip.curves) {
        const int b = static_cast<int>(c.bone);
        if (!(mask & BoneBit(c.bone))) continue;
        BoneSum& sum = sums_[b];
        if (!c.rotation.empty()) {
            Quaternion q = sample_[b].rotation;
            const float dot = sum.q[0] * q.x + sum.q[1] * q.y + sum.q[2] * q.z + sum.q[3] * q.w;
            // Keep the sum in one hemisphere so opposite signs of one rotation do not cancel.
            const float s = dot < 0.0f ? -weight : weight;
            sum.q[0] += s * q.x;
            sum.q[1] += s * q.y;
            sum.q[2] += s * q.z;
            sum.q[3] += s * q.w;
            sum.rotationWeight += weight;
        }
        if (!c.position.empty()) {
            sum.offset += sample_[b].offset * weight;
            sum.positionWeight += weight;
        }
    }
}

// Starts at the rest pose and lays each layer over the result of those before it, so layer order
// matters. It uses the slot times and blend weights that AdvanceLayer leaves behind.
void Animator::BuildPose() {
    pose_ = rest_;
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRuntime& lr = layers_[l];
        const AnimatorControllerLayer& layer = controller_->layers[l];
        if (lr.weight <= 0.0f) continue;
        // Sums belong to one layer; values left from the layer before would leak into this one.
        sums_.fill({});
        const float currentWeight = lr.fading ? lr.fadeElapsed / lr.fadeDuration : 1.0f;
        const auto add = [&](const Slot& slot, const std::vector<float>& weights, float w) {
            const AnimatorState& s = State(l, slot.state);
            if (s.motion.clip) AddClip(*s.motion.clip, slot.time, s.loop, w, layer.mask);
            for (size_t i = 0; i < s.motion.children.size() && i < weights.size(); ++i)
                AddClip(*s.motion.children[i], slot.time, s.loop, w * weights[i], layer.mask);
        };
        add(lr.current, lr.currentWeights, currentWeight);
        if (lr.fading) add(lr.previous, lr.previousWeights, 1.0f - currentWeight);
        for (int b = 0; b < kHumanBoneCount; ++b) {
            const BoneSum& sum = sums_[b];
            BoneLocal& out = pose_[b];
            if (sum.rotationWeight > 0.0f) {
                const Quaternion q =
                    Quaternion{sum.q[0], sum.q[1], sum.q[2], sum.q[3]}.normalized();
                // A bone animated by only part of the blend moves only that far: layer weight 0.5
                // and summed weight 0.4 give 0.2, and the rest stays with the pose below. The
                // minimum absorbs sums that round above 1.
                const float w = lr.weight * Mathf::Min(1.0f, sum.rotationWeight);
                // Clip rotations are relative to the rest pose, so they are applied on top of it.
                const Quaternion target = rest_[b].rotation * q;
                out.rotation = w >= 1.0f ? target : Quaternion::Slerp(out.rotation, target, w);
            }
            if (sum.positionWeight > 0.0f) {
                const Vector3 p = rest_[b].position + sum.offset / sum.positionWeight;
                const float w = lr.weight * Mathf::Min(1.0f, sum.positionWeight);
                out.position = Vector3::LerpUnclamped(out.position, p, w);
            }
        }
    }
}

// Bones without a bound transform are skipped, so a partial rig still gets its pose.
void Animator::WritePose() {
    for (int b = 0; b < kHumanBoneCount; ++b) {
        Transform* t = bones_[b].get();
        if (!t) continue;
        t->SetLocalPosition(pose_[b].position);
        t->SetLocalRotation(pose_[b].rotation);
    }
}

}  // namespace kravix
