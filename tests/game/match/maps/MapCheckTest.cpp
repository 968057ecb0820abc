// The map checker over the four maps with their generated graphs, and over a small map built
// to break every rule it enforces.

#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Texture.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/NavGraph.h"
#include "tests/game/match/maps/DataRootFixture.h"
#include "tools/maps/MapChecker.h"
#include "tools/maps/MapWorld.h"
#include "tools/maps/NavGenerator.h"

namespace kravix {
namespace {

class MapCheckTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Physics::ResetSettings();
    }
};

TEST_F(MapCheckTest, EveryMapPassesTheCheckerWithItsGeneratedGraph) {
    for (int code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        std::optional<MapWorld> w = OpenMapWorld(code);
        ASSERT_TRUE(w);
        // The stored graph is checked against the world as it is built now, so a layout changed
        // without a new graph can fail here.
        std::shared_ptr<NavGraph> g = LoadNavGraph(w->scene.data->level);
        ASSERT_TRUE(g);
        // Comparing with an empty list, rather than asking whether it is empty, prints the
        // problems themselves on failure.
        EXPECT_EQ(CheckMap(w->scene, *g, *w->walker), std::vector<std::string>{});
    }
}

TEST_F(MapCheckTest, EveryMapHasItsMinimap) {
    for (int code = 0; code < 4; ++code) {
        std::shared_ptr<Map> m = LoadMap(code);
        ASSERT_TRUE(m);
        std::shared_ptr<Texture> t = Texture::LoadFile(MinimapFile(m->targetLevel));
        ASSERT_TRUE(t) << m->targetLevel;
        EXPECT_EQ(t->width(), 512);
        std::shared_ptr<MapData> d = LoadMapData(m->targetLevel);
        const Vector3 size = d->boundsMax - d->boundsMin;
        // The height follows the proportions of the bounds: an area of 20 x 12 m would need 512 x
        // 12 / 20 = 307.2, so 307 or 308 rows pass.
        EXPECT_NEAR(t->height(), 512.0f * size.z / size.x, 1.0f);
    }
}

TEST_F(MapCheckTest, EveryGraphHasCoverJumpsAndCrouchSpots) {
    for (int code = 0; code < 4; ++code) {
        std::shared_ptr<Map> m = LoadMap(code);
        ASSERT_TRUE(m);
        std::shared_ptr<NavGraph> g = LoadNavGraph(m->targetLevel);
        ASSERT_TRUE(g);
        int cover = 0, low = 0, jumps = 0, crouch = 0;
        for (const NavNode& n : g->nodes) {
            // The flags add up as 0 or 1. Links are counted at the node they leave, so a jump
            // possible in both directions counts twice.
            cover += n.cover;
            low += n.lowCover;
            for (const NavLink& l : n.links) {
                jumps += l.kind == NavLinkKind::jump;
                crouch += l.kind == NavLinkKind::crouch;
            }
        }
        EXPECT_GT(cover, 20) << m->targetLevel;
        EXPECT_GT(low, 4) << m->targetLevel;
        EXPECT_GT(jumps, 4) << m->targetLevel;
        EXPECT_GT(crouch, 0) << m->targetLevel;
        // The graph keeps one entry for each spawn point of the layout, duplicates included.
        EXPECT_EQ(g->spawn1.size(), LoadMapData(m->targetLevel)->spawnPos1.size());
    }
}

// A plant-the-bomb room of 20 x 12 m with every fault the checker looks for.
constexpr const char* kBrokenLayout = R"({
  "bounds": {"min": [-10, -1, -6], "max": [10, 8, 6]},
  "pieces": [
    {"kind": "block", "name": "ground", "at": [0, -1, 0], "size": [20, 1, 12], "material": "concrete"},
    {"kind": "block", "name": "wall", "at": [0, 0, 6.5], "size": [22, 5, 1], "material": "brick"},
    {"kind": "block", "name": "wall", "at": [0, 0, -6.5], "size": [22, 5, 1], "material": "brick"},
    {"kind": "block", "name": "wall", "at": [-10.5, 0, 0], "size": [1, 5, 12], "material": "brick"},
    {"kind": "block", "name": "wall with a gap", "at": [10.5, 0, 3.5], "size": [1, 5, 5], "material": "brick"},
    {"kind": "block", "name": "wall with a gap", "at": [10.5, 0, -3.5], "size": [1, 5, 5], "material": "brick"},
    {"kind": "block", "name": "pillar", "at": [-7, 0, 2], "size": [1, 3, 1], "material": "concrete"},
    {"kind": "block", "name": "vault", "at": [0, 0, 3], "size": [4, 4, 0.4], "material": "metal"},
    {"kind": "block", "name": "vault", "at": [0, 0, -1], "size": [4, 4, 0.4], "material": "metal"},
    {"kind": "block", "name": "vault", "at": [2, 0, 1], "size": [0.4, 4, 4.4], "material": "metal"},
    {"kind": "block", "name": "vault", "at": [-2, 0, 1], "size": [0.4, 4, 4.4], "material": "metal"},
    {"kind": "block", "name": "vault roof", "at": [0, 4, 1], "size": [4.4, 0.4, 4.4], "material": "metal"}
  ],
  "spawnPos1": [{"at": [-7, 0, -3]}, {"at": [-7, 0, 2]}, {"at": [-7, 0, -4]}],
  "spawnPos2": [{"at": [7, 0, -3]}, {"at": [7, 0, -4]}, {"at": [7, 0, -2]}, {"at": [6, 0, -3]},
                {"at": [6, 0, -4]}],
  "plant1": [0, 0, 1],
  "plant2": [5, 0, 4]
})";

// Puts the broken layout in place as map 0. Its faults are three spawn points on side one, the
// second of them inside the pillar at (-7, 2), a first plant site shut in a roofed vault, and a
// gap in the wall at x = 10 from z = -1 to z = 1. The second plant site stays reachable for
// contrast.
class BrokenMapTest : public DataRootTest {
  protected:
    void SetUp() override {
        DataRootTest::SetUp();
        // Type 1 is plant-the-bomb, which brings the plant sites into the check. maxPlayers is
        // left out and defaults to 10, so each side needs five spawn points.
        Write("0", R"({"targetLevel":"broken","type":1,"mapName":"Broken","mapCode":0})");
        Write("maps/broken", kBrokenLayout);
    }
    // Looks for part of a message, so a test can name the fault without repeating the level's
    // prefix or the rest of the line.
    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(BrokenMapTest, TheCheckerNamesEveryFault) {
    std::optional<MapWorld> w = OpenMapWorld(0);
    // A surface without a tag cannot come from the layout, whose pieces name their material, so
    // the box is added by hand. Its centre at 0.25 m rests the half-metre cube on the floor.
    ASSERT_TRUE(w);
    GameObject* untagged = GameObject::Create("bare box", w->scene.level->transform());
    untagged->transform()->SetPosition({-4, 0.25f, 4});
    untagged->AddComponent<BoxCollider>(Vector3(0.5f, 0.5f, 0.5f));
    // Without this the box might not yet be where physics looks for it when the graph and the
    // check use the world.
    Physics::SyncTransforms();
    NavGraph g = GenerateNavGraph(*w->scene.data, *w->walker);
    // A negative index means no waypoint was found; the second site needs one for the reachability
    // check below to mean something.
    ASSERT_GE(g.plant2, 0);
    const std::vector<std::string> problems = CheckMap(w->scene, g, *w->walker);
    EXPECT_TRUE(Has(problems, "spawnPos1 has 3 points, fewer than half of 10"));
    EXPECT_TRUE(Has(problems, "spawnPos1/1 at (-7.00, 0.00, 2.00) is inside geometry"));
    EXPECT_TRUE(Has(problems, "plant1 cannot be reached from spawnPos1"));
    EXPECT_TRUE(Has(problems, "plant1 cannot be reached from spawnPos2"));
    // The checker must also stay quiet about what works: the second site is open, and the
    // generated links can be walked.
    EXPECT_FALSE(Has(problems, "plant2 cannot be reached"));
    EXPECT_TRUE(Has(problems, "the surface bare box has no surface tag"));
    EXPECT_TRUE(Has(problems, "a soldier leaves the playable area"));
    EXPECT_FALSE(Has(problems, "cannot be walked"));
    for (const std::string& p : problems)
        EXPECT_EQ(p.rfind("broken: ", 0), 0u) << p;
}

TEST_F(BrokenMapTest, ALinkThroughAWallIsNotWalkable) {
    std::optional<MapWorld> w = OpenMapWorld(0);
    ASSERT_TRUE(w);
    NavGraph g = GenerateNavGraph(*w->scene.data, *w->walker);
    // The two waypoints lie on opposite sides of the vault, whose 4 m walls stand at x = -2 and x
    // = 2, so the straight way between them is blocked.
    const int32_t outside = g.Nearest({-5.0f, 0.0f, 1.0f});
    const int32_t beyond = g.Nearest({5.0f, 0.0f, 1.0f});
    ASSERT_GE(outside, 0);
    ASSERT_GE(beyond, 0);
    // The link is added by hand because the generated graph gives no such fault, and the checker
    // has to find it by trying the walk.
    g.nodes[static_cast<size_t>(outside)].links.push_back({beyond, NavLinkKind::walk});
    EXPECT_TRUE(Has(CheckMap(w->scene, g, *w->walker), "cannot be walked"));
}

TEST_F(BrokenMapTest, AWaypointWithNoWayBackIsWhereASoldierGetsStuck) {
    std::optional<MapWorld> w = OpenMapWorld(0);
    ASSERT_TRUE(w);
    NavGraph g = GenerateNavGraph(*w->scene.data, *w->walker);
    // The untouched graph must give no such report, so the one at the end can be put down to the
    // added pit.
    EXPECT_FALSE(Has(CheckMap(w->scene, g, *w->walker), "gets stuck"));
    // A drop into a pit: the link goes down, none comes back up.
    const int32_t edge = g.Nearest({5.0f, 0.0f, 4.0f});
    ASSERT_GE(edge, 0);
    NavNode pit;
    // The pit shares its neighbour's position, so the link into it is walkable and the missing way
    // back is the one new fault.
    pit.position = g.nodes[static_cast<size_t>(edge)].position;
    g.nodes.push_back(pit);
    // Adding a node may move the whole list in memory, so the edge is looked up again by index
    // instead of through a kept reference.
    g.nodes[static_cast<size_t>(edge)].links.push_back(
        {static_cast<int32_t>(g.nodes.size() - 1), NavLinkKind::walk});
    EXPECT_TRUE(Has(CheckMap(w->scene, g, *w->walker), "a soldier gets stuck at (5.00"));
}

TEST(NavGraphFileTest, DamagedGraphsAreRefused) {
    // In order: nodes that are not a list, a link to node 1 where only node 0 exists, an unknown
    // link kind, a position of two numbers, a spawn index out of range, and a plant index out of
    // range.
    const char* bad[] = {
        R"({"nodes": 3, "spawn1": [], "spawn2": []})",
        R"({"nodes": [{"at": [0, 0, 0], "links": [[1, 0]]}], "spawn1": [], "spawn2": []})",
        R"({"nodes": [{"at": [0, 0, 0], "links": [[0, 7]]}], "spawn1": [], "spawn2": []})",
        R"({"nodes": [{"at": [0, 0], "links": []}], "spawn1": [], "spawn2": []})",
        R"({"nodes": [{"at": [0, 0, 0], "links": []}], "spawn1": [3], "spawn2": []})",
        R"({"nodes": [{"at": [0, 0, 0], "links": []}], "spawn1": [0], "spawn2": [], "plant1": 9})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(NavGraph::Parse(DataJson::parse(text), error)) << text;
        // A refusal must come with a reason, not just a null graph.
        EXPECT_FALSE(error.empty());
    }
    NavGraph g;
    // The two nodes differ in both flags and in the kind of link, so values swapped while writing
    // or reading would show.
    g.nodes.push_back({{0, 0, 0}, true, false, {{1, NavLinkKind::jump}}});
    g.nodes.push_back({{2, 0.5f, 0}, false, true, {{0, NavLinkKind::crouch}}});
    g.spawn1 = {0};
    g.spawn2 = {1};
    g.plant1 = 1;
    std::string error;
    std::shared_ptr<NavGraph> back = NavGraph::Parse(g.ToJson(), error);
    ASSERT_TRUE(back) << error;
    // Comparing the written form covers everything that ToJson stores, without a comparison for
    // each type.
    EXPECT_EQ(back->ToJson(), g.ToJson());
    // A path lists both its ends, so two linked nodes give two entries.
    EXPECT_EQ(back->Path(0, 1), (std::vector<int32_t>{0, 1}));
}

}  // namespace
}  // namespace kravix
