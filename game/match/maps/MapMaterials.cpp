/*
 * Resolves a map material name to a drawable material and a surface tag through one constant
 * table. All three public functions go through Row, so they agree on which names exist. A new
 * material needs only a new row, with the array's size raised to match.
 */
#include "game/match/maps/MapMaterials.h"

#include <array>

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/SurfaceMaterials.h"

namespace kravix {
namespace {

struct MaterialRow {
    std::string_view name;
    std::string_view tag;
    // The procedural material of the render library that draws it.
    std::string_view look;
    // Drawn in this plain colour only when the library lacks the look.
    Color color;
};

constexpr std::array<MaterialRow, 10> kTable{{
    {"concrete", "stone", "concrete", Color(0.55f, 0.55f, 0.53f, 1.0f)},
    {"plaster", "stone", "plaster", Color(0.82f, 0.77f, 0.68f, 1.0f)},
    {"brick", "stone", "brick", Color(0.58f, 0.30f, 0.22f, 1.0f)},
    {"wood", "wood", "wood", Color(0.55f, 0.38f, 0.22f, 1.0f)},
    {"metal", "metal", "metal", Color(0.42f, 0.46f, 0.50f, 1.0f)},
    {"sand", "stone", "sand", Color(0.80f, 0.68f, 0.47f, 1.0f)},
    {"snow", "stone", "snow", Color(0.88f, 0.92f, 0.97f, 1.0f)},
    {"grass", "stone", "grass", Color(0.33f, 0.50f, 0.24f, 1.0f)},
    {"painted panel", "metal", "panel", Color(0.25f, 0.42f, 0.55f, 1.0f)},
    {"fabric", "wood", "fabric", Color(0.52f, 0.20f, 0.16f, 1.0f)},
}};

const MaterialRow* Row(std::string_view name) {
    for (const MaterialRow& row : kTable)
        if (row.name == name) return &row;
    // Null is the one sign of an unknown name; each caller turns it into its own empty result.
    return nullptr;
}

}  // namespace

bool IsMapMaterial(std::string_view name) {
    return Row(name) != nullptr;
}

std::shared_ptr<Material> MapMaterial(std::string_view name) {
    const MaterialRow* row = Row(name);
    if (!row) return nullptr;
    // The library's material is copied, so a caller that changes its result leaves the shared one
    // as it was. The lookup goes by `look`, which can differ from the name: "painted panel" is
    // drawn as "panel".
    if (const auto library = SurfaceMaterials::Load())
        if (const SurfaceMaterial* look = library->Find(row->look); look && look->material)
            return std::make_shared<Material>(*look->material);
    auto m = std::make_shared<Material>();
    m->color = row->color;
    return m;
}

std::string_view SurfaceTag(std::string_view name) {
    const MaterialRow* row = Row(name);
    // The view points at a string literal in the table, so it stays valid for the whole run.
    return row ? row->tag : std::string_view();
}

}  // namespace kravix
