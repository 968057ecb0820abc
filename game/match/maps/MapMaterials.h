#pragma once
// The one table from the material names map data uses to what the renderer draws and the
// surface tag the shooting code reads ("stone", "wood" or "metal").
#include <memory>
#include <string_view>

namespace kravix {

struct Material;

// False for a name the table does not know.
bool IsMapMaterial(std::string_view name);
// A new material for `name`, drawn by the render library's look of it; null for an unknown name.
std::shared_ptr<Material> MapMaterial(std::string_view name);
// "stone", "wood" or "metal"; empty for an unknown name.
std::string_view SurfaceTag(std::string_view name);

}  // namespace kravix
