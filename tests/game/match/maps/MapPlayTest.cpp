// What the maps promise the players: a soldier walks the graph from each spawn to each bomb
// site, the team-deathmatch spawns cannot see each other, the defenders reach each site first,
// and each site has more than one way in.
#include <cmath>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/SoldierMovement.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/NavGraph.h"
#include "game/match/maps/NavWalker.h"
#include "tests/engine/core/CoreFixture.h"
#include "tools/maps/MapWorld.h"
#include "tools/maps/NavGenerator.h"

namespace kravix {
namespace {

// Distance from a site at which the plant button shows.
constexpr float kPlantReach = 4.0f;

// Each test opens its maps one after another through Open, then either walks the bare capsule with
// WalkFrom, asks the graph for lengths, or casts rays into the opened world.
class MapPlayTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Physics::ResetSettings();
    }
    // Replaces the world and graph of the map opened before, so a reference into the former map's
    // data must not be kept across a call.
    void Open(int code) {
        w = OpenMapWorld(code);
        ASSERT_TRUE(w);
        g = LoadNavGraph(w->scene.data->level);
        ASSERT_TRUE(g);
    }
    // Walks the soldier's capsule from the spawn point along the graph's way to `goal`,
    // link after link without ever placing it; where its feet end.
    Vector3 WalkFrom(const MapSpawn& spawn, int32_t start, int32_t goal) {
        CharacterController& cc = *w->walker;
        // The controller is off while the transform is set to the spawn point; from then on only
        // WalkTo moves the body.
        cc.SetEnabled(false);
        cc.transform()->SetPosition(spawn.position);
        cc.SetEnabled(true);
        // Path gives node indices in walking order. An empty one is recorded as a failure, the
        // loop below does nothing, and the spawn position is returned.
        const std::vector<int32_t> path = g->Path(start, goal);
        EXPECT_FALSE(path.empty());
        for (size_t i = 0; i < path.size(); ++i) {
            const NavNode& next = g->nodes[static_cast<size_t>(path[i])];
            // The kind of movement belongs to the link between two nodes, so it is looked up among
            // the links of the node before. The first node has none before it and is simply walked
            // to.
            NavLinkKind kind = NavLinkKind::walk;
            if (i > 0)
                for (const NavLink& l : g->nodes[static_cast<size_t>(path[i - 1])].links)
                    if (l.to == path[i]) kind = l.kind;
            const NavWalkResult r = WalkTo(cc, next.position, kind);
            // The first leg that fails ends the walk, because the later ones assume the body
            // stands at the node before. The caller then gets the place where it stopped.
            if (!r.arrived) {
                ADD_FAILURE() << "stuck at " << r.end.x << ", " << r.end.y << ", " << r.end.z
                              << " on the way to " << next.position.x << ", " << next.position.y
                              << ", " << next.position.z;
                break;
            }
        }
        return cc.transform()->position();
    }
    std::optional<MapWorld> w;
    std::shared_ptr<NavGraph> g;
};

TEST_F(MapPlayTest, ASoldierWalksFromEverySpawnToEachBombSite) {
    for (int code : {2, 3}) {
        SCOPED_TRACE(code);
        Open(code);
        const MapData& d = *w->scene.data;
        const std::vector<MapSpawn>* groups[] = {&d.spawnPos1, &d.spawnPos2};
        const std::vector<int32_t>* nodes[] = {&g->spawn1, &g->spawn2};
        // The graph's spawn nodes run parallel to the map's spawn points: entry i of spawn1 is the
        // node for entry i of spawnPos1, and likewise for side 2.
        for (int side = 0; side < 2; ++side)
            for (size_t i = 0; i < groups[side]->size(); ++i)
                for (const auto& [site, at] :
                     {std::pair{g->plant1, d.plant1}, {g->plant2, d.plant2}}) {
                    const Vector3 end = WalkFrom((*groups[side])[i], (*nodes[side])[i], site);
                    EXPECT_LT(Vector3::Distance(end, at), kPlantReach)
                        << "side " << side + 1 << " spawn " << i;
                }
    }
}

// Drives a real soldier through its input record, as a bot does, along the waypoints.
class WaypointDriver : public MonoBehaviour {
  public:
    StatesManager* st = nullptr;
    std::vector<Vector3> way;
    // Holds one entry for each entry of `way`, under the same index; true means the waypoint is
    // reached over a jump link.
    std::vector<bool> jumpTo;
    size_t next = 0;
    // Limits the soldier to one jump for each waypoint; reaching the waypoint clears it for the
    // next.
    bool jumped = false;

    bool done() const { return next >= way.size(); }
    // Each frame either ticks off the waypoint reached or writes the direction to it into the
    // soldier's input and ticks his state. The frame that ticks off a waypoint returns before the
    // tick.
    void Update() override {
        if (done()) return;
        const Vector3 at = transform()->position();
        Vector3 to = way[next] - at;
        // The height is taken out so that a waypoint above or below does not shorten the sideways
        // direction; it is compared on its own below.
        to.y = 0.0f;
        // Both limits are needed: a soldier standing right under a waypoint 3 m up is 0 m away on
        // the flat, but has not reached it.
        if (to.magnitude() < 0.4f && std::fabs(way[next].y - at.y) < 0.6f) {
            ++next;
            jumped = false;
            return;
        }
        const Vector3 dir = to.normalized();
        // The input is relative to the soldier while the way is in world axes. When he already
        // faces along the way, local is (0, 0, 1), so he gets full vertical and no horizontal
        // input.
        const Vector3 local = transform()->InverseTransformDirection(dir);
        st->inp.horizontal = local.x;
        st->inp.vertical = local.z;
        st->inp.rotateDirection = dir;
        // A jump waits until he stands on the ground. If he misses, jumped stays set and he does
        // not try again, so the test's time limit ends the run.
        st->states.isJump = jumpTo[next] && !jumped && st->states.onGround;
        if (st->states.isJump) jumped = true;
        st->Tick(Time::deltaTime);
        // Both flags are cleared after each tick, so the next tick sees one set only if something
        // raised it in between.
        st->states.endJump = false;
        st->endInteracting = false;
    }
};

TEST_F(MapPlayTest, ARealSoldierMovesItselfAlongTheGraphFromEachSpawnToEachSite) {
    constexpr float kFrame = 1.0f / 50.0f;
    for (int code : {2, 3}) {
        SCOPED_TRACE(code);
        Open(code);
        // The room is put together by hand with the resources, references, pool and match
        // controller, and is then shared by the map's soldiers, who come one at a time.
        auto room = std::make_shared<MultiplayerRoomState>();
        room->r_manager = std::make_shared<ResourcesManager>();
        room->p_references = PlayerReferences::CreateAssets();
        room->objPool = ObjectPooler::Load("pools/objectPool");
        room->objPool->Init(GameObject::Create("damage markers")->transform());
        auto* match = GameObject::Create("match")->AddComponent<MatchController>();
        match->inLobby = false;
        room->mGame = match;
        const MapData& d = *w->scene.data;
        // Only the first spawn of each side is used, with both sites: four runs on each map.
        for (const auto& [spawn, node] :
             {std::pair{d.spawnPos1[0], g->spawn1[0]}, std::pair{d.spawnPos2[0], g->spawn2[0]}})
            for (const auto& [site, at] : {std::pair{g->plant1, d.plant1}, {g->plant2, d.plant2}}) {
                GameObject* root = CreateSoldier();
                root->transform()->SetPosition(spawn.position);
                auto* st = root->GetComponent<StatesManager>();
                st->mState = room;
                st->isLocal = true;
                st->NetID = 1;
                st->Init(false);
                // No frame runs until way and jumpTo are filled. The loop adds one entry to each
                // per node, which keeps their indices in step.
                auto* drive = root->AddComponent<WaypointDriver>();
                drive->st = st;
                const std::vector<int32_t> path = g->Path(node, site);
                for (size_t i = 0; i < path.size(); ++i) {
                    drive->way.push_back(g->nodes[static_cast<size_t>(path[i])].position);
                    bool jump = false;
                    if (i > 0)
                        for (const NavLink& l : g->nodes[static_cast<size_t>(path[i - 1])].links)
                            if (l.to == path[i]) jump = l.kind == NavLinkKind::jump;
                    drive->jumpTo.push_back(jump);
                }
                // Twice the time at walking speed, plus 5 seconds. A path of 30 seconds gets 65,
                // which is 3250 frames of 0.02 s.
                const float limit = 2.0f * g->PathLength(path) / kWalkSpeed + 5.0f;
                for (float t = 0.0f; t < limit && !drive->done(); t += kFrame)
                    Engine::Step(kFrame);
                // An empty path counts as done at once, so the distance check that follows is
                // needed as well.
                EXPECT_TRUE(drive->done())
                    << "stopped before waypoint " << drive->next << " of " << path.size();
                EXPECT_LT(Vector3::Distance(root->transform()->position(), at), kPlantReach);
                EXPECT_FALSE(st->states.isDead);
                // One more frame runs between giving up this soldier and creating the next, who
                // takes the same NetID 1.
                Object::Destroy(root);
                Engine::Step(kFrame);
            }
    }
}

TEST_F(MapPlayTest, TheTeamDeathmatchSidesWalkToEachOthersSpawn) {
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        Open(code);
        const MapData& d = *w->scene.data;
        // One direction is enough to show that the sides are joined: from the first spawn of side
        // 1 to the first of side 2.
        const Vector3 end = WalkFrom(d.spawnPos1[0], g->spawn1[0], g->spawn2[0]);
        EXPECT_LT(Vector3::Distance(end, d.spawnPos2[0].position), 2.0f);
    }
}

TEST_F(MapPlayTest, NoSpawnPointSeesAnyOfTheOtherSidesOnTheTeamDeathmatchMaps) {
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        Open(code);
        const MapData& d = *w->scene.data;
        int rays = 0;
        for (const MapSpawn& a : d.spawnPos1)
            for (const MapSpawn& b : d.spawnPos2)
                for (float eye : {1.0f, 1.6f, 1.8f}) {
                    const Vector3 from = a.position + Vector3(0, eye, 0);
                    const Vector3 to = b.position + Vector3(0, eye, 0);
                    const float length = Vector3::Distance(from, to);
                    // Dividing by the length makes the direction a unit vector, and the ray ends
                    // at the other eye, so a wall behind the enemy does not count as cover. A hit
                    // means that part of the level stands between the two.
                    EXPECT_TRUE(Physics::Raycast(from, (to - from) / length, length, LevelMask()))
                        << "spawn at " << a.position.z << " sees " << b.position.x << ", "
                        << b.position.z;
                    ++rays;
                }
        EXPECT_EQ(rays, static_cast<int>(d.spawnPos1.size() * d.spawnPos2.size() * 3));
    }
}

// Long open lanes for sniper rifles and tight rooms for shotguns on every map.
TEST_F(MapPlayTest, EveryMapHasLongLanesAndCloseQuarters) {
    constexpr float kLane = 50.0f;
    constexpr float kTight = 4.0f;
    for (int code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        Open(code);
        // The fixed seed repeats the same draws in each run, so the result changes only with the
        // map or the standard library's distribution.
        std::mt19937 rng(5);
        // Both bounds are included, hence the minus one; the graph must have at least one node, or
        // the subtraction would wrap around.
        std::uniform_int_distribution<size_t> pick(0, g->nodes.size() - 1);
        float longest = 0.0f;
        for (int i = 0; i < 4000; ++i) {
            const Vector3 a = g->nodes[pick(rng)].position + Vector3(0, 1.6f, 0);
            const Vector3 b = g->nodes[pick(rng)].position + Vector3(0, 1.6f, 0);
            const float d = Vector3::Distance(a, b);
            // The length is compared first, which saves a ray for pairs that cannot win. It also
            // keeps out a node paired with itself, whose length of 0 would be a division by zero.
            if (d > longest && !Physics::Raycast(a, (b - a) / d, d, LevelMask())) longest = d;
        }
        EXPECT_GE(longest, kLane);
        int tight = 0;
        for (const NavNode& n : g->nodes) {
            int walls = 0;
            // Eight rays go out level, 45 degrees apart, from 1.2 m above the node, so lower cover
            // does not count as a wall.
            for (int k = 0; k < 8; ++k) {
                const float a = static_cast<float>(k) * 45.0f * Mathf::Deg2Rad;
                walls +=
                    Physics::Raycast(n.position + Vector3(0, 1.2f, 0),
                                     Vector3(std::sin(a), 0, std::cos(a)), kTight, LevelMask());
            }
            // In a long corridor 3 m wide, a node in the middle meets walls at 1.5 m on two sides
            // and at about 2.1 m on the four diagonals. That makes six hits, so it is tight
            // although both ends are open.
            tight += walls >= 5;
        }
        EXPECT_GE(tight, 10) << "waypoints closed in on five sides or more";
    }
}

// Both times are path lengths divided by the sprint speed, in seconds; nobody is actually moved.
struct SiteTiming {
    float attackers;
    float defenders;
};

TEST_F(MapPlayTest, DefendersReachEachSiteAFewSecondsBeforeTheAttackers) {
    for (int code : {2, 3}) {
        SCOPED_TRACE(code);
        Open(code);
        for (int32_t site : {g->plant1, g->plant2}) {
            const SiteTiming t{g->PathLength(g->Path(g->spawn1[0], site)) / kSprintSpeed,
                               g->PathLength(g->Path(g->spawn2[0], site)) / kSprintSpeed};
            // At 6 m/s, ways of 90 m and 60 m would take 15 and 10 seconds; the lead of 5 lies
            // within the limits of 2 and 12, and both limits themselves pass.
            EXPECT_GE(t.attackers - t.defenders, 2.0f) << t.attackers << " vs " << t.defenders;
            EXPECT_LE(t.attackers - t.defenders, 12.0f) << t.attackers << " vs " << t.defenders;
        }
    }
}

// A second route: with the middle of the shortest way closed, the attackers still get there.
TEST_F(MapPlayTest, EachBombSiteHasASecondRouteFromTheAttackers) {
    constexpr float kBlock = 6.0f;
    for (int code : {2, 3}) {
        SCOPED_TRACE(code);
        Open(code);
        for (int32_t site : {g->plant1, g->plant2}) {
            const std::vector<int32_t> first = g->Path(g->spawn1[0], site);
            // The middle node must lie away from both ends: with five nodes it is index 2, with
            // two nodes on either side.
            ASSERT_GT(first.size(), 4u);
            const Vector3 middle = g->nodes[static_cast<size_t>(first[first.size() / 2])].position;
            // The links are cut in a copy, because the untouched graph is still needed for the
            // length of the first way.
            NavGraph closed = *g;
            for (NavNode& n : closed.nodes)
                std::erase_if(n.links, [&](const NavLink& l) {
                    return Vector3::Distance(closed.nodes[static_cast<size_t>(l.to)].position,
                                             middle) < kBlock;
                });
            const std::vector<int32_t> second = closed.Path(g->spawn1[0], site);
            EXPECT_FALSE(second.empty());
            // The comparison is strict: the detour must be longer than the first way, so a second
            // way of exactly equal length would fail here.
            EXPECT_GT(closed.PathLength(second), g->PathLength(first));
        }
    }
}

}  // namespace
}  // namespace kravix
