#pragma once
// Draws one mesh whose vertices each follow one of a list of transforms (rigid skinning): a body
// of many parts, each moved by its own bone, in a single draw call. A vertex's bone index picks
// the transform whose space its position is given in.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace kravix {

class Transform;

class SkinnedMeshRenderer : public Component {
  public:
    // As many bones as the shaders take.
    static constexpr int kMaxBones = 32;

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    std::vector<Ref<Transform>> bones;
    // Half the size of the box around the object's position that holds every pose.
    Vector3 reach{1.2f, 1.2f, 1.2f};

    void OnEnable() override;
    void OnDisable() override;

    // Every enabled renderer on an active object.
    static const std::vector<SkinnedMeshRenderer*>& all();
};

}  // namespace kravix
