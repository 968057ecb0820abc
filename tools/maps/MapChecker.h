#pragma once
// Proves a map fair and walkable before anyone plays on it. Every problem found is one line;
// an empty list passes. The map's world must be built in the active scene.
#include <string>
#include <vector>

namespace kravix {

class CharacterController;
struct MatchScene;
struct NavGraph;

// Fails on: a spawn point inside geometry or not on walkable ground; a spawn group with fewer
// points than half of `maxPlayers`; a bomb site not reachable from both spawns on the graph; a
// link `walker` cannot walk; a waypoint with no way back to a spawn; a solid without a surface
// tag; a way out of the playable area.
std::vector<std::string> CheckMap(const MatchScene& scene, const NavGraph& graph,
                                  CharacterController& walker);

}  // namespace kravix
