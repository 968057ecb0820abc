// kravix_maptool generate OUTDIR: the navigation graph and minimap of every map into
// OUTDIR/maps. kravix_maptool check OUTDIR: the map checker over every map with the graphs in
// OUTDIR; it prints each problem and fails when there is one.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Screenshot.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/NavGraph.h"
#include "tools/maps/MapChecker.h"
#include "tools/maps/MapWorld.h"
#include "tools/maps/Minimap.h"
#include "tools/maps/NavGenerator.h"

namespace kravix {
namespace {

constexpr int kMinimapWidth = 512;

// Maps are numbered from 0, and the first number without a .json resource ends the run, so a gap
// in the numbering hides the maps after it. A failure returns 1 at once and leaves the files of
// earlier maps in place.
int Generate(const std::filesystem::path& out) {
    for (int code = 0; Resources::Locate(std::to_string(code), {".json"}); ++code) {
        std::optional<MapWorld> w = OpenMapWorld(code);
        if (!w) return 1;
        // Refers into the data held by `w`, which lives until the end of this turn of the loop,
        // after the last use of the name.
        const std::string& level = w->scene.data->level;
        const NavGraph g = GenerateNavGraph(*w->scene.data, *w->walker);
        std::filesystem::create_directories(out / "maps");
        std::ofstream(out / "maps" / (level + ".nav.json")) << g.ToJson().dump() << "\n";
        if (!WritePng(out / "maps" / (level + ".png"), DrawMinimap(w->scene, kMinimapWidth)))
            return 1;
        size_t links = 0;
        for (const NavNode& n : g.nodes)
            links += n.links.size();
        std::printf("%s: %zu waypoints, %zu links\n", level.c_str(), g.nodes.size(), links);
    }
    return 0;
}

// Problems are counted over all maps before the result is decided, so one run reports them
// together. A map or graph that cannot be loaded ends the run straight away.
int Check() {
    int problems = 0;
    for (int code = 0; Resources::Locate(std::to_string(code), {".json"}); ++code) {
        std::optional<MapWorld> w = OpenMapWorld(code);
        if (!w) return 1;
        std::shared_ptr<NavGraph> g = LoadNavGraph(w->scene.data->level);
        if (!g) return 1;
        for (const std::string& line : CheckMap(w->scene, *g, *w->walker)) {
            std::fprintf(stderr, "%s\n", line.c_str());
            ++problems;
        }
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    // A wrong number of arguments leaves the mode empty, which falls into the usage message and
    // exit code 2; failed work returns 1.
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "generate" && mode != "check") {
        std::fprintf(stderr, "usage: kravix_maptool generate|check OUTDIR\n");
        return 2;
    }
    ::setenv("KRAVIX_GENERATED_DATA", argv[2], 1);
    return mode == "generate" ? kravix::Generate(argv[2]) : kravix::Check();
}
