#pragma once
// A preview of a control in the layout editor: a press selects it in the editor above it, and
// dragging moves it under the pointer.
#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace kravix {

class DragButton : public Component, public IPointerDownHandler, public IDragHandler {
  public:
    // The preview's current size factor.
    float size = 1.0f;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
};

}  // namespace kravix
