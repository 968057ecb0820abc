/*
 * Shows a button's pressed and released looks by swapping icon sprite and text colour; a missing
 * icon or text is skipped.
 */
#include "game/match/scenes/UIButton.h"

namespace kravix {

void UIButton::OnPointerDown(PointerEventData&) {
    if (butIcon) butIcon->sprite = iconSprite[0];
    if (butText) butText->color = Color::white();
}

void UIButton::OnPointerUp(PointerEventData&) {
    if (butIcon) butIcon->sprite = iconSprite[1];
    if (butText) butText->color = Color(kReleasedText);
}

}  // namespace kravix
