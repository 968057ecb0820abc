#pragma once
// Builds a map's navigation graph from its geometry: waypoints where the soldier's capsule can
// stand, links the capsule really walks (or jumps), cover spots, and the waypoints of the spawn
// points and bomb sites. The map's world must be built in the active scene.
#include "engine/math/LayerMask.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/NavGraph.h"

namespace kravix {

class CharacterController;

struct NavSettings {
    // Distance between waypoints on the ground.
    float spacing = 2.0f;
    // Highest ledge a jump link climbs and deepest drop a walk link takes.
    float jumpUp = 1.6f;
    float maxDrop = 3.0f;
    float slopeLimit = 45.0f;
};

// `walker` is the capsule that proves each link; it is left somewhere on the map.
NavGraph GenerateNavGraph(const MapData& data, CharacterController& walker,
                          const NavSettings& settings = {});

// The level geometry's layers: what a waypoint stands on and what a shot hits.
LayerMask LevelMask();

}  // namespace kravix
