/*
 * Turns a finger position or a key direction into the stick's input. Follow converts the screen
 * point to ring radii, SetInput takes a vector as it is, and both end in Apply, which limits it,
 * stores input_ and moves the handle.
 */
#include "game/controls/touch/Joystick.h"

#include "engine/core/GameObject.h"

namespace kravix {

float Joystick::Horizontal() const {
    return snapX ? Snap(input_.x, true) : input_.x;
}

float Joystick::Vertical() const {
    return snapY ? Snap(input_.y, false) : input_.y;
}

float Joystick::Snap(float value, bool horizontal) const {
    if (value == 0.0f) return 0.0f;
    if (axisOptions == AxisOptions::Both) {
        // The angle runs from 0 (up) to 180 (down), so each axis is dropped within 22.5 degrees of
        // the other. Input (0.3, 0.9) lies about 18 degrees from up: horizontal snaps to 0,
        // vertical to 1.
        const float angle = Vector2::Angle(input_, Vector2::up());
        if (horizontal) {
            if (angle < 22.5f || angle > 157.5f) return 0.0f;
        } else if (angle > 67.5f && angle < 112.5f) {
            return 0.0f;
        }
    }
    return value > 0.0f ? 1.0f : -1.0f;
}

void Joystick::Follow(const Vector2& screen) {
    RectTransform* ring = background.get();
    if (!ring) return;
    Vector2 local;
    // A point that cannot be converted leaves the previous input standing.
    if (!ring->ScreenPointToLocal(screen, local)) return;
    const Vector2 radius = ring->size() * 0.5f;
    if (radius.x <= 0.0f || radius.y <= 0.0f) return;
    Apply({local.x / radius.x, local.y / radius.y});
}

void Joystick::SetInput(const Vector2& v) {
    Apply(v);
}

void Joystick::Apply(Vector2 v) {
    // The unused axis goes before the length is measured, or it would shrink the other: (0.6, 5)
    // limited to horizontal stays 0.6.
    if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;
    const float length = v.magnitude();
    if (length <= deadZone)
        v = Vector2::zero();
    else if (length > 1.0f)
        v = v / length;
    input_ = v;
    if (RectTransform* h = handle.get()) {
        const Vector2 radius = background ? background->size() * 0.5f : Vector2::zero();
        h->SetAnchoredPosition({v.x * radius.x * handleRange, v.y * radius.y * handleRange});
    }
}

void Joystick::OnPointerUp(PointerEventData&) {
    input_ = Vector2::zero();
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition(Vector2::zero());
}

Vector2 Joystick::ScreenPointToAnchoredPosition(RectTransform* child, const Vector2& screen) {
    RectTransform* area = RectTransform::Of(gameObject());
    Vector2 local;
    if (!child || !area->ScreenPointToLocal(screen, local)) return Vector2::zero();
    // The anchored position is measured from the child's anchor point in this rectangle.
    const Rect r = area->rect();
    // In a rectangle from -200 to 200, a child anchored at 0 has its anchor at -200, so local 50
    // becomes 250.
    const Vector2 anchor{r.x + child->anchorMin.x * r.width, r.y + child->anchorMin.y * r.height};
    return local - anchor;
}

}  // namespace kravix
