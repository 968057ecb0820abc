#pragma once
// Named clips for UI and object animations (fades, pops, blinking warnings, box openings): keyed
// alpha, scale, position and colour, interpolated linearly and handed to a target's callbacks.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace kravix {

enum class UiProperty { Alpha, Scale, Position, Color };
inline constexpr int kUiPropertyCount = 4;

// What a clip animates; unset callbacks ignore their property.
struct ClipTarget {
    std::function<void(float)> alpha;
    std::function<void(const Vector3&)> scale;
    std::function<void(const Vector3&)> position;
    std::function<void(const Color&)> color;
};

struct UiKey {
    float time = 0.0f;
    std::array<float, 4> value{};
};

struct UiClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::array<std::vector<UiKey>, kUiPropertyCount> tracks;

    // Hands the values at `time` (clamped to the clip) to the target.
    void Sample(float time, const ClipTarget& target) const;
};

struct UiClipSet {
    std::vector<std::shared_ptr<const UiClip>> clips;

    std::shared_ptr<const UiClip> Find(std::string_view name) const;
    static std::shared_ptr<UiClipSet> Parse(const nlohmann::ordered_json& doc, std::string& error);
    // Through Resources, e.g. "anim/ui".
    static std::shared_ptr<UiClipSet> Load(std::string_view path);
};

}  // namespace kravix
