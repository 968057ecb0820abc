/*
 * Holds the waypoint graph's queries and its JSON form. Parse checks every index while loading,
 * and Path and Reachable then follow links without checking them again, so code that edits a graph
 * by hand must keep links in range. Waypoints are named by their position in `nodes`, and -1
 * stands for none. ToJson and Parse describe the same layout and have to change together.
 * LoadNavGraph reads that layout from the generated data folder.
 */
#include "game/match/maps/NavGraph.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <queue>
#include <sstream>

#include "engine/core/Log.h"

#ifndef KRAVIX_GENERATED_DATA
#define KRAVIX_GENERATED_DATA "generated"
#endif

namespace kravix {
namespace {

constexpr size_t kMaxNodes = 100000;
constexpr size_t kMaxLinks = 16;

DataJson Vec(const Vector3& v) {
    return DataJson::array({v.x, v.y, v.z});
}

}  // namespace

// Scans every waypoint and compares squared distances, which gives the same order without a square
// root. On a tie the lower index wins, and an empty graph gives -1.
int32_t NavGraph::Nearest(const Vector3& p) const {
    int32_t best = -1;
    float bestD = std::numeric_limits<float>::max();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const float d = (nodes[i].position - p).sqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

std::vector<int32_t> NavGraph::Path(int32_t from, int32_t to) const {
    NavSearch search;
    std::vector<int32_t> path;
    Path(from, to, path, search);
    return path;
}

// An A* search: a link costs the straight distance between its ends, and the estimate is the
// straight distance left to the goal. `path` is cleared first, so it is empty whenever this
// returns false. Equal ends give a path of that one waypoint.
bool NavGraph::Path(int32_t from, int32_t to, std::vector<int32_t>& path, NavSearch& search) const {
    path.clear();
    const auto n = static_cast<int32_t>(nodes.size());
    if (from < 0 || to < 0 || from >= n || to >= n) return false;
    std::vector<float>& dist = search.dist;
    std::vector<int32_t>& prev = search.prev;
    // Filling the caller's vectors again reuses their memory, so repeated searches with one
    // NavSearch need not allocate.
    dist.assign(nodes.size(), std::numeric_limits<float>::max());
    prev.assign(nodes.size(), -1);
    // A heap with the nearest estimate on top.
    auto& open = search.open;
    open.clear();
    const std::greater<> later;
    const Vector3 goal = nodes[static_cast<size_t>(to)].position;
    dist[static_cast<size_t>(from)] = 0.0f;
    open.emplace_back(Vector3::Distance(nodes[static_cast<size_t>(from)].position, goal), from);
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const int32_t at = open.back().second;
        open.pop_back();
        // Stopping when the goal is taken off the heap, not when it is first reached, is what
        // makes the route shortest: the estimate is never longer than the real way, so nothing
        // left in the heap can beat it.
        if (at == to) break;
        const NavNode& node = nodes[static_cast<size_t>(at)];
        for (const NavLink& l : node.links) {
            const auto next = static_cast<size_t>(l.to);
            const float d = dist[static_cast<size_t>(at)] +
                            Vector3::Distance(node.position, nodes[next].position);
            // A waypoint improved twice stays in the heap twice. The outdated entry does no harm:
            // by then its links offer nothing shorter and are skipped here.
            if (d >= dist[next]) continue;
            dist[next] = d;
            prev[next] = at;
            // The key is the distance so far plus the estimate: 4 m walked with 7 m left in a
            // straight line gives 11. `dist` holds only the 4.
            open.emplace_back(d + Vector3::Distance(nodes[next].position, goal), l.to);
            std::push_heap(open.begin(), open.end(), later);
        }
    }
    if (dist[static_cast<size_t>(to)] == std::numeric_limits<float>::max()) return false;
    // The start's `prev` stays -1, since no route improves on its distance of 0, and that ends the
    // walk back. The list comes out goal first, hence the reverse.
    for (int32_t at = to; at != -1; at = prev[static_cast<size_t>(at)])
        path.push_back(at);
    std::reverse(path.begin(), path.end());
    return true;
}

// Sizes the buffers for this graph, so call it with the same `search` and `path` that later go to
// Path, and again for a larger graph.
void NavGraph::Reserve(NavSearch& search, std::vector<int32_t>& path) const {
    size_t links = 0;
    for (const NavNode& node : nodes)
        links += node.links.size();
    search.dist.reserve(nodes.size());
    search.prev.reserve(nodes.size());
    // Every improvement of a waypoint pushes it once more; at most one push a link, and the start.
    search.open.reserve(links + 1);
    path.reserve(nodes.size());
}

// Sums the straight distances between neighbours, so an empty path or a single waypoint gives 0.
// The indices must come from this graph.
float NavGraph::PathLength(const std::vector<int32_t>& path) const {
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        length += Vector3::Distance(nodes[static_cast<size_t>(path[i - 1])].position,
                                    nodes[static_cast<size_t>(path[i])].position);
    return length;
}

// Follows links only in their own direction, so a waypoint marked here may have no way back. An
// out-of-range start marks nothing.
std::vector<bool> NavGraph::Reachable(int32_t from) const {
    std::vector<bool> seen(nodes.size(), false);
    if (from < 0 || static_cast<size_t>(from) >= nodes.size()) return seen;
    std::vector<int32_t> stack{from};
    seen[static_cast<size_t>(from)] = true;
    while (!stack.empty()) {
        const int32_t at = stack.back();
        stack.pop_back();
        for (const NavLink& l : nodes[static_cast<size_t>(at)].links)
            if (!seen[static_cast<size_t>(l.to)]) {
                // Marking on push, not on pop, puts each waypoint on the stack at most once, so
                // loops in the graph end.
                seen[static_cast<size_t>(l.to)] = true;
                stack.push_back(l.to);
            }
    }
    return seen;
}

DataJson NavGraph::ToJson() const {
    DataJson doc = DataJson::object();
    DataJson list = DataJson::array();
    for (const NavNode& n : nodes) {
        DataJson links = DataJson::array();
        // The kind is saved as its number, so reordering the enumerators would change the meaning
        // of saved files. Parse accepts 0 to 2, and a new kind needs that range widened.
        for (const NavLink& l : n.links)
            links.push_back({l.to, static_cast<int>(l.kind)});
        DataJson node = {{"at", Vec(n.position)}, {"links", links}};
        if (n.cover) node["cover"] = true;
        if (n.lowCover) node["lowCover"] = true;
        list.push_back(node);
    }
    doc["nodes"] = list;
    doc["spawn1"] = spawn1;
    doc["spawn2"] = spawn2;
    doc["plant1"] = plant1;
    doc["plant2"] = plant2;
    return doc;
}

std::shared_ptr<NavGraph> NavGraph::Parse(const DataJson& doc, std::string& error) {
    DataReader r("navigation graph");
    auto g = std::make_shared<NavGraph>();
    const DataJson* list = r.Array(doc, "nodes", true);
    if (list && list->size() > kMaxNodes) r.Fail("nodes", "are too many");
    // The count is taken before any waypoint is read, so a link may name one further down the
    // list.
    const auto count = list ? static_cast<int32_t>(list->size()) : 0;
    // With 5 waypoints this accepts -1 to 4. A -1 passes without an error, which lets `plant1` and
    // `plant2` say there is no site.
    auto index = [&](const DataJson& v, const char* what) -> int32_t {
        if (!v.is_number_integer() || v.get<int64_t>() < -1 || v.get<int64_t>() >= count) {
            r.Fail(what, "names no waypoint");
            return -1;
        }
        return static_cast<int32_t>(v.get<int64_t>());
    };
    if (list && r.ok())
        for (const DataJson& e : *list) {
            NavNode n;
            r.Vec3(e, "at", n.position, true);
            r.Bool(e, "cover", n.cover);
            r.Bool(e, "lowCover", n.lowCover);
            const DataJson* links = r.Array(e, "links", true);
            // `links` is dereferenced right below, so a failed read has to leave the loop here.
            if (!r.ok()) break;
            if (links->size() > kMaxLinks) r.Fail("links", "are too many");
            for (const DataJson& l : *links) {
                if (!l.is_array() || l.size() != 2 || !l[1].is_number_integer() ||
                    l[1].get<int64_t>() < 0 || l[1].get<int64_t>() > 2) {
                    r.Fail("links", "holds an entry that is not [waypoint, kind]");
                    break;
                }
                const int32_t to = index(l[0], "links");
                if (to < 0) break;
                n.links.push_back({to, static_cast<NavLinkKind>(l[1].get<int>())});
            }
            if (!r.ok()) break;
            g->nodes.push_back(std::move(n));
        }
    // Both keys share one loop; the last character, '1' or '2', picks the list that is filled.
    for (const char* key : {"spawn1", "spawn2"}) {
        const DataJson* s = r.Array(doc, key, true);
        if (!s || !r.ok()) break;
        for (const DataJson& v : *s) {
            const int32_t i = index(v, key);
            // -1 gets through `index` without an error, so it is refused here: a spawn must name a
            // real waypoint.
            if (i < 0) {
                r.Fail(key, "names no waypoint");
                break;
            }
            (key[5] == '1' ? g->spawn1 : g->spawn2).push_back(i);
        }
    }
    if (r.ok() && doc.contains("plant1")) g->plant1 = index(doc["plant1"], "plant1");
    if (r.ok() && doc.contains("plant2")) g->plant2 = index(doc["plant2"], "plant2");
    // A failure anywhere above drops the half-filled graph. `error` is written only in this case.
    if (!r.ok()) {
        error = r.error();
        return nullptr;
    }
    return g;
}

std::filesystem::path GeneratedDataRoot() {
    const char* env = std::getenv("KRAVIX_GENERATED_DATA");
    // The environment variable wins when it is set and not empty; otherwise the path fixed at
    // build time is used.
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(KRAVIX_GENERATED_DATA);
}

std::filesystem::path NavGraphFile(std::string_view level) {
    return GeneratedDataRoot() / "maps" / (std::string(level) + ".nav.json");
}

std::filesystem::path MinimapFile(std::string_view level) {
    return GeneratedDataRoot() / "maps" / (std::string(level) + ".png");
}

std::shared_ptr<NavGraph> LoadNavGraph(std::string_view level) {
    const std::filesystem::path file = NavGraphFile(level);
    std::ifstream in(file, std::ios::binary);
    // `error` is set ahead to the message for the stage about to be tried, so whichever stage
    // fails leaves the right text for the single log line at the end.
    std::string error = file.string() + ": cannot be read";
    std::shared_ptr<NavGraph> g;
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, bad JSON comes back as a discarded value, which is tested
        // below.
        DataJson doc = DataJson::parse(text.str(), nullptr, false);
        error = file.string() + ": not a JSON object";
        if (!doc.is_discarded() && doc.is_object()) {
            g = NavGraph::Parse(doc, error);
            if (!g) error = file.string() + ": " + error;
        }
    }
    if (!g) Log::Error(error);
    return g;
}

}  // namespace kravix
