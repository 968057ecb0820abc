/*
 * Turns a pointer position into a value in the range and shows that value by moving anchors or
 * filling an image. A press or drag goes through FollowPointer, which finds the fraction along the
 * track, then through SetNormalizedValue to Set, which clamps, updates the visuals and notifies.
 * The stored number is clamped again on each read, so value() keeps to limits that were changed
 * later.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace kravix {

int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft
               ? 0
               : 1;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::Clamp(float v) const {
    // The limits are sorted first, so minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? Mathf::Round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float nv = Clamp(v);
    if (nv == value()) {
        // If maxValue drops to 1 while value_ is 5, value() already reads 1; storing nv discards
        // the leftover 5 without an event.
        value_ = nv;
        return;
    }
    value_ = nv;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(nv);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

void Slider::SetNormalizedValue(float t) {
    SetValue(Mathf::Lerp(minValue, maxValue, t));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    const auto put = [a](Vector2& v, float x) { (a == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        auto* img = fill->gameObject()->GetComponent<Image>();
        if (img && img->type == ImageType::Filled) {
            img->fillAmount = n;
        } else {
            Vector2 lo = Vector2::zero(), hi = Vector2::one();
            // With n = 0.25 the fill spans 0..0.25 of the track, or 0.75..1 when reversed.
            put(lo, reversed() ? 1.0f - n : 0.0f);
            put(hi, reversed() ? 1.0f : n);
            fill->anchorMin = lo;
            fill->anchorMax = hi;
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        const float at = reversed() ? 1.0f - n : n;
        // Both anchors meet at one point along the axis, so the track's length does not stretch
        // the handle.
        put(lo, at);
        put(hi, at);
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

RectTransform* Slider::Track() {
    // The parent is used because the handle's and the fill's anchors are fractions of it.
    if (RectTransform* h = handleRect.get(); h && h->parentRect()) return h->parentRect();
    if (RectTransform* f = fillRect.get(); f && f->parentRect()) return f->parentRect();
    return RectTransform::Of(gameObject());
}

void Slider::FollowPointer(const PointerEventData& e) {
    RectTransform* track = Track();
    Vector2 local;
    if (!track->ScreenPointToLocal(e.position, local)) return;
    local -= offset_;
    const Rect r = track->rect();
    const float pos = axis() == 0 ? local.x : local.y;
    const float start = axis() == 0 ? r.x : r.y;
    const float length = axis() == 0 ? r.width : r.height;
    if (length <= 0.0f) return;
    // For a track from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    const float t = Mathf::Clamp01((pos - start) / length);
    SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(e);
    // Reset on each press, or the grab distance of an earlier drag would shift this jump.
    offset_ = Vector2::zero();
    // Grabbing the handle keeps it where it was grabbed; elsewhere the value jumps to the pointer.
    if (RectTransform* h = handleRect.get(); h && h->ContainsScreenPoint(e.position)) {
        Vector2 inHandle;
        if (h->ScreenPointToLocal(e.position, inHandle)) offset_ = inHandle - h->rect().center();
        return;
    }
    FollowPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e);
}

}  // namespace kravix
