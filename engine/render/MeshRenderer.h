#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace kravix {

// Draws a mesh with a material at its object's place, for cameras that see its object's layer.
class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;

    // World-space box around the mesh.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    // Every enabled renderer on an active object.
    static const std::vector<MeshRenderer*>& all();
};

}  // namespace kravix
