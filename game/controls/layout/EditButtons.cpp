/*
 * Copies layout values from the shared record into the preview images, lets the player change them
 * there, and copies them back on request. Activate fills the previews, ButClick picks the one that
 * the slider then scales through ValueChange, and SavePositions reads the results. Positions live
 * in each preview's rectangle, while the size factor lives in its DragButton, so every resize has
 * to update that number too. Activate must run before SavePositions, or the record would receive
 * values that never came from it.
 */
#include "game/controls/layout/EditButtons.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/controls/touch/ControlLook.h"

namespace kravix {
namespace {

const Color kSelected = Color::white();
const Color kUnselected(1.0f, 1.0f, 1.0f, kUnselectedAlpha);

// Null in gives null out, here and in ImageOf, so callers can pass an unassigned preview or an
// empty selection and test only the result.
DragButton* DragOf(Image* preview) {
    return preview ? preview->gameObject()->GetComponent<DragButton>() : nullptr;
}

Image* ImageOf(DragButton* but) {
    return but ? but->gameObject()->GetComponent<Image>() : nullptr;
}

// The preview's size is the factor times its sprite's native size.
void Resize(Image* preview, float factor) {
    // Without a sprite there is no native size to scale, so the rectangle stays as it is. A 100 by
    // 100 sprite with factor 1.5 becomes 150 by 150.
    if (!preview || !preview->sprite) return;
    const Vector2 size = ScaledSize(preview->sprite->nativeSize(), factor);
    RectTransform* rt = preview->rectTransform();
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}

void Place(Image* preview, IntPair pos, float factor) {
    if (!preview) return;
    preview->rectTransform()->SetAnchoredPosition(ToAnchored(pos));
    Resize(preview, factor);
    // Store takes the factor from the DragButton and not from the rectangle, so it is recorded
    // here even if Resize had no sprite to work with.
    if (DragButton* drag = DragOf(preview)) drag->size = factor;
}

// The preview's position and size factor into the record.
void Store(Image* preview, IntPair* pos, float& size) {
    if (!preview) return;
    // A null pos means that only the size is to be saved. FromAnchored reverses the ToAnchored
    // conversion made in Place.
    if (pos) *pos = FromAnchored(preview->rectTransform()->anchoredPosition());
    if (DragButton* drag = DragOf(preview)) size = drag->size;
}

}  // namespace

// A control without a case here yields null, which Place skips silently, so a new control needs
// its own case as well as an entry in Activate's list.
Ref<Image> EditButtons::Preview(LayoutControl control) const {
    switch (control) {
        case LayoutControl::fire1:
            return fire1;
        case LayoutControl::fire2:
            return fire2;
        case LayoutControl::reload:
            return reload;
        case LayoutControl::pivot:
            return pivot;
        case LayoutControl::aim:
            return aim;
        case LayoutControl::jump:
            return jump;
        case LayoutControl::jump2:
            return jump2;
        case LayoutControl::crouch:
            return crouch;
        case LayoutControl::bombDrop:
            return bombDrop;
        case LayoutControl::bombSetup:
            return bombSetup;
        case LayoutControl::switchView:
            return viewBut;
    }
    return nullptr;
}

void EditButtons::ShowSliderGroup(bool on) {
    if (!slideSize) return;
    Transform* group = slideSize->transform()->parent();
    // Hiding the parent takes the value text away with the slider; a slider without a parent is
    // switched on its own.
    Show(group ? group->gameObject() : slideSize->gameObject(), on);
}

void EditButtons::Activate() {
    if (!UIValues) return;
    UISettings& r = *UIValues;
    // Controls without an enabled flag share this loop. The slot holds pointers to members, so
    // r.*slot.pos reads that control's own field in the record.
    for (LayoutControl c :
         {LayoutControl::reload, LayoutControl::pivot, LayoutControl::aim, LayoutControl::jump,
          LayoutControl::crouch, LayoutControl::bombDrop, LayoutControl::bombSetup,
          LayoutControl::switchView, LayoutControl::fire2}) {
        const LayoutSlot& slot = SlotOf(c);
        Place(Preview(c), r.*slot.pos, r.*slot.size);
    }
    // A disabled extra button keeps its stored place for the next time it is enabled.
    auto placeOptional = [&](Image* preview, bool enabled, IntPair pos, float size) {
        if (!preview) return;
        Show(preview->gameObject(), enabled);
        if (enabled) Place(preview, pos, size);
        // The size is copied even for a hidden button because SavePositions stores it regardless
        // of the flag. Otherwise the DragButton's default of 1.0 would overwrite, say, a stored
        // 1.4.
        if (DragButton* drag = DragOf(preview)) drag->size = size;
    };
    placeOptional(jump2, r.jump2Enabled, r.jump2Pos, r.jump2Size);
    placeOptional(fire1, r.fire1Enabled, r.fire1Pos, r.fire1Size);
    if (activObj) {
        if (Image* img = ImageOf(activObj)) img->color = kUnselected;
        ShowSliderGroup(false);
    }
}

void EditButtons::ButClick(DragButton* but) {
    if (!but) return;
    // The old selection is dimmed before the new one is lit, so pressing the selected preview
    // again leaves it lit.
    if (Image* previous = ImageOf(activObj)) previous->color = kUnselected;
    activObj = but;
    if (Image* img = ImageOf(but)) img->color = kSelected;
    ShowSliderGroup(true);
    if (slideSize) {
        // Set without notifying, so the listener does not fire while the slider is being loaded.
        // The explicit ValueChange below then applies whatever value the slider actually holds; it
        // works on activObj, which therefore has to be set by now.
        slideSize->SetValueWithoutNotify(but->size);
        if (sizeText) sizeText->SetText(FormatNumber(slideSize->value()));
        ValueChange();
    }
}

void EditButtons::ValueChange() {
    if (!activObj || !slideSize) return;
    const float value = slideSize->value();
    Resize(ImageOf(activObj), value);
    if (sizeText) sizeText->SetText(FormatNumber(value));
    activObj->size = value;
}

void EditButtons::SavePositions() {
    if (!UIValues) return;
    UISettings& r = *UIValues;
    Store(fire1, &r.fire1Pos, r.fire1Size);
    Store(reload, &r.reloadPos, r.reloadSize);
    Store(pivot, &r.pivotPos, r.pivotSize);
    Store(aim, &r.aimPos, r.aimSize);
    Store(jump, &r.jumpPos, r.jumpSize);
    Store(crouch, &r.crouchPos, r.crouchSize);
    // A floating main fire button keeps the static place it had, for when it is static again.
    Store(fire2, r.fire2Static ? &r.fire2Pos : nullptr, r.fire2Size);
    // Activate does not place a hidden second jump button, so its preview's position means nothing
    // and the record keeps the old one.
    Store(jump2, r.jump2Enabled ? &r.jump2Pos : nullptr, r.jump2Size);
    Store(bombDrop, &r.bombDropPos, r.bombDropSize);
    Store(bombSetup, &r.bombSetupPos, r.bombSetupSize);
    Store(viewBut, &r.switchViewpPos, r.switchViewSize);
}

}  // namespace kravix
