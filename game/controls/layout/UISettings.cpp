/*
 * Keeps the table that ties each movable control to its JSON names, record members and anchor
 * corner, and reads and shares the layout record with its help. Parsing fills a fresh record and
 * hands it out only when every member was accepted, so callers get no half-read one. The shared
 * record is looked up among the registered resources first and loaded only when absent, so its
 * users hold one object and see each other's changes.
 */
#include "game/controls/layout/UISettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/io/JsonText.h"
#include "engine/ui/RectTransform.h"

namespace kravix {
namespace {

constexpr Vector2 kLeft{0.0f, 0.0f};
constexpr Vector2 kRight{1.0f, 0.0f};

// The rows must follow the order of LayoutControl, because SlotOf uses the enum value as the
// index: crouch is 7 and so must be the eighth row. A new control needs its row at the same place
// as its enumerator.
constexpr LayoutSlot kSlots[] = {
    {LayoutControl::fire1, "fire1Pos", "fire1Size", &UISettings::fire1Pos, &UISettings::fire1Size,
     kLeft},
    {LayoutControl::fire2, "fire2Pos", "fire2Size", &UISettings::fire2Pos, &UISettings::fire2Size,
     kRight},
    {LayoutControl::reload, "reloadPos", "reloadSize", &UISettings::reloadPos,
     &UISettings::reloadSize, kRight},
    {LayoutControl::pivot, "pivotPos", "pivotSize", &UISettings::pivotPos, &UISettings::pivotSize,
     kRight},
    {LayoutControl::aim, "aimPos", "aimSize", &UISettings::aimPos, &UISettings::aimSize, kRight},
    {LayoutControl::jump, "jumpPos", "jumpSize", &UISettings::jumpPos, &UISettings::jumpSize,
     kRight},
    {LayoutControl::jump2, "jump2Pos", "jump2Size", &UISettings::jump2Pos, &UISettings::jump2Size,
     kLeft},
    {LayoutControl::crouch, "crouchPos", "crouchSize", &UISettings::crouchPos,
     &UISettings::crouchSize, kRight},
    {LayoutControl::bombDrop, "bombDropPos", "bombDropSize", &UISettings::bombDropPos,
     &UISettings::bombDropSize, kRight},
    {LayoutControl::bombSetup, "bombSetupPos", "bombSetupSize", &UISettings::bombSetupPos,
     &UISettings::bombSetupSize, kRight},
    {LayoutControl::switchView, "switchViewpPos", "switchViewSize", &UISettings::switchViewpPos,
     &UISettings::switchViewSize, kRight},
};

bool ReadPos(const nlohmann::ordered_json& doc, const char* key, IntPair& out) {
    auto it = doc.find(key);
    // A missing key counts as success and leaves the default; a key that is present must hold an
    // object.
    if (it == doc.end()) return true;
    return it->is_object() && ReadMember(*it, "x", out.x) && ReadMember(*it, "y", out.y);
}

// NaN and infinities become 0. Other values lose their fraction, so -3.7 gives -3, and are clamped
// before the cast, since converting an out-of-range value to an integer is undefined. The limits
// are doubles because a float cannot hold the largest int32_t exactly.
int32_t Truncate(float v) {
    if (!std::isfinite(v)) return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(v)), lo, hi));
}

}  // namespace

std::span<const LayoutSlot> LayoutSlots() {
    return kSlots;
}

const LayoutSlot& SlotOf(LayoutControl control) {
    return kSlots[static_cast<size_t>(control)];
}

void AnchorForLayout(RectTransform* rt, LayoutControl control) {
    // Equal minimum and maximum anchors make a point, so the rectangle no longer stretches with
    // its parent.
    rt->anchorMin = rt->anchorMax = SlotOf(control).anchor;
}

IntPair FromAnchored(Vector2 p) {
    return {Truncate(p.x), Truncate(p.y)};
}

Vector2 ScaledSize(Vector2 base, float factor) {
    // Only the base is truncated, not the product: a width of 101.6 at 1.5 gives 101 × 1.5 =
    // 151.5.
    return {std::trunc(base.x) * factor, std::trunc(base.y) * factor};
}

std::shared_ptr<UISettings> UISettings::Parse(const nlohmann::ordered_json& doc,
                                              std::string& error) {
    if (!doc.is_object()) {
        error = "the layout is not a JSON object";
        return nullptr;
    }
    auto record = std::make_shared<UISettings>();
    bool ok = true;
    for (const LayoutSlot& slot : kSlots) {
        if (!ReadPos(doc, slot.posKey, (*record).*slot.pos) ||
            !ReadMember(doc, slot.sizeKey, (*record).*slot.size)) {
            error = std::string("bad ") + slot.posKey + " or " + slot.sizeKey;
            ok = false;
            break;
        }
    }
    // The leading test skips these reads after a bad slot, so the message naming that slot
    // survives.
    ok = ok && ReadMember(doc, "fire2Static", record->fire2Static) &&
         ReadMember(doc, "jump2Enabled", record->jump2Enabled) &&
         ReadMember(doc, "fire1Enabled", record->fire1Enabled) &&
         ReadMember(doc, "audioVolume", record->audioVolume);
    if (!ok) {
        // The text is filled in only while still empty, so a caller should pass an empty string.
        if (error.empty()) error = "a layout switch or the volume has the wrong type";
        return nullptr;
    }
    return record;
}

std::shared_ptr<UISettings> UISettings::Shared() {
    // A static local is initialised once, so the loader is registered on the first call only, and
    // before the load below that depends on it.
    static const bool registered = [] {
        Resources::RegisterLoader<UISettings>(
            [](std::string_view path) -> std::shared_ptr<UISettings> {
                auto asset = Resources::Load<JsonAsset>(path);
                if (!asset) return nullptr;
                std::string error;
                auto record = Parse(asset->data, error);
                if (!record) Log::Error(std::string(path) + ": " + error);
                return record;
            });
        return true;
    }();
    (void)registered;
    if (auto found = Resources::Find<UISettings>(kUISettingsPath)) return found;
    auto record = Resources::Load<UISettings>(kUISettingsPath);
    if (!record) record = std::make_shared<UISettings>();
    // The default record is registered as well, so after a failed load later calls find this same
    // object instead of trying the asset again.
    Resources::Register(std::string(kUISettingsPath), record);
    return record;
}

}  // namespace kravix
