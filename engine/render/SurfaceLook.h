#pragma once
// A procedural surface: a recipe of noise that makes an albedo (sRGB) and a normal map for one
// tile of `tile` metres, at about 256 texels per metre. The textures are made the first time a
// GPU asks for them, so headless runs never pay for them.
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace kravix {

enum class SurfaceRecipe {
    Concrete,
    Plaster,
    Brick,
    Wood,
    Metal,
    Panel,
    Sand,
    Snow,
    Grass,
    Fabric,
    Camouflage
};

// Camouflage patterns over a painted part: the base colour with the second and third in shapes.
enum class CamoPattern { Plain, Woodland, Digital, Tiger, Splinter, Carbon, Fade };

// The recipe named in data ("concrete", "brick", ...); false for a name no recipe has.
bool ParseSurfaceRecipe(const std::string& name, SurfaceRecipe& out);

struct SurfaceLookDesc {
    SurfaceRecipe recipe = SurfaceRecipe::Concrete;
    Color base{0.55f, 0.55f, 0.55f, 1.0f};    // main colour, sRGB
    Color second{0.35f, 0.35f, 0.35f, 1.0f};  // the recipe's other colour (mortar, bare metal...)
    float tile = 2.0f;                        // metres one texture covers
    float bump = 1.0f;                        // strength of the normal detail
    uint32_t seed = 1;
    Color third{0.2f, 0.2f, 0.2f, 1.0f};  // camouflage only
    CamoPattern pattern = CamoPattern::Plain;
};

class SurfaceLook {
  public:
    explicit SurfaceLook(const SurfaceLookDesc& desc) : desc_(desc) {}

    const SurfaceLookDesc& desc() const { return desc_; }
    // Texels along one side of the tile.
    int size() const;
    const std::shared_ptr<Texture>& albedo() const;
    const std::shared_ptr<Texture>& normal() const;

  private:
    void Generate() const;

    SurfaceLookDesc desc_;
    mutable std::shared_ptr<Texture> albedo_, normal_;
};

}  // namespace kravix
