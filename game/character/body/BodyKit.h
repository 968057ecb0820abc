#pragma once
// The drawn shape of each body part: the part's own rounded shape with what is worn on it merged
// in (face features on the head, a helmet or a cap, pouches on the vest, a belt, knee pads,
// gloves and boots), one mesh per part so a soldier costs no more draw calls than parts.
#include <memory>

#include "engine/anim/BodyBuilder.h"
#include "engine/render/Mesh.h"

namespace kravix {

struct KitLook {
    bool grimholde = false;  // the warm team wears caps, the cool team helmets
    bool female = false;
    Color uniform, gear, boots, skin, hair;
};

// The mesh of `part` in its own space, its colours in the vertex colours.
std::shared_ptr<Mesh> BuildPartMesh(const BodyPart& part, const KitLook& look);

}  // namespace kravix
