#pragma once
// The drawn detail a solid piece gets beyond its box, from its kind, material and size: battens
// on crates, ribs on painted-panel containers and wagons, windows on buildings, copings on walls.
// Details are drawn only; what collides is the piece's box.
#include <vector>

#include "engine/math/Vector3.h"
#include "game/match/maps/MapData.h"

namespace kravix {

struct MapDetail {
    // In the piece's own frame, about its centre.
    Vector3 center;
    Vector3 size;
    // Times the piece's colour: below 1 darker, above lighter.
    float tint = 1.0f;
};

std::vector<MapDetail> DetailsOf(const MapPiece& piece);

}  // namespace kravix
