/*
 * Finds and caches the graphic's rectangle, reports the state its drawing depends on, and looks up
 * its canvas.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace kravix {

void Graphic::Awake() {
    rect_ = RectTransform::Of(gameObject());
}

RectTransform* Graphic::rectTransform() {
    if (!rect_) rect_ = RectTransform::Of(gameObject());
    return rect_;
}

void Graphic::AppendState(UiState& s) const {
    s.Col(color);
    s.Col(tint);
    s.Pointer(mainTexture());
}

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // The walk goes on past the first match, so the outermost enabled canvas wins over nested
    // ones.
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

}  // namespace kravix
