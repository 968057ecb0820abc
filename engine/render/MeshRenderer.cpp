#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace kravix {
namespace {

std::vector<MeshRenderer*>& List() {
    static std::vector<MeshRenderer*> list;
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
