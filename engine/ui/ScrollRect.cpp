/*
 * Moves the content rectangle in answer to drags, the wheel and its own momentum, and tells
 * listeners when the position or the boxes change. UpdateBounds measures the view and the content
 * in the view's space; CalculateOffset works from those two boxes, so they have to be fresh before
 * it is called. Drag and wheel handlers place the content at once, while LateUpdate springs it
 * back, lets it glide, samples the drag speed for a later flick and raises onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Layout.h"

namespace kravix {
namespace {

float Get(const Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}
float& At(Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}

// Eases an overshoot so that it grows ever more slowly and stays below the view's size: 100 past
// the edge of a 100 view gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(over);
}

}  // namespace

RectTransform* ScrollRect::View() {
    return viewport ? viewport.get() : RectTransform::Of(gameObject());
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = View();
    viewBounds_ = view->rect();
    RectTransform* c = content.get();
    if (!c) {
        contentBounds_ = {};
        return;
    }
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& w : corners) {
        const Vector3 p = view->transform()->InverseTransformPoint(w);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Content smaller than the view counts as the view's size, grown around its pivot.
    const float dx = viewBounds_.width - (x1 - x0), dy = viewBounds_.height - (y1 - y0);
    // With content 60 wide in a 100 wide view and pivot.x 0, dx is 40 and all of it goes to the
    // right; the box then has no room to scroll.
    if (dx > 0) {
        x0 -= dx * c->pivot.x;
        x1 += dx * (1.0f - c->pivot.x);
    }
    if (dy > 0) {
        y0 -= dy * c->pivot.y;
        y1 += dy * (1.0f - c->pivot.y);
    }
    contentBounds_ = {x0, y0, x1 - x0, y1 - y0};
}

// The shift that closes the gap left in the view once the content has moved by `delta`. With the
// view at 0..100 and the content at 0..200, a delta of 30 opens a gap at the left, so minOffset is
// -30 and becomes offset.x.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 lo = contentBounds_.min() + delta, hi = contentBounds_.max() + delta;
    const Vector2 vlo = viewBounds_.min(), vhi = viewBounds_.max();
    if (horizontal) {
        const float minOffset = vlo.x - lo.x, maxOffset = vhi.x - hi.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float minOffset = vlo.y - lo.y, maxOffset = vhi.y - hi.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) {
        c->SetAnchoredPosition(p);
        UpdateBounds();
    }
}

Vector2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        const float content = Get(contentBounds_.size(), a), view = Get(viewBounds_.size(), a);
        const float cmin = Get(contentBounds_.min(), a), vmin = Get(viewBounds_.min(), a);
        // A content box from -50 to 250 over a view from 0 to 100 gives 50 / 200 = 0.25. Content
        // that fits leaves nothing to divide by, so it reports just 0 or 1.
        At(out, a) =
            content <= view ? (vmin > cmin ? 1.0f : 0.0f) : (vmin - cmin) / (content - view);
    }
    return out;
}

void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const float hidden = Get(contentBounds_.size(), axis) - Get(viewBounds_.size(), axis);
    // The inverse of normalizedPosition: v = 0.25 with 200 hidden puts the content's start 50
    // before the view's.
    const float wantedMin = Get(viewBounds_.min(), axis) - v * hidden;
    Vector2 p = c->anchoredPosition();
    const float moved = wantedMin - Get(contentBounds_.min(), axis);
    if (std::fabs(moved) <= 0.01f) return;
    At(p, axis) += moved;
    c->SetAnchoredPosition(p);
    UpdateBounds();
    velocity = Vector2::zero();
}

void ScrollRect::SetNormalizedPosition(const Vector2& p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !content) return;
    UpdateBounds();
    View()->ScreenPointToLocal(e.position, pointerStart_);
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 local;
    if (!View()->ScreenPointToLocal(e.position, local)) return;
    UpdateBounds();
    // Measured from the drag's start rather than the last event, so corrections made on the way do
    // not add up.
    Vector2 p = contentStart_ + (local - pointerStart_);
    const Vector2 offset = CalculateOffset(p - content->anchoredPosition());
    p += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0.0f) p.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0.0f) p.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentPosition(p);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y = -delta.y;
    // With one axis enabled the stronger wheel direction drives it, so a plain vertical wheel also
    // scrolls a horizontal list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 p = content->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        p += CalculateOffset(p - content->anchoredPosition());
    SetContentPosition(p);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime;
    Vector2 offset = CalculateOffset(Vector2::zero());
    if (!dragging_ && dt > 0.0f && (offset != Vector2::zero() || velocity != Vector2::zero())) {
        Vector2 p = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            float& v = At(velocity, a);
            if (movementType == MovementType::Elastic && Get(offset, a) != 0.0f) {
                const float now = Get(p, a);
                At(p, a) = Mathf::SmoothDamp(now, now + Get(offset, a), v, elasticity, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
            } else if (inertia) {
                // Raising the rate to dt makes the slowing independent of the frame rate: at
                // 0.135, 13.5% of the speed is left after one second.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                At(p, a) += v * dt;
            } else {
                v = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) p += CalculateOffset(p - c->anchoredPosition());
        SetContentPosition(p);
    }
    if (dragging_ && inertia && dt > 0.0f) {
        // prevPosition_ still holds the position of the last check here, so this has to run before
        // it is updated below. The blend evens out single jerky frames: at dt 0.02 a fifth of the
        // new speed is taken in.
        const Vector2 moved = (c->anchoredPosition() - prevPosition_) / dt;
        velocity = Vector2::Lerp(velocity, moved, dt * 10.0f);
    }
    const Vector2 now = c->anchoredPosition();
    if (!(viewBounds_ == prevView_) || !(contentBounds_ == prevContent_) || now != prevPosition_) {
        // Stored before the listeners run, so a move made by one of them is noticed in the next
        // LateUpdate.
        prevView_ = viewBounds_;
        prevContent_ = contentBounds_;
        prevPosition_ = now;
        onValueChanged.Invoke(normalizedPosition());
    }
}

}  // namespace kravix
