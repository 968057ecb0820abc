#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace kravix {
namespace {

std::vector<MeshRenderer*>& List() {
    // Room for a match's soldiers, weapons and effects (ten bots' clients in one process hold
    // ten times a player's), so that what is shown again mid-match takes no memory.
    static std::vector<MeshRenderer*> list = [] {
        std::vector<MeshRenderer*> fresh;
        fresh.reserve(4096);
        return fresh;
    }();
    return list;
}

}  // namespace

Bounds MeshRenderer::bounds() const {
    if (!mesh) return {transform()->position(), Vector3::zero()};
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
    List().push_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(List(), this);
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
    return List();
}

}  // namespace kravix
