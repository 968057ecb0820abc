#include "game/menus/PreviewTurn.h"

namespace kravix {

void PreviewTurn::OnDrag(PointerEventData& e) {
    Turn(e.delta.x);
}

void PreviewTurn::Turn(float pixels) {
    Transform* t = target.get();
    if (!t) return;
    // Dragging right turns the soldier's front to the right.
    t->SetLocalRotation(Quaternion::Euler(0.0f, -pixels * kDegreesPerPixel, 0.0f) *
                        t->localRotation());
}

}  // namespace kravix
