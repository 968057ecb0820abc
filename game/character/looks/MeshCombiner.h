#pragma once
// Merges the static meshes of a level object and everything below it into one mesh when the
// object starts, so a prop made of many parts costs one draw.
#include "engine/core/MonoBehaviour.h"

namespace kravix {

class MeshCombiner : public MonoBehaviour {
  public:
    void Start() override;
};

}  // namespace kravix
