#pragma once
// An on-screen stick: a ring with a handle that follows the finger. The input is the finger's
// offset from the ring's centre in ring radii, limited to the chosen axes, zero inside the dead
// zone and at most 1 long; the handle sits at input x radius x handle range.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"

namespace kravix {

enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick : public MonoBehaviour,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler {
  public:
    float handleRange = 1.0f;
    float deadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    // Each in [-1, 1]; with a snap flag, 0 or the sign.
    float Horizontal() const;
    float Vertical() const;
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    const Vector2& input() const { return input_; }

    void OnPointerDown(PointerEventData& e) override { OnDrag(e); }
    void OnDrag(PointerEventData& e) override { Follow(e.position); }
    void OnPointerUp(PointerEventData& e) override;
    // The stick follows from the first pixel, not after the drag threshold.
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

  protected:
    void Follow(const Vector2& screen);
    // The input from somewhere other than a finger (keys); the same limits apply.
    void SetInput(const Vector2& v);
    // A screen point as the anchored position of `child`, a rectangle inside this one.
    Vector2 ScreenPointToAnchoredPosition(RectTransform* child, const Vector2& screen);

  private:
    void Apply(Vector2 v);
    float Snap(float value, bool horizontal) const;
    Vector2 input_;
};

}  // namespace kravix
