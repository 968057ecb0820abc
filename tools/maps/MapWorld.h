#pragma once
// One map's world built headless for the map tools, tests and benchmarks, with a soldier's
// capsule to walk it.
#include <optional>

#include "game/match/maps/MatchSceneBuilder.h"

namespace kravix {

class CharacterController;

struct MapWorld {
    MatchScene scene;
    // The capsule of a real soldier root, parked at the first spawn point.
    CharacterController* walker = nullptr;
};

// Empties the world and builds map `code` in it; nothing when the map cannot be loaded.
std::optional<MapWorld> OpenMapWorld(int code);

}  // namespace kravix
