/*
 * Moves two strips left by the same step each frame, so they stay one width apart; Start measures
 * that width and sets the second strip beside the first.
 */
#include "game/menus/skyMove.h"

#include "engine/core/Time.h"

namespace kravix {
namespace {

void Step(RectTransform& strip, float dx, float vR) {
    Vector2 p = strip.anchoredPosition();
    p.x -= dx;
    // Jumps two widths rather than to a fixed spot, which keeps the overshoot: with vR = 1000,
    // -1003 becomes 997, right behind the other strip at -3.
    if (p.x <= -vR) p.x += 2.0f * vR;
    strip.SetAnchoredPosition(p);
}

}  // namespace

void skyMove::Start() {
    RectTransform* a = Pos.get();
    RectTransform* b = Pos2.get();
    if (!a || !b) return;
    vR = a->sizeDelta.x;
    b->SetAnchoredPosition({a->anchoredPosition().x + vR, a->anchoredPosition().y});
}

void skyMove::Update() {
    RectTransform* a = Pos.get();
    RectTransform* b = Pos2.get();
    if (!a || !b || vR <= 0.0f) return;
    const float dx = kSpeed * Time::deltaTime;
    Step(*a, dx, vR);
    Step(*b, dx, vR);
}

}  // namespace kravix
