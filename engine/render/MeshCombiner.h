#pragma once
// Merges meshes placed in one space into a single mesh, so an assembly of many parts (a weapon of
// boxes and cylinders, a map's static props) costs one draw. Each part's colour is baked into
// the vertex colours.
#include <memory>
#include <span>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace kravix {

class Transform;

struct CombineInstance {
    const Mesh* mesh = nullptr;
    Matrix4x4 transform;
    Color color = Color::white();
    // For a skinned mesh: the bone the part's vertices follow (0..255); -1 for none.
    int bone = -1;
};

std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts);

// Merges every enabled mesh renderer under `root` (itself included) into one mesh in `root`'s
// local space, their material colours baked in; with `disableSources` the parts stop drawing.
std::shared_ptr<Mesh> CombineChildren(Transform* root, bool disableSources);

}  // namespace kravix
