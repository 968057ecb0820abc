/*
 * Eases the crosshair's opening towards a shared target while that target sinks back to the
 * resting spread, and pins an object to a world point.
 */
#include "game/controls/hud/Crosshair.h"

#include "engine/core/GameObject.h"

namespace kravix {

void Crosshair::Tick(float delta) {
    if (!targetSpread || !defaultSpread) return;
    // At 60 ticks a second t is 0.5, so half of the remaining gap closes per tick.
    t = spreadSpeed * delta;
    curSpread = Mathf::Lerp(curSpread, targetSpread->value, t);
    for (const Parts& p : parts)
        if (RectTransform* r = p.trans.get()) r->SetAnchoredPosition(p.pos * curSpread);
    targetSpread->value = Mathf::Lerp(targetSpread->value, defaultSpread->value, t);
}

void Crosshair::AddSpread(float v) {
    if (targetSpread) targetSpread->value = v;
}

void CrosshairPosition::SetPosition(const Vector3& pos) {
    if (!cam) cam = Camera::main();
    const Camera* c = cam.get();
    if (!c) return;
    const Vector3 screen = c->WorldToScreenPoint(pos);
    transform()->SetPosition({screen.x, screen.y, 0.0f});
}

}  // namespace kravix
