#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace kravix {

// How a surface looks: a base colour, optionally times a texture, lit by the scene's light or
// drawn as it is. A colour with alpha below 1 is drawn blended, after the opaque surfaces.
struct Material {
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;
    bool lit = true;
    bool castShadows = true;
    bool receiveShadows = true;

    bool transparent() const { return color.a < 0.999f; }
};

}  // namespace kravix
