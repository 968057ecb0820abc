/*
 * Turns a layout record into anchors, positions, sizes and visibility of the match controls. Both
 * entry points load the settings first, give up without a record, treat the main fire button in
 * their own way, then hand the remaining controls to one shared routine whose flag says whether
 * sizes apply. The lookups and the changes accept null, so a control the scene lacks is passed
 * over.
 */
#include "game/controls/layout/SetButtonSettings.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/layout/UISettings.h"
#include "game/controls/settings/Settinhs.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/BombActivatorManager.h"
#include "game/controls/touch/SimpleButtons.h"

namespace kravix {
namespace {

RectTransform* RectOf(GameObject* go) {
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

RectTransform* RectOf(Component* c) {
    return c ? RectOf(c->gameObject()) : nullptr;
}

void Resize(RectTransform* rt, float factor) {
    if (!rt) return;
    // The factor works on the current size, not on a remembered one, so a second run on the same
    // control scales it again: 120 wide at 1.5 becomes 180, then 270.
    const Vector2 size = ScaledSize(rt->size(), factor);
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}

void Move(RectTransform* rt, LayoutControl control, IntPair pos) {
    if (!rt) return;
    // Re-anchoring a stretched control would change its size: the scene size is kept.
    const Vector2 size = rt->size();
    AnchorForLayout(rt, control);
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
    // Set last, because an anchored position is measured from the anchors changed above.
    rt->SetAnchoredPosition(ToAnchored(pos));
}

void Apply(RectTransform* rt, LayoutControl control, const UISettings& r, bool sizes) {
    const LayoutSlot& slot = SlotOf(control);
    // Moving restores the size it found, so the resize after it still scales the scene size.
    Move(rt, control, r.*slot.pos);
    if (sizes) Resize(rt, r.*slot.size);
}

// Everything but the main fire button, which each form places its own way.
void ApplyRest(const UISettings& r, const LayoutControls& c, bool sizes) {
    // A disabled button is not touched at all: nothing here hides it, it keeps the active state
    // the scene gave it.
    if (c.fire1 && r.fire1Enabled) {
        Apply(RectOf(c.fire1), LayoutControl::fire1, r, sizes);
        c.fire1->isActive = true;
        c.fire1->gameObject()->SetActive(true);
    }
    if (c.jump2 && r.jump2Enabled) {
        Apply(RectOf(c.jump2), LayoutControl::jump2, r, sizes);
        c.jump2->gameObject()->SetActive(true);
        c.jump2->isEnabled = true;
    }
    Apply(RectOf(c.aim), LayoutControl::aim, r, sizes);
    if (c.reload) {
        Transform* group = c.reload->transform()->parent();
        // A reload button without a parent gives a null rectangle, which both steps skip.
        Apply(group ? RectOf(group->gameObject()) : nullptr, LayoutControl::reload, r, sizes);
    }
    Apply(RectOf(c.sit), LayoutControl::crouch, r, sizes);
    Apply(RectOf(c.jump), LayoutControl::jump, r, sizes);
    Apply(RectOf(c.pivot), LayoutControl::pivot, r, sizes);
    Apply(RectOf(c.switchView), LayoutControl::switchView, r, sizes);
    Apply(RectOf(c.dropBut), LayoutControl::bombDrop, r, sizes);
    Apply(RectOf(c.bombActivateBut), LayoutControl::bombSetup, r, sizes);
}

}  // namespace

void SetButtonSettings(Settinhs& settingBut, const LayoutControls& c) {
    settingBut.LoadData();
    if (!settingBut.UIValues) return;
    const UISettings& r = *settingBut.UIValues;
    if (c.fire) {
        // The size applies to a floating button too; only a static one is also moved and activated
        // here.
        Resize(RectOf(c.fire), r.fire2Size);
        if (r.fire2Static) {
            Move(RectOf(c.fire), LayoutControl::fire2, r.fire2Pos);
            c.fire->isStatic = true;
            c.fire->gameObject()->SetActive(true);
        }
    }
    ApplyRest(r, c, true);
}

void SetButtonPositions(Settinhs& settingBut, const LayoutControls& c) {
    settingBut.LoadData();
    if (!settingBut.UIValues) return;
    const UISettings& r = *settingBut.UIValues;
    if (c.fire) {
        Move(RectOf(c.fire), LayoutControl::fire2, r.fire2Pos);
        c.fire->isStatic = true;
        c.fire->isRight = false;
        c.fire->gameObject()->SetActive(true);
    }
    ApplyRest(r, c, false);
}

}  // namespace kravix
