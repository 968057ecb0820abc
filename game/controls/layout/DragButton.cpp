#include "game/controls/layout/DragButton.h"

#include "engine/core/GameObject.h"
#include "game/controls/layout/EditButtons.h"

namespace kravix {

void DragButton::OnPointerDown(PointerEventData&) {
    if (EditButtons* editor = gameObject()->GetComponentInParent<EditButtons>())
        editor->ButClick(this);
}

void DragButton::OnDrag(PointerEventData& e) {
    // In a screen-space canvas the element's position is its pivot's screen point.
    transform()->SetPosition({e.position.x, e.position.y, transform()->position().z});
}

}  // namespace kravix
