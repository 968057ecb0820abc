#include "game/character/looks/MeshCombiner.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/MeshRenderer.h"

namespace kravix {

// The parts keep their objects (and with them their colliders); only their drawing moves into the
// merged mesh, which sits in this object's space so it stays in place wherever the object is.
void MeshCombiner::Start() {
    auto mesh = CombineChildren(transform(), true);
    if (!mesh || mesh->vertices.empty()) return;
    auto material = std::make_shared<Material>();
    MeshRenderer* own = gameObject()->GetComponent<MeshRenderer>();
    if (own) {
        own->mesh = std::move(mesh);
        own->material = std::move(material);
        own->SetEnabled(true);
    } else {
        gameObject()->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }
}

}  // namespace kravix
