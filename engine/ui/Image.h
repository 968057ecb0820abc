#pragma once
// A sprite (or a plain colour) in the element's rectangle, whole or filled part way: from one
// side (horizontal, vertical) or round the centre (radial), by `fillAmount` 0..1.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"

namespace kravix {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
// 3 left (where the filled part starts).
using FillOrigin = int;

class Image : public Graphic, public ILayoutElement {
  public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    // Keeps the sprite's proportions inside the rectangle.
    bool preserveAspect = false;

    // Makes the rectangle the sprite's native size (anchors joined at their current minimum).
    void SetNativeSize();

    // Laid out at its sprite's native size.
    float minWidth() override { return 0.0f; }
    float minHeight() override { return 0.0f; }
    float preferredWidth() override { return sprite ? sprite->nativeSize().x : 0.0f; }
    float preferredHeight() override { return sprite ? sprite->nativeSize().y : 0.0f; }

    const Texture* mainTexture() const override;
    void AppendState(UiState& s) const override;
    void Populate(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) override;

  private:
    Rect DrawRect(const Rect& rect) const;
    void PopulateRadial(UiMesh& mesh, const Rect& r, const Rect& uv);
};

}  // namespace kravix
