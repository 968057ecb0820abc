#pragma once
// The control layout record: where each movable match control sits and how big it is, plus the
// three layout switches and the sound volume. One shared record for the whole run, authored in
// "ui/UISettings"; the settings screen keeps it in the settings file, the layout editor changes
// it, and the match applies it to the controls when a match scene starts.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Vector2.h"
#include "game/profile/DataFile.h"

namespace kravix {

class RectTransform;

struct UISettings {
    IntPair fire1Pos;
    float fire1Size = 1;
    IntPair fire2Pos;
    float fire2Size = 1;
    bool fire2Static = false;
    IntPair reloadPos;
    float reloadSize = 1;
    IntPair pivotPos;
    float pivotSize = 1;
    IntPair aimPos;
    float aimSize = 1;
    IntPair jumpPos;
    float jumpSize = 1;
    IntPair crouchPos;
    float crouchSize = 1;
    bool jump2Enabled = false;
    bool fire1Enabled = false;
    IntPair jump2Pos;
    float jump2Size = 1;
    IntPair bombDropPos;
    float bombDropSize = 1;
    IntPair bombSetupPos;
    float bombSetupSize = 1;
    IntPair switchViewpPos;
    float switchViewSize = 1;
    int32_t audioVolume = 0;

    bool operator==(const UISettings&) const = default;

    // The record of the run: the authored asset, or the defaults above (logged) without one.
    static std::shared_ptr<UISettings> Shared();
    // Members absent from the document keep the defaults; null with the reason in `error` for a
    // member of the wrong type.
    static std::shared_ptr<UISettings> Parse(const nlohmann::ordered_json& doc, std::string& error);
};

inline constexpr std::string_view kUISettingsPath = "ui/UISettings";

// The movable controls. A control's position is its anchored position with both anchors at
// `anchor` of the screen (the left or right bottom corner), so the editor's previews and the
// match controls agree.
enum class LayoutControl {
    fire1,  // second fire button
    fire2,  // main fire button
    reload,
    pivot,
    aim,
    jump,
    jump2,
    crouch,
    bombDrop,
    bombSetup,
    switchView,
};

struct LayoutSlot {
    LayoutControl control;
    // JSON member names of the position and the size.
    const char* posKey;
    const char* sizeKey;
    IntPair UISettings::*pos;
    float UISettings::*size;
    Vector2 anchor;
};

// Every movable control, in the order above.
std::span<const LayoutSlot> LayoutSlots();
const LayoutSlot& SlotOf(LayoutControl control);

// Puts the rectangle's anchors where the layout measures the control from; its position is then
// that of its pivot (the centre) from there.
void AnchorForLayout(RectTransform* rt, LayoutControl control);
// Anchored position of a stored position.
inline Vector2 ToAnchored(IntPair p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}
// A stored position of an anchored one, each coordinate truncated towards zero.
IntPair FromAnchored(Vector2 p);
// Size factor × base size, each dimension of the base truncated to an integer first.
Vector2 ScaledSize(Vector2 base, float factor);

}  // namespace kravix
