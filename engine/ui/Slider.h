#pragma once
// A value between minValue and maxValue chosen by pressing or dragging along the slider. The fill
// rectangle stretches from the start to the value and the handle sits at the value, both inside
// their parent (the track).
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kravix {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float value() const { return Clamp(value_); }
    // Clamped (and rounded with wholeNumbers); listeners hear it when it changes.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

    void OnEnable() override;
    void UpdateVisuals();

  private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void FollowPointer(const PointerEventData& e);
    RectTransform* Track();
    int axis() const;
    bool reversed() const;

    float value_ = 0.0f;
    Vector2 offset_;
};

}  // namespace kravix
