/*
 * Counts the pointers over and pressed on a widget, and tints its target graphic from those counts
 * and from whether it may be used; the handlers change a count and then call UpdateVisual, and
 * Button adds the click.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace kravix {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UpdateVisual();
}

void Selectable::OnDisable() {
    // Cleared so that the widget does not come back pressed or highlighted.
    pointersDown_ = pointersInside_ = 0;
    if (Graphic* g = targetGraphic.get()) g->tint = Color::white();
}

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    if (!value) pointersDown_ = 0;
    UpdateVisual();
}

bool Selectable::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        const auto* g = t->gameObject()->GetComponent<CanvasGroup>();
        if (g && g->enabled()) {
            if (!g->interactable) return false;
            // This group's own flag has been tested by now; only the groups above it are skipped.
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

void Selectable::UpdateVisual() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    // The order is the priority: disabled wins over pressed, and pressed over highlighted.
    if (!IsInteractable())
        g->tint = colors.disabledColor;
    else if (IsPressed())
        g->tint = colors.pressedColor;
    else if (IsHighlighted())
        g->tint = colors.highlightedColor;
    else
        g->tint = colors.normalColor;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    ++pointersDown_;
    UpdateVisual();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // A press made while not interactable was not counted, so its release must not take the count
    // below zero.
    if (pointersDown_ > 0) --pointersDown_;
    UpdateVisual();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++pointersInside_;
    UpdateVisual();
}

void Selectable::OnPointerExit(PointerEventData&) {
    if (pointersInside_ > 0) --pointersInside_;
    UpdateVisual();
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace kravix
