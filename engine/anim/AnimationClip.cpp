/*
 * Turns a JSON document into clips and samples them. Load registers a loader with Resources, the
 * loader passes the parsed JSON to Parse, and Parse builds each clip through ParseClip, which
 * files the key values into one curve per bone. The parser settles what Sample relies on: key
 * times rise strictly and lie within the clip, and a curve exists only once it has a key to hold.
 * The first error found rejects the whole document, and its reason travels back through the error
 * string.
 */
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace kravix {
namespace {

using Json = nlohmann::ordered_json;

// Index of the last key at or before t; keys are sorted and non-empty.
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float t) {
    // The first key's time is not tested, so a t before it also yields index 0; Fraction then
    // clamps to 0 and the first value is held.
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t)
        ++i;
    return i;
}

// How far t lies from a to b, from 0 to 1: keys at 0.5 and 1.5 with t = 0.75 give 0.25. Two keys
// at one time give 0 instead of a division by zero.
template <class Key>
float Fraction(const Key& a, const Key& b, float t) {
    const float span = b.time - a.time;
    return span > 0.0f ? Mathf::Clamp01((t - a.time) / span) : 0.0f;
}

bool ReadVector(const Json& v, Vector3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (const auto& c : v)
        if (!c.is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

// Finds or appends the bone's curve. The reference points into clip.curves, so it is good only
// until the next curve is appended.
BoneCurve& CurveFor(AnimationClip& clip, HumanBodyBones bone) {
    for (BoneCurve& c : clip.curves)
        if (c.bone == bone) return c;
    clip.curves.push_back(BoneCurve{bone, {}, {}});
    return clip.curves.back();
}

// Adds one key time's values to the curves of the bones it names. A bone may be left out of some
// keys; its curve then holds only the times that name it, and sampling interpolates across the
// gap. On failure the clip is left partly filled, and ParseClip drops it.
bool ParseKeyBones(const Json& map, const std::string& clipName, float t, bool rotations,
                   AnimationClip& clip, std::string& error) {
    if (!map.is_object()) {
        error = "clip " + clipName + ": key bones must be an object";
        return false;
    }
    for (const auto& [boneName, value] : map.items()) {
        auto bone = BoneFromName(boneName);
        Vector3 v;
        if (!bone) {
            error = "clip " + clipName + ": unknown bone " + boneName;
            return false;
        }
        if (!ReadVector(value, v)) {
            error = "clip " + clipName + ": bone " + boneName + " needs three numbers";
            return false;
        }
        BoneCurve& curve = CurveFor(clip, *bone);
        if (rotations) {
            curve.rotation.push_back({t, Quaternion::Euler(v)});
            // The mask bit is set together with the first key, so a set bit means that the curve
            // has at least one rotation.
            clip.rotationMask |= BoneBit(*bone);
        } else {
            curve.position.push_back({t, v});
            clip.positionMask |= BoneBit(*bone);
        }
    }
    return true;
}

std::shared_ptr<AnimationClip> ParseClip(const Json& j, std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "every clip needs a name";
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j["name"].get<std::string>();
    if (!j.contains("length") || !j["length"].is_number() || j["length"].get<float>() <= 0.0f) {
        error = "clip " + clip->name + ": length must be a positive number";
        return nullptr;
    }
    clip->length = j["length"].get<float>();
    // A missing list counts as an empty one, so a clip with only a name and a length is valid and
    // moves no bone.
    const Json keys = j.value("keys", Json::array());
    if (!keys.is_array()) {
        error = "clip " + clip->name + ": keys must be a list";
        return nullptr;
    }
    // Starts below zero so that a first key at time 0 passes the strict rise test.
    float last = -1.0f;
    for (const auto& key : keys) {
        if (!key.is_object() || !key.contains("t") || !key["t"].is_number()) {
            error = "clip " + clip->name + ": every key needs a time t";
            return nullptr;
        }
        const float t = key["t"].get<float>();
        if (t <= last || t < 0.0f || t > clip->length) {
            error = "clip " + clip->name + ": key times must rise within the clip";
            return nullptr;
        }
        last = t;
        if (key.contains("rot") && !ParseKeyBones(key["rot"], clip->name, t, true, *clip, error))
            return nullptr;
        if (key.contains("pos") && !ParseKeyBones(key["pos"], clip->name, t, false, *clip, error))
            return nullptr;
    }
    const Json events = j.value("events", Json::array());
    if (!events.is_array()) {
        error = "clip " + clip->name + ": events must be a list";
        return nullptr;
    }
    for (const auto& e : events) {
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !e.contains("function") ||
            !e["function"].is_string()) {
            error = "clip " + clip->name + ": every event needs a time t and a function";
            return nullptr;
        }
        AnimationEvent ev;
        ev.time = e["t"].get<float>();
        if (ev.time < 0.0f || ev.time > clip->length) {
            error = "clip " + clip->name + ": event time outside the clip";
            return nullptr;
        }
        ev.functionName = e["function"].get<std::string>();
        // The parameters are optional: a missing one, or one of the wrong type, leaves the default
        // in place without an error.
        if (e.contains("float") && e["float"].is_number())
            ev.floatParameter = e["float"].get<float>();
        if (e.contains("int") && e["int"].is_number_integer())
            ev.intParameter = e["int"].get<int>();
        if (e.contains("string") && e["string"].is_string())
            ev.stringParameter = e["string"].get<std::string>();
        clip->events.push_back(std::move(ev));
    }
    // Stable, so events that share a time keep the order they have in the file.
    std::stable_sort(
        clip->events.begin(), clip->events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

}  // namespace

// Bones without a curve, and the rotation or offset of a curve without such keys, are left as they
// were, so the caller must fill the pose beforehand. Time is clamped, not wrapped: looping is up
// to the caller.
void AnimationClip::Sample(float time, Pose& out) const {
    const float t = Mathf::Clamp(time, 0.0f, length);
    for (const BoneCurve& c : curves) {
        BonePose& p = out[static_cast<int>(c.bone)];
        if (!c.rotation.empty()) {
            // With keys at 0, 0.4 and 1.0 and t = 0.55, i is 1 and the fraction is 0.15 / 0.6 =
            // 0.25, a quarter of the way from the second key to the third.
            const size_t i = KeyBefore(c.rotation, t);
            if (i + 1 < c.rotation.size()) {
                const RotationKey& a = c.rotation[i];
                const RotationKey& b = c.rotation[i + 1];
                p.rotation = Quaternion::Slerp(a.value, b.value, Fraction(a, b, t));
            } else {
                // From the last key onwards its value is held to the end of the clip.
                p.rotation = c.rotation[i].value;
            }
        }
        if (!c.position.empty()) {
            const size_t i = KeyBefore(c.position, t);
            if (i + 1 < c.position.size()) {
                const PositionKey& a = c.position[i];
                const PositionKey& b = c.position[i + 1];
                p.offset = Vector3::LerpUnclamped(a.value, b.value, Fraction(a, b, t));
            } else {
                p.offset = c.position[i].value;
            }
        }
    }
}

std::shared_ptr<const AnimationClip> AnimationClipSet::Find(std::string_view name) const {
    for (const auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

std::shared_ptr<AnimationClipSet> AnimationClipSet::Parse(const nlohmann::ordered_json& doc,
                                                          std::string& error) {
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
        error = "a clip file needs a list of clips";
        return nullptr;
    }
    auto set = std::make_shared<AnimationClipSet>();
    for (const auto& j : doc["clips"]) {
        auto clip = ParseClip(j, error);
        if (!clip) return nullptr;
        // Find returns the first match, so a second clip of the same name could never be reached
        // by name.
        if (set->Find(clip->name)) {
            error = "clip " + clip->name + " is defined twice";
            return nullptr;
        }
        set->clips.push_back(std::move(clip));
    }
    return set;
}

std::shared_ptr<AnimationClipSet> AnimationClipSet::Load(std::string_view path) {
    // The static initialiser runs once, on the first call, and so the loader is in place before
    // the first request below.
    static const bool registered = [] {
        Resources::RegisterLoader<AnimationClipSet>(
            [](std::string_view p) -> std::shared_ptr<AnimationClipSet> {
                auto json = Resources::Load<JsonAsset>(p);
                if (!json) return nullptr;
                std::string error;
                auto set = Parse(json->data, error);
                if (!set) Log::Error("animation clips " + std::string(p) + ": " + error);
                return set;
            });
        return true;
    }();
    (void)registered;
    return Resources::Load<AnimationClipSet>(path);
}

}  // namespace kravix
