#pragma once
// Turns the menu's soldier preview as the player drags across it.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"

namespace kravix {

class PreviewTurn : public MonoBehaviour, public IDragHandler {
  public:
    // Degrees per screen pixel of drag.
    static constexpr float kDegreesPerPixel = 0.4f;
    Ref<Transform> target;

    void OnDrag(PointerEventData& e) override;
    // Turns the target about the vertical axis by `pixels` of horizontal drag.
    void Turn(float pixels);
};

}  // namespace kravix
