#pragma once
// The drawn shape of each body part: the part's own rounded shape with what is worn on it merged
// in (face features on the head, a helmet or a cap, pouches on the vest, a belt, knee pads,
// gloves and boots), one mesh per part so a soldier costs no more draw calls than parts.
#include <memory>

#include "engine/anim/BodyBuilder.h"
#include "engine/render/Mesh.h"

namespace kravix {

// What a skin wears, beyond its colours: each skin of a class differs in outline.
struct SkinStyle {
    // Within the team's family: the cool team's helmets (goggles, headset, visor, cover), the
    // warm team's soft headgear (long-brim cap, beanie, boonie hat, beret).
    int headgear = 0;
    enum class Vest { Plate, Rig, Light, Heavy } vest = Vest::Plate;
    enum class Pouches { Magazines, Grenades, Radio, Medic } pouches = Pouches::Magazines;
    enum class Sleeves { Long, Rolled, Short } sleeves = Sleeves::Long;
    // Patches of a darker shade on the uniform: none, blotches or stripes.
    enum class Pattern { Plain, Blotches, Stripes } pattern = Pattern::Plain;
    bool backpack = false;
    bool shoulderPads = false;
};

struct KitLook {
    bool grimholde = false;  // the warm team wears caps, the cool team helmets
    bool female = false;
    Color uniform, gear, boots, skin, hair;
    SkinStyle style;
};

// The mesh of `part` in its own space, its colours in the vertex colours.
std::shared_ptr<Mesh> BuildPartMesh(const BodyPart& part, const KitLook& look);

}  // namespace kravix
