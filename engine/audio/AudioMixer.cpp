/*
 * Builds a tree of volume groups from JSON and turns their decibels into linear gain. Parse adds
 * groups in document order, ties each to an earlier parent, then binds exposed names to groups;
 * SetFloat and GetFloat reach volumes through those names. Gain is worked out up the parent chain
 * on each call, so a changed parent is heard in its children without any update step. The mixer
 * owns the groups through unique_ptr, which keeps the raw parent and exposed pointers valid while
 * the list grows.
 */
#include "engine/audio/AudioMixer.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Mathf.h"

namespace kravix {
namespace {

using Json = nlohmann::ordered_json;

constexpr float kSilentDb = -80.0f;
constexpr float kLoudestDb = 20.0f;

}  // namespace

// Each 20 dB is a factor of ten: -20 gives 0.1, 0 gives 1 and 20 gives 10, the cap. The test is
// written negated so that NaN also ends up silent.
float DecibelsToGain(float decibels) {
    if (!(decibels > kSilentDb)) return 0.0f;
    return std::pow(10.0f, Mathf::Min(decibels, kLoudestDb) / 20.0f);
}

std::string AudioMixerGroup::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

// Multiplies up to the top group, whose parent is null. A group at -20 dB under a parent at -20 dB
// gives 0.1 * 0.1 = 0.01, and a silent parent silences what is below it.
float AudioMixerGroup::gain() const {
    return DecibelsToGain(volume_) * (parent_ ? parent_->gain() : 1.0f);
}

AudioMixerGroup* AudioMixer::Group(std::string_view name) {
    for (auto& g : groups_)
        if (g->name_ == name) return g.get();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    for (Exposed& e : exposed_) {
        if (e.name != parameter) continue;
        // NaN has no place in the range, so it is stored as the silent end.
        e.group->volume_ =
            std::isnan(decibels) ? kSilentDb : Mathf::Clamp(decibels, kSilentDb, kLoudestDb);
        return true;
    }
    return false;
}

// Leaves `decibels` untouched when the name is unknown.
bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    for (const Exposed& e : exposed_) {
        if (e.name != parameter) continue;
        decibels = e.group->volume_;
        return true;
    }
    return false;
}

// Matches against the whole path, so "Effects" also brings in the groups below Effects. Parents
// come before their children because Parse stored them so.
std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(
    std::string_view subPath) {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    // Needs a mixer already held by a shared_ptr, as Parse makes it; otherwise this throws.
    const std::shared_ptr<AudioMixer> self = shared_from_this();
    for (auto& g : groups_)
        if (g->path().find(subPath) != std::string::npos)
            out.emplace_back(self, g.get());  // shares the mixer's ownership
    return out;
}

std::shared_ptr<AudioMixer> AudioMixer::Parse(const nlohmann::ordered_json& doc,
                                              std::string& error) {
    if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() ||
        doc["groups"].empty()) {
        error = "a mixer needs groups";
        return nullptr;
    }
    auto m = std::make_shared<AudioMixer>();
    m->name_ = doc.value("name", std::string{});
    for (const auto& g : doc["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
            error = "every mixer group needs a name";
            return nullptr;
        }
        auto group = std::make_unique<AudioMixerGroup>();
        group->name_ = g["name"].get<std::string>();
        // Names are unique across the whole tree, not just under one parent, because parents and
        // exposed parameters refer to a group by its bare name.
        if (m->Group(group->name_)) {
            error = "mixer group " + group->name_ + " is defined twice";
            return nullptr;
        }
        // Without a volume the group sits at 0 dB, a gain of 1.
        const Json volume = g.value("volume", Json(0.0));
        if (!volume.is_number()) {
            error = "mixer group " + group->name_ + ": volume is decibels";
            return nullptr;
        }
        group->volume_ = Mathf::Clamp(volume.get<float>(), kSilentDb, kLoudestDb);
        if (g.contains("parent")) {
            // Parents come first, so the tree cannot loop.
            const Json& p = g["parent"];
            // The group is not in the list yet, so naming itself as parent finds nothing and is
            // refused. The same goes for a parent on the first group.
            group->parent_ = p.is_string() ? m->Group(p.get<std::string>()) : nullptr;
            if (!group->parent_) {
                error = "mixer group " + group->name_ + ": its parent must come before it";
                return nullptr;
            }
        } else if (!m->groups_.empty()) {
            error = "mixer group " + group->name_ + " needs a parent; only the first is the top";
            return nullptr;
        }
        m->groups_.push_back(std::move(group));
    }
    // The list is optional; without it no volume can be set by name.
    const Json exposed = doc.value("exposed", Json::array());
    if (!exposed.is_array()) {
        error = "exposed parameters must be a list";
        return nullptr;
    }
    for (const auto& e : exposed) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            !e.contains("group") || !e["group"].is_string()) {
            error = "every exposed parameter names itself and its group";
            return nullptr;
        }
        AudioMixerGroup* group = m->Group(e["group"].get<std::string>());
        if (!group) {
            error = "exposed parameter " + e["name"].get<std::string>() + ": unknown group";
            return nullptr;
        }
        m->exposed_.push_back({e["name"].get<std::string>(), group});
    }
    return m;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view path) {
    // Registers the loader on the first call only, ahead of the request that depends on it.
    static const bool registered = [] {
        Resources::RegisterLoader<AudioMixer>(
            [](std::string_view p) -> std::shared_ptr<AudioMixer> {
                auto json = Resources::Load<JsonAsset>(p);
                if (!json) return nullptr;
                std::string error;
                auto mixer = Parse(json->data, error);
                if (!mixer) Log::Error("mixer " + std::string(p) + ": " + error);
                return mixer;
            });
        return true;
    }();
    (void)registered;
    return Resources::Load<AudioMixer>(path);
}

}  // namespace kravix
