#pragma once
// A map's navigation graph: waypoints on walkable ground joined by links the soldier's capsule
// has walked, cover spots and the bomb sites. Generated from the geometry at build time
// ("maps/<level>.nav" in the generated data folder); the bots walk it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/character/weapons/DataReader.h"

namespace kravix {

// walk: on foot (drops included); jump: needs a jump on the way; crouch: runs beside cover
// that hides a crouching soldier only, so a bot moves crouched there.
enum class NavLinkKind : uint8_t { walk = 0, jump = 1, crouch = 2 };

struct NavLink {
    int32_t to = 0;
    NavLinkKind kind = NavLinkKind::walk;
};

struct NavNode {
    // On the ground, where the soldier's feet are.
    Vector3 position;
    // Next to a wall or prop that hides a standing soldier; `lowCover` when it hides only a
    // crouching one.
    bool cover = false;
    bool lowCover = false;
    std::vector<NavLink> links;
};

// What a path search keeps between searches: one who searches often takes no new memory.
struct NavSearch {
    std::vector<float> dist;
    std::vector<int32_t> prev;
    std::vector<std::pair<float, int32_t>> open;
};

struct NavGraph {
    std::vector<NavNode> nodes;
    // The waypoints nearest to each spawn point of the two groups, and to the bomb sites (-1
    // without sites).
    std::vector<int32_t> spawn1;
    std::vector<int32_t> spawn2;
    int32_t plant1 = -1;
    int32_t plant2 = -1;

    // The waypoint nearest to `p` (-1 for an empty graph).
    int32_t Nearest(const Vector3& p) const;
    // The shortest way from `from` to `to` by link length, both ends included; empty when
    // there is none.
    std::vector<int32_t> Path(int32_t from, int32_t to) const;
    // The same into `path` with `search`'s buffers; false (and `path` empty) when there is none.
    bool Path(int32_t from, int32_t to, std::vector<int32_t>& path, NavSearch& search) const;
    // Sizes `search` and `path` for any search on this graph.
    void Reserve(NavSearch& search, std::vector<int32_t>& path) const;
    // Its length in metres along the links.
    float PathLength(const std::vector<int32_t>& path) const;
    // Every waypoint that can be reached from `from`.
    std::vector<bool> Reachable(int32_t from) const;

    DataJson ToJson() const;
    // Null with the reason in `error` for a damaged file or a link to no waypoint.
    static std::shared_ptr<NavGraph> Parse(const DataJson& doc, std::string& error);
};

// The folder the build's generated data goes to: KRAVIX_GENERATED_DATA when set.
std::filesystem::path GeneratedDataRoot();
std::filesystem::path NavGraphFile(std::string_view level);
std::filesystem::path MinimapFile(std::string_view level);

// The generated graph of `level`, or null (one log line).
std::shared_ptr<NavGraph> LoadNavGraph(std::string_view level);

}  // namespace kravix
