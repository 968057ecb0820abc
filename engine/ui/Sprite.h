#pragma once
// A picture for the UI: a rectangle of a texture (in texels, from its bottom-left corner).
#include <memory>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace kravix {

class Sprite {
  public:
    std::shared_ptr<Texture> texture;
    Rect rect;  // texels
    // Texels per UI unit at native size; 100 texels per unit is a 1:1 size in a canvas.
    float pixelsPerUnit = 100.0f;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect);
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture);
    // A plain rectangle of one colour, `width` x `height` texels.
    static std::shared_ptr<Sprite> Solid(Color32 color, int width = 4, int height = 4);
    // From a PNG in the data folder ("UI/1" reads data/UI/1.png); null and a log line when missing.
    static std::shared_ptr<Sprite> Load(std::string_view path);
    // Lets Resources::Load<Sprite> read PNG files.
    static void RegisterLoader();

    // Native size in UI units.
    Vector2 nativeSize() const {
        return {rect.width * 100.0f / pixelsPerUnit, rect.height * 100.0f / pixelsPerUnit};
    }
    // The rectangle in texture coordinates (0..1).
    Rect uvRect() const;
};

}  // namespace kravix
