/*
 * Keeps the list of enabled renderers inside a function, so it exists at first use whatever order
 * static objects are built in.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

namespace kravix {
namespace {

std::vector<SkinnedMeshRenderer*>& List() {
    static std::vector<SkinnedMeshRenderer*> list;
    return list;
}

}  // namespace

void SkinnedMeshRenderer::OnEnable() {
    List().push_back(this);
}

void SkinnedMeshRenderer::OnDisable() {
    std::erase(List(), this);
}

const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderer::all() {
    return List();
}

}  // namespace kravix
