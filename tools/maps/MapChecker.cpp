/*
 * Checks a built match scene and its waypoint graph, and returns one line of text for each problem
 * found. Spawns and surface tags are judged from the map data, raycasts and the scene tree, sites
 * and traps from the links of the graph alone, and links and edges by moving a real character
 * controller through the scene. The checks append to one shared list in a fixed order, and
 * CheckMap puts the level name before each line at the end.
 */
#include "tools/maps/MapChecker.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/match/maps/NavGraph.h"
#include "game/match/maps/NavWalker.h"
#include "tools/maps/NavGenerator.h"

namespace kravix {
namespace {

// A spawn point's feet stand this close above the ground under them.
constexpr float kGroundReach = 0.3f;
// A waypoint this close to the edge of the area is where someone could try to leave.
constexpr float kEdgeZone = 3.0f;
// How long each trial run towards the edge lasts.
constexpr float kEscapeSeconds = 1.5f;

// Writes two decimals, so (1.5, 0, -2) becomes "(1.50, 0.00, -2.00)". Text too long for the buffer
// is cut, not overrun.
std::string Where(const Vector3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    return text;
}

// The borders themselves count as inside.
bool Inside(const MapData& d, const Vector3& p) {
    return p.x >= d.boundsMin.x && p.x <= d.boundsMax.x && p.y >= d.boundsMin.y &&
           p.y <= d.boundsMax.y && p.z >= d.boundsMin.z && p.z <= d.boundsMax.z;
}

void CheckSpawns(const Map& map, const MapData& d, std::vector<std::string>& out) {
    // Whole-number division rounds down: a map for 7 players needs 3 points in each group.
    const size_t half = map.maxPlayers / 2u;
    const std::vector<MapSpawn>* groups[] = {&d.spawnPos1, &d.spawnPos2};
    for (int g = 0; g < 2; ++g) {
        const std::string group = g == 0 ? "spawnPos1" : "spawnPos2";
        if (groups[g]->size() < half)
            out.push_back(group + " has " + std::to_string(groups[g]->size()) +
                          " points, fewer than half of " + std::to_string(map.maxPlayers));
        for (size_t i = 0; i < groups[g]->size(); ++i) {
            const Vector3 p = (*groups[g])[i].position;
            const std::string name = group + "/" + std::to_string(i) + " at " + Where(p);
            RaycastHit hit;
            // The ray starts 1 above the top of the bounds and is 2 longer than their height, so
            // it ends 1 below the bottom. With y from 0 to 10 it runs from 11 down to -1. It stops
            // at the first surface, so a point under a roof is reported unless the roof lies
            // within kGroundReach of it.
            const Vector3 above(p.x, d.boundsMax.y + 1.0f, p.z);
            if (!Physics::Raycast(above, Vector3::down(), hit, d.boundsMax.y - d.boundsMin.y + 2,
                                  LevelMask()) ||
                std::fabs(hit.point.y - p.y) > kGroundReach) {
                out.push_back(name + " is inside geometry or not on the ground");
                // The tests that follow need a valid ground hit, so this point is done.
                continue;
            }
            // For a normal of length one, y is the cosine of the slope. At 45 degrees that is
            // about 0.707, and steeper ground gives less.
            if (hit.normal.y < std::cos(45.0f * Mathf::Deg2Rad))
                out.push_back(name + " stands on ground too steep to walk");
            // Room is measured from the ground that was hit, not from the stored height. The
            // upward ray begins 0.05 higher so that it does not start on the ground surface
            // itself.
            const Vector3 feet = hit.point;
            bool blocked = Physics::Raycast(feet + Vector3(0, 0.05f, 0), Vector3::up(),
                                            kSoldierHeight, LevelMask());
            for (float h : {0.4f, 1.0f, 1.6f})
                for (int k = 0; k < 8; ++k) {
                    // Eight directions, 45 degrees apart, are tried at each of three heights. For
                    // k = 2 the angle is 90 degrees and the ray points along +x. One hit within
                    // the soldier's radius is enough to block the point.
                    const float a = static_cast<float>(k) * 45.0f * Mathf::Deg2Rad;
                    if (Physics::Raycast(feet + Vector3(0, h, 0),
                                         Vector3(std::sin(a), 0, std::cos(a)), kSoldierRadius,
                                         LevelMask()))
                        blocked = true;
                }
            if (blocked) out.push_back(name + " has no room for the soldier");
            if (!Inside(d, p)) out.push_back(name + " is outside the playable area");
        }
    }
}

void CheckSites(const Map& map, const NavGraph& g, std::vector<std::string>& out) {
    if (map.type != MapType::ptb) return;
    const std::vector<int32_t>* sides[] = {&g.spawn1, &g.spawn2};
    for (int site = 0; site < 2; ++site) {
        const int32_t node = site == 0 ? g.plant1 : g.plant2;
        const std::string name = site == 0 ? "plant1" : "plant2";
        for (int s = 0; s < 2; ++s) {
            // The order matters: a negative node or an empty spawn list ends the test before
            // front() or the index is used, and then counts as not reached. Only the first
            // waypoint of each side's list is the starting point.
            const bool reached = node >= 0 && !sides[s]->empty() &&
                                 g.Reachable(sides[s]->front())[static_cast<size_t>(node)];
            if (!reached)
                out.push_back(name + " cannot be reached from spawnPos" + std::to_string(s + 1));
        }
    }
}

void CheckLinks(const NavGraph& g, CharacterController& walker, std::vector<std::string>& out) {
    for (size_t i = 0; i < g.nodes.size(); ++i)
        for (const NavLink& l : g.nodes[i].links) {
            const NavNode& to = g.nodes[static_cast<size_t>(l.to)];
            // Links have a direction, so a way back is walked only if it is a link of its own.
            if (!WalkLink(walker, g.nodes[i].position, to.position, l.kind).arrived)
                out.push_back("the link " + Where(g.nodes[i].position) + " -> " +
                              Where(to.position) + " cannot be walked");
        }
}

// Every waypoint a soldier can get to leads back to its side's spawn: no pits, no ledges one
// can only drop onto.
void CheckStuck(const NavGraph& g, std::vector<std::string>& out) {
    // The links turned round: into[b] lists each a that has a link a -> b. Walking it from the
    // spawn finds the waypoints that can lead back there.
    std::vector<std::vector<int32_t>> into(g.nodes.size());
    for (size_t i = 0; i < g.nodes.size(); ++i)
        for (const NavLink& l : g.nodes[i].links)
            into[static_cast<size_t>(l.to)].push_back(static_cast<int32_t>(i));
    for (const std::vector<int32_t>* side : {&g.spawn1, &g.spawn2}) {
        if (side->empty()) continue;
        // With links 0 -> 1, 1 -> 0 and 1 -> 2 and the spawn at 0, a soldier can reach all three,
        // but only 0 and 1 lead back, so 2 is reported.
        const std::vector<bool> there = g.Reachable(side->front());
        std::vector<bool> back(g.nodes.size(), false);
        std::vector<int32_t> stack{side->front()};
        back[static_cast<size_t>(side->front())] = true;
        while (!stack.empty()) {
            const int32_t at = stack.back();
            stack.pop_back();
            for (int32_t from : into[static_cast<size_t>(at)])
                if (!back[static_cast<size_t>(from)]) {
                    back[static_cast<size_t>(from)] = true;
                    stack.push_back(from);
                }
        }
        for (size_t i = 0; i < g.nodes.size(); ++i)
            if (there[i] && !back[i]) {
                out.push_back("a soldier gets stuck at " + Where(g.nodes[i].position));
                // Ends the check for both sides, so it adds at most one line.
                return;
            }
    }
}

// Visits all descendants but not the root itself. Objects without a collider need no tag, though
// their children are still visited.
void CheckTags(const Transform* root, std::vector<std::string>& out) {
    for (const Transform* child : root->children()) {
        const GameObject* go = child->gameObject();
        if (go->GetComponent<Collider>() && go->tag != "stone" && go->tag != "wood" &&
            go->tag != "metal")
            out.push_back("the surface " + go->name + " has no surface tag");
        CheckTags(child, out);
    }
}

// From every waypoint near the edge a soldier runs and jumps outwards; it must stay inside.
void CheckEdges(const MapData& d, const NavGraph& g, CharacterController& walker,
                std::vector<std::string>& out) {
    for (const NavNode& n : g.nodes) {
        const Vector3 p = n.position;
        if (!Inside(d, p)) {
            out.push_back("the waypoint " + Where(p) + " is outside the playable area");
            continue;
        }
        const Vector3 outwards[] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
        // Entry k is the distance to the border that outwards[k] points at, so both arrays must
        // keep the same order. With boundsMin.x = 0, a waypoint at x = 2 has room 2 and is run
        // towards -x.
        const float room[] = {p.x - d.boundsMin.x, d.boundsMax.x - p.x, p.z - d.boundsMin.z,
                              d.boundsMax.z - p.z};
        for (int k = 0; k < 4; ++k) {
            if (room[k] > kEdgeZone) continue;
            const Vector3 end = RunFrom(walker, p, outwards[k], kEscapeSeconds, true);
            if (!Inside(d, end)) {
                out.push_back("a soldier leaves the playable area from " + Where(p));
                // One way out is enough, so a waypoint is reported once even in a corner.
                break;
            }
        }
    }
}

}  // namespace

// The scene's map, data and level must be set, as they are used without a test. An empty result
// means that no check found a problem.
std::vector<std::string> CheckMap(const MatchScene& scene, const NavGraph& graph,
                                  CharacterController& walker) {
    std::vector<std::string> out;
    const Map& map = *scene.map;
    const MapData& data = *scene.data;
    CheckSpawns(map, data, out);
    CheckSites(map, graph, out);
    CheckTags(scene.level->transform(), out);
    CheckStuck(graph, out);
    CheckLinks(graph, walker, out);
    CheckEdges(data, graph, walker, out);
    for (std::string& line : out)
        line = data.level + ": " + line;
    return out;
}

}  // namespace kravix
