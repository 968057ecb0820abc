#pragma once
// A scroll area: `content` moves inside `viewport` (this object's rectangle when none) by dragging
// or the mouse wheel, on the enabled axes. Clamped keeps the content covering the view; Elastic
// lets it overshoot and springs it back; with inertia it glides after a flick. The normalised
// position is 0..1 on each axis: 0 shows the content's left or bottom end, 1 its right or top.
#include "engine/math/Rect.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace kravix {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Vector2 velocity;
    UiEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
    void StopMovement() { velocity = Vector2::zero(); }

    void OnInitializePotentialDrag(PointerEventData&) override { velocity = Vector2::zero(); }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData&) override { dragging_ = false; }
    void OnScroll(PointerEventData& e) override;

    void LateUpdate() override;

  private:
    RectTransform* View();
    // The view's and the content's boxes in the view's space.
    void UpdateBounds();
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentPosition(Vector2 p);
    void SetNormalized(int axis, float v);

    Rect viewBounds_, contentBounds_;
    Vector2 pointerStart_, contentStart_, prevPosition_;
    Rect prevView_, prevContent_;
    bool dragging_ = false;
};

}  // namespace kravix
