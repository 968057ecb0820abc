#pragma once
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/SurfaceLook.h"
#include "engine/render/Texture.h"

namespace kravix {

// How a surface looks: a base colour, optionally times a texture, lit by the scene's light or
// drawn as it is. A colour with alpha below 1 is drawn blended, after the opaque surfaces.
// A material with a surface look draws its procedural albedo and normal map tiled in world space
// (box-mapped by the face's direction), so a wall of any size keeps its texel density.
struct Material {
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;
    std::shared_ptr<const SurfaceLook> surface;
    // Maps the surface in the object's own space, so that it moves with a moving object (a
    // weapon's paint) instead of the world's.
    bool objectMapping = false;
    // 0 a mirror, 1 fully matte: how tight and strong the sun's highlight is.
    float roughness = 0.8f;
    // How much each object's colour drifts from the others' (0 none), so repeated props differ.
    float colorVariation = 0.0f;
    bool lit = true;
    bool castShadows = true;
    bool receiveShadows = true;

    bool transparent() const { return color.a < 0.999f; }
};

}  // namespace kravix
