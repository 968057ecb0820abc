/*
 * Turns a JSON list of clips into keyed tracks and plays them back by linear interpolation. Load
 * asks Resources, whose registered loader fetches the JSON asset and hands it to Parse; Parse
 * builds its clips with ParseClip, which reads keys through ReadKey. Parsing is all or nothing:
 * the first bad clip, track or key gives null and a message in `error`. Sample and ValueAt do no
 * checking of key times themselves; they rely on ParseClip having kept them strictly rising within
 * 0 to the clip's length.
 */
#include "engine/anim/UiClip.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace kravix {
namespace {

using Json = nlohmann::ordered_json;

// Indexed by UiProperty, as is kTrackWidth, so the order must follow the enum: Alpha, Scale,
// Position, Color.
constexpr std::array<std::string_view, kUiPropertyCount> kTrackNames = {"alpha", "scale",
                                                                        "position", "color"};
constexpr std::array<size_t, kUiPropertyCount> kTrackWidth = {1, 3, 3, 4};

// Finds the last key at or before `t` and blends towards the next one. Needs at least one key,
// which Sample checks first. Times before the first key or after the last hold that key's value.
// With keys 0 at 0 s and 1 at 2 s, t = 0.5 gives f = 0.25 and so 0.25.
std::array<float, 4> ValueAt(const std::vector<UiKey>& keys, float t) {
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t)
        ++i;
    if (i + 1 >= keys.size() || t <= keys[i].time) return keys[i].value;
    const UiKey& a = keys[i];
    const UiKey& b = keys[i + 1];
    // Not a division by zero for parsed clips, since two keys of a track cannot share a time.
    const float f = (t - a.time) / (b.time - a.time);
    std::array<float, 4> out{};
    for (size_t c = 0; c < 4; ++c)
        out[c] = a.value[c] + (b.value[c] - a.value[c]) * f;
    return out;
}

// A key is a pair of time and value: a bare number for width 1, else an array of exactly `width`
// numbers. Components past the width keep the zero they start with. On false, `out` may be half
// filled, so the caller must drop it.
bool ReadKey(const Json& k, size_t width, UiKey& out) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) return false;
    out.time = k[0].get<float>();
    if (width == 1) {
        if (!k[1].is_number()) return false;
        out.value[0] = k[1].get<float>();
        return true;
    }
    if (!k[1].is_array() || k[1].size() != width) return false;
    for (size_t c = 0; c < width; ++c) {
        if (!k[1][c].is_number()) return false;
        out.value[c] = k[1][c].get<float>();
    }
    return true;
}

std::shared_ptr<UiClip> ParseClip(const Json& j, std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "every UI clip needs a name";
        return nullptr;
    }
    auto clip = std::make_shared<UiClip>();
    clip->name = j["name"].get<std::string>();
    // A missing length becomes JSON null and fails the number check below, which makes the field
    // required.
    const Json length = j.value("length", Json());
    if (!length.is_number() || length.get<float>() <= 0.0f) {
        error = "UI clip " + clip->name + ": length must be a positive number";
        return nullptr;
    }
    clip->length = length.get<float>();
    // Stored for the user of the clip; Sample clamps its time whatever this says, so wrapping is
    // up to the caller.
    clip->loop = j.value("loop", false);
    const Json tracks = j.value("tracks", Json::object());
    if (!tracks.is_object()) {
        error = "UI clip " + clip->name + ": tracks must be an object";
        return nullptr;
    }
    for (const auto& [name, keys] : tracks.items()) {
        int track = -1;
        for (int i = 0; i < kUiPropertyCount; ++i)
            if (kTrackNames[i] == name) track = i;
        if (track < 0 || !keys.is_array() || keys.empty()) {
            error = "UI clip " + clip->name + ": bad track " + name;
            return nullptr;
        }
        // Starting below zero lets a first key at 0 pass the strict test. Times 0, 0.5, 0.5 fail
        // at the third key.
        float last = -1.0f;
        for (const auto& k : keys) {
            UiKey key;
            if (!ReadKey(k, kTrackWidth[track], key) || key.time <= last || key.time < 0.0f ||
                key.time > clip->length) {
                error = "UI clip " + clip->name + ": bad key in track " + name;
                return nullptr;
            }
            last = key.time;
            clip->tracks[track].push_back(key);
        }
    }
    return clip;
}

}  // namespace

// A property without keys or without a callback is left alone rather than reset. With a length of
// 2, time 5 gives the values at 2.
void UiClip::Sample(float time, const ClipTarget& target) const {
    const float t = Mathf::Clamp(time, 0.0f, length);
    const auto& alphaKeys = tracks[static_cast<int>(UiProperty::Alpha)];
    if (target.alpha && !alphaKeys.empty()) target.alpha(ValueAt(alphaKeys, t)[0]);
    const auto& scaleKeys = tracks[static_cast<int>(UiProperty::Scale)];
    if (target.scale && !scaleKeys.empty()) {
        const auto v = ValueAt(scaleKeys, t);
        target.scale({v[0], v[1], v[2]});
    }
    const auto& positionKeys = tracks[static_cast<int>(UiProperty::Position)];
    if (target.position && !positionKeys.empty()) {
        const auto v = ValueAt(positionKeys, t);
        target.position({v[0], v[1], v[2]});
    }
    const auto& colorKeys = tracks[static_cast<int>(UiProperty::Color)];
    if (target.color && !colorKeys.empty()) {
        const auto v = ValueAt(colorKeys, t);
        target.color({v[0], v[1], v[2], v[3]});
    }
}

std::shared_ptr<const UiClip> UiClipSet::Find(std::string_view name) const {
    for (const auto& c : clips)
        if (c->name == name) return c;
    return nullptr;
}

std::shared_ptr<UiClipSet> UiClipSet::Parse(const nlohmann::ordered_json& doc, std::string& error) {
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
        error = "a UI clip file needs a list of clips";
        return nullptr;
    }
    auto set = std::make_shared<UiClipSet>();
    for (const auto& j : doc["clips"]) {
        auto clip = ParseClip(j, error);
        if (!clip) return nullptr;
        // Must come before the push, or the clip would find itself.
        if (set->Find(clip->name)) {
            error = "UI clip " + clip->name + " is defined twice";
            return nullptr;
        }
        set->clips.push_back(std::move(clip));
    }
    return set;
}

std::shared_ptr<UiClipSet> UiClipSet::Load(std::string_view path) {
    // Runs once, on the first Load, so the loader is known before Resources is asked below.
    static const bool registered = [] {
        Resources::RegisterLoader<UiClipSet>([](std::string_view p) -> std::shared_ptr<UiClipSet> {
            auto json = Resources::Load<JsonAsset>(p);
            if (!json) return nullptr;
            std::string error;
            auto set = Parse(json->data, error);
            if (!set) Log::Error("UI clips " + std::string(p) + ": " + error);
            return set;
        });
        return true;
    }();
    (void)registered;
    return Resources::Load<UiClipSet>(path);
}

}  // namespace kravix
