#pragma once
// The named surface materials of data/render/materials.json ("concrete", "brick", "wood",
// "metal", ...) that maps and props ask for by name, each with the shooting code's surface tag
// ("stone", "wood", "metal") that picks its impact effect.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"

namespace kravix {

struct SurfaceMaterial {
    std::string name;
    std::string surface;  // tag for the shooting code; empty for surfaces nobody shoots
    std::shared_ptr<Material> material;
};

class SurfaceMaterials {
  public:
    // The library read from `path` (a resource path); errors are logged and bad entries skipped.
    static std::shared_ptr<const SurfaceMaterials> Load(std::string_view path = "render/materials");

    // Null (and a log line) for a name the library does not have.
    const SurfaceMaterial* Find(std::string_view name) const;
    // The material a surface tag ("stone", "wood", "metal") uses where nothing else is named.
    const SurfaceMaterial* ForSurface(std::string_view tag) const;
    const std::vector<SurfaceMaterial>& all() const { return materials_; }

  private:
    std::vector<SurfaceMaterial> materials_;
    std::map<std::string, std::string, std::less<>> surfaces_;
};

}  // namespace kravix
