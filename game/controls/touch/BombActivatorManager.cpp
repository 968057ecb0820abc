/*
 * Records a held press as two one-way flags, so a quick tap can leave both click and endClick set
 * until EndClick clears them, while isClick follows the finger. StClick, Tick and EndClick are the
 * timer's start, step and finish, called from outside.
 */
#include "game/controls/touch/BombActivatorManager.h"

#include "engine/core/GameObject.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/playerRotating.h"

namespace kravix {

void BombActivatorManager::OnPointerDown(PointerEventData& e) {
    if (IgnoredPointer(e)) return;
    click = true;
    isClick = true;
    SetLit(img.get());
    if (rotate) rotate->OnPointerDown(e);
}

void BombActivatorManager::OnPointerUp(PointerEventData& e) {
    if (IgnoredPointer(e)) return;
    endClick = true;
    isClick = false;
    SetDimmed(img.get());
    if (rotate) rotate->OnPointerUp(e);
}

void BombActivatorManager::Activate() {
    Show(gameObject(), true);
}

void BombActivatorManager::Deactivate() {
    Show(gameObject(), false);
}

// An index without an icon keeps the old sprite.
void BombActivatorManager::ChangeSprite(int s) {
    if (img && s >= 0 && s < static_cast<int>(icons.size())) img->sprite = icons[s];
}

void BombActivatorManager::StClick(float t) {
    act = true;
    rT = t;
    currentAmount = 0.0f;
}

void BombActivatorManager::EndClick() {
    act = false;
    click = false;
    endClick = false;
    SetDimmed(img.get());
}

}  // namespace kravix
