/*
 * Turns level geometry into a graph by probing it with rays and walking a real capsule over it.
 * Sample drops a ray through each grid column and makes a waypoint of every surface that passes
 * its tests; Link then tries neighbouring columns in both directions. Spawns and sites are matched
 * to waypoints next, and Prune comes after that because its search starts from the spawns. Prune
 * renumbers the waypoints, so indices held in the Grid are no longer valid after it.
 */
#include "tools/maps/NavGenerator.h"

#include <array>
#include <cmath>
#include <map>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/match/maps/NavWalker.h"

namespace kravix {
namespace {

// The diagonals use 0.7071 so that each direction has length one and probes reach equally far all
// round.
constexpr std::array<Vector3, 8> kAround{{{1, 0, 0},
                                          {-1, 0, 0},
                                          {0, 0, 1},
                                          {0, 0, -1},
                                          {0.7071f, 0, 0.7071f},
                                          {-0.7071f, 0, 0.7071f},
                                          {0.7071f, 0, -0.7071f},
                                          {-0.7071f, 0, -0.7071f}}};
// How near a wall must be for a waypoint to count as cover, and the heights that decide
// whether it hides a standing or only a crouching soldier.
constexpr float kCoverReach = 1.2f;
constexpr float kCoverLow = 0.7f;
constexpr float kCoverHigh = 1.6f;
// How far Walkable shifts the start of a link to either side and backwards.
constexpr float kStartSpread = 0.25f;

// Tells whether a soldier can stand at `ground`: floor around the feet, head room above, and no
// wall within the capsule's radius at three heights.
bool Clear(const Vector3& ground) {
    const LayerMask mask = LevelMask();
    // Ground under most of the capsule, not only under its middle: no waypoints on corners.
    for (const Vector3& d : kAround) {
        // The probe starts 0.3 above the ground and reaches 0.7 down, so the floor at the rim may
        // lie up to 0.3 higher or 0.4 lower. That admits slopes and small steps but not ledges.
        const Vector3 probe = ground + d * (kSoldierRadius * 0.8f) + Vector3(0, 0.3f, 0);
        RaycastHit hit;
        if (!Physics::Raycast(probe, Vector3::down(), hit, 0.7f, mask)) return false;
    }
    // The ray starts slightly raised so that it does not begin on the surface it stands on.
    if (Physics::Raycast(ground + Vector3(0, 0.05f, 0), Vector3::up(), kSoldierHeight + 0.1f, mask))
        return false;
    for (float h : {0.4f, 1.0f, 1.6f})
        for (const Vector3& d : kAround)
            if (Physics::Raycast(ground + Vector3(0, h, 0), d, kSoldierRadius + 0.05f, mask))
                return false;
    return true;
}

// A direction counts only when the low ray meets something, so an overhang with open space beneath
// it is no cover. A crate 1.0 high within reach stops the ray at 0.7 but not the one at 1.6, which
// makes it low cover.
void MarkCover(NavNode& n) {
    const LayerMask mask = LevelMask();
    for (const Vector3& d : kAround) {
        if (!Physics::Raycast(n.position + Vector3(0, kCoverLow, 0), d, kCoverReach, mask))
            continue;
        if (Physics::Raycast(n.position + Vector3(0, kCoverHigh, 0), d, kCoverReach, mask))
            n.cover = true;
        else
            n.lowCover = true;
    }
    // Full cover on one side outweighs low cover on another, so at most one of the two flags is
    // set. Link relies on this when it picks crouching.
    if (n.cover) n.lowCover = false;
}

// A soldier following the graph arrives near a waypoint, not on it: a link must also be
// walkable from a little to either side of its start.
bool Walkable(CharacterController& walker, const Vector3& from, const Vector3& to,
              NavLinkKind kind) {
    // Height is left out so that the shifted starts stay level with `from`, even on a sloping
    // link.
    const Vector3 along(to.x - from.x, 0.0f, to.z - from.z);
    const Vector3 side = Vector3::Cross(Vector3::up(), along.normalized()) * kStartSpread;
    const Vector3 back = along.normalized() * -kStartSpread;
    // One failed start rejects the link, and the remaining ones are then not walked.
    for (const Vector3& offset : {Vector3::zero(), side, side * -1.0f, back})
        if (!WalkLink(walker, from + offset, to, kind).arrived) return false;
    return true;
}

// Waypoint indices by grid column. A column holds a list because surfaces can lie above each
// other, such as a bridge and the ground below it.
struct Grid {
    int nx = 0;
    int nz = 0;
    std::map<std::pair<int, int>, std::vector<int32_t>> cells;
};

Grid Sample(const MapData& d, const NavSettings& s, NavGraph& g) {
    Grid grid;
    // The division is cut down to whole columns: 101 units at a spacing of 2 give 50 columns,
    // centred at 1, 3, up to 99 from the edge, and the last unit is not sampled.
    grid.nx = static_cast<int>((d.boundsMax.x - d.boundsMin.x) / s.spacing);
    grid.nz = static_cast<int>((d.boundsMax.z - d.boundsMin.z) / s.spacing);
    const float top = d.boundsMax.y + 1.0f;
    // A surface is flat enough when the upward part of its normal reaches the cosine of the limit,
    // about 0.707 for 45 degrees.
    const float minNormal = std::cos(s.slopeLimit * Mathf::Deg2Rad);
    for (int ix = 0; ix < grid.nx; ++ix)
        for (int iz = 0; iz < grid.nz; ++iz) {
            const float x = d.boundsMin.x + (static_cast<float>(ix) + 0.5f) * s.spacing;
            const float z = d.boundsMin.z + (static_cast<float>(iz) + 0.5f) * s.spacing;
            float above = top;
            // The loop needs the hits in order from the top down, since each one is checked
            // against the surface just before it.
            for (const RaycastHit& hit : Physics::RaycastAll({x, top, z}, Vector3::down(),
                                                             top - d.boundsMin.y, LevelMask())) {
                const float over = above;
                // Updated before the tests, because a surface too steep to stand on still covers
                // what lies below it.
                above = hit.point.y;
                if (hit.normal.y < minNormal || hit.point.y < d.boundsMin.y) continue;
                // A surface under another solid is only ground when the ray up from it meets
                // that solid's underside; otherwise it lies inside the solid.
                if (over < top && !Physics::Raycast(hit.point + Vector3(0, 0.05f, 0), Vector3::up(),
                                                    over - hit.point.y, LevelMask()))
                    continue;
                if (!Clear(hit.point)) continue;
                NavNode n;
                n.position = hit.point;
                MarkCover(n);
                // The size before the push is the index the new waypoint will get.
                grid.cells[{ix, iz}].push_back(static_cast<int32_t>(g.nodes.size()));
                g.nodes.push_back(n);
            }
        }
    return grid;
}

// Visits each pair of neighbouring waypoints once from either end and tests the two directions
// apart, so links can be one-way. With the default limits, a drop of 2 may become a link down,
// while the climb back is refused without a walk.
void Link(const Grid& grid, const NavSettings& s, CharacterController& walker, NavGraph& g) {
    for (const auto& [cell, here] : grid.cells)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                if (dx == 0 && dz == 0) continue;
                auto it = grid.cells.find({cell.first + dx, cell.second + dz});
                if (it == grid.cells.end()) continue;
                for (int32_t a : here)
                    for (int32_t b : it->second) {
                        NavNode& from = g.nodes[static_cast<size_t>(a)];
                        const NavNode& to = g.nodes[static_cast<size_t>(b)];
                        const float dy = to.position.y - from.position.y;
                        if (dy > s.jumpUp || dy < -s.maxDrop) continue;
                        // Crouching is used only when both ends have low cover; one exposed end
                        // makes it an upright walk.
                        const bool low = from.lowCover && to.lowCover;
                        NavLinkKind kind = low ? NavLinkKind::crouch : NavLinkKind::walk;
                        bool ok = Walkable(walker, from.position, to.position, kind);
                        // A jump is tried only after the plain move failed and the target is more
                        // than 0.2 higher, so stairs and ramps that can be walked stay walk links.
                        if (!ok && dy > 0.2f) {
                            kind = NavLinkKind::jump;
                            ok = Walkable(walker, from.position, to.position, kind);
                        }
                        if (ok) from.links.push_back({b, kind});
                    }
            }
}

// Keeps the waypoints a soldier can reach from a spawn, renumbered.
void Prune(NavGraph& g) {
    // A waypoint stays if at least one spawn of either side reaches it.
    std::vector<bool> keep(g.nodes.size(), false);
    for (const auto* side : {&g.spawn1, &g.spawn2})
        for (int32_t s : *side) {
            const std::vector<bool> r = g.Reachable(s);
            for (size_t i = 0; i < r.size(); ++i)
                if (r[i]) keep[i] = true;
        }
    // Maps old indices to new ones, with -1 for dropped waypoints. Keeping 0, 2 and 3 out of four
    // gives 0, -1, 1, 2, so a link to 3 becomes a link to 2.
    std::vector<int32_t> renum(g.nodes.size(), -1);
    std::vector<NavNode> kept;
    for (size_t i = 0; i < g.nodes.size(); ++i)
        if (keep[i]) {
            renum[i] = static_cast<int32_t>(kept.size());
            kept.push_back(std::move(g.nodes[i]));
        }
    // No link should turn into -1 here: what a kept waypoint links to is reachable from the same
    // spawn, as long as Reachable follows each kind of link.
    for (NavNode& n : kept)
        for (NavLink& l : n.links)
            l.to = renum[static_cast<size_t>(l.to)];
    g.nodes = std::move(kept);
    // An index that was already -1 stays so, and a site whose waypoint was dropped becomes -1 too.
    auto remap = [&](int32_t& i) { i = i < 0 ? -1 : renum[static_cast<size_t>(i)]; };
    for (int32_t& i : g.spawn1)
        remap(i);
    for (int32_t& i : g.spawn2)
        remap(i);
    remap(g.plant1);
    remap(g.plant2);
}

}  // namespace

LayerMask LevelMask() {
    return LayerMask(1u << kLevelLayer);
}

NavGraph GenerateNavGraph(const MapData& data, CharacterController& walker,
                          const NavSettings& settings) {
    NavGraph g;
    // Walking the links moves the capsule, so its place is remembered and restored at the end.
    const Vector3 parked = walker.transform()->position();
    const Grid grid = Sample(data, settings, g);
    Link(grid, settings, walker, g);
    // One entry is added per spawn point, in the data's order. Unlike a site, a spawn takes the
    // nearest waypoint at whatever distance.
    for (const MapSpawn& s : data.spawnPos1)
        g.spawn1.push_back(g.Nearest(s.position));
    for (const MapSpawn& s : data.spawnPos2)
        g.spawn2.push_back(g.Nearest(s.position));
    // A site counts only with a waypoint right at it: a nearby one could be behind a wall.
    auto at = [&](const Vector3& p) {
        const int32_t n = g.Nearest(p);
        const bool near = n >= 0 && Vector3::Distance(g.nodes[static_cast<size_t>(n)].position,
                                                      p) <= settings.spacing;
        return near ? n : -1;
    };
    if (data.hasSites) {
        g.plant1 = at(data.plant1);
        g.plant2 = at(data.plant2);
    }
    Prune(g);
    // The capsule is moved with its controller off. The controller is on when the function
    // returns, whatever its state was before.
    walker.SetEnabled(false);
    walker.transform()->SetPosition(parked);
    walker.SetEnabled(true);
    return g;
}

}  // namespace kravix
