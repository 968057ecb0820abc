#pragma once
// Something a canvas draws in its object's rectangle, and can be hit by the pointer.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiMesh.h"

namespace kravix {

class Canvas;
class RectTransform;
class UiState;

class Graphic : public Component {
  public:
    Color color = Color::white();
    // Whether the pointer can hit it.
    bool raycastTarget = true;
    // Set by selectables (button states); multiplies `color` without changing it.
    Color tint = Color::white();

    RectTransform* rectTransform();
    // The root canvas this graphic is drawn by; null when it is under none.
    Canvas* canvas() const;

    // The texture the geometry samples; every graphic on the same texture batches together.
    virtual const Texture* mainTexture() const { return Texture::White().get(); }
    // Adds the geometry for `rect` (the element's rectangle, in its own space).
    // `pixelsPerUnit` is how many screen pixels one unit covers (the canvas scale).
    virtual void Populate(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) = 0;
    // Makes ready, while the canvas is built whole, what a first draw at `pixelsPerUnit` would
    // otherwise make mid-play (a text's font size).
    virtual void Prepare(float /*pixelsPerUnit*/) {}
    // Whether a point in the element's own space hits it; the whole rectangle by default.
    virtual bool HitLocal(const Vector2& local, const Rect& rect) const {
        return rect.Contains(local);
    }

    // Writes what the drawn geometry depends on beyond the rectangle.
    virtual void AppendState(UiState& s) const;

    void Awake() override;

  private:
    RectTransform* rect_ = nullptr;
};

}  // namespace kravix
