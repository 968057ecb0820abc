// Figures of the match maps, on the largest map (by area):
//   map_frame_instr: one headless frame with ten soldiers moving along the navigation graph, one
//     local soldier ticked as the input controller ticks it and nine remote ones moved as their
//     state stream moves them, drawn from a spawn on the null backend (callgrind);
//   map_raycast_ratio: shots' ray casts per second through Physics::Raycast / Bullet's own
//     rayTest on the same world, same rays (median of nine interleaved rounds);
//   map_draw_calls: draw calls of one frame from the busiest spawn point of any map, ten
//     soldiers in view.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/common/Callgrind.h"
#include "bench/common/RayCasts.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/SoldierMovement.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/NavGraph.h"
#include "tools/maps/MapWorld.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 60;
constexpr int kRays = 20000;
// A shot's ray is this long.
constexpr float kShotLength = 100.0f;
constexpr float kEye = 1.6f;

int LargestMap() {
    int best = 0;
    float area = 0.0f;
    for (int code = 0; Resources::Locate(std::to_string(code), {".json"}); ++code) {
        std::shared_ptr<Map> m = LoadMap(code);
        std::shared_ptr<MapData> d = m ? LoadMapData(m->targetLevel) : nullptr;
        if (!d) continue;
        const Vector3 s = d->boundsMax - d->boundsMin;
        if (s.x * s.z > area) {
            area = s.x * s.z;
            best = code;
        }
    }
    return best;
}

// Follows a looping way over the graph: the local soldier through its input, a remote one
// through its transform, as the state stream places it.
class PathFollower : public MonoBehaviour {
  public:
    StatesManager* st = nullptr;
    bool local = false;
    std::vector<Vector3> way;
    size_t next = 0;

    void Update() override {
        if (way.empty()) return;
        Vector3 at = transform()->position();
        Vector3 to = way[next] - at;
        to.y = 0.0f;
        if (to.magnitude() < 0.5f) {
            next = (next + 1) % way.size();
            return;
        }
        const Vector3 dir = to.normalized();
        if (local) {
            st->inp.vertical = 1.0f;
            st->inp.rotateDirection = dir;
            st->inp.aimPosition = st->inp.lookPosition = at + dir * 20.0f + Vector3(0, 1.4f, 0);
            st->Tick(Time::deltaTime);
            st->states.endJump = false;
            st->endInteracting = false;
        } else {
            at += dir * (kWalkSpeed * Time::deltaTime);
            at.y = way[next].y;
            transform()->SetPosition(at);
            transform()->SetRotation(Quaternion::LookRotation(dir));
        }
    }
};

struct Match {
    std::optional<MapWorld> world;
    std::shared_ptr<NavGraph> graph;
    std::shared_ptr<MultiplayerRoomState> room;
    std::vector<StatesManager*> soldiers;
};

StatesManager* MakeSoldier(const Match& m, bool local, int32_t netId, const Vector3& at) {
    GameObject* root = CreateSoldier();
    root->transform()->SetPosition(at);
    auto* st = root->GetComponent<StatesManager>();
    st->mState = m.room;
    st->isLocal = local;
    st->NetID = netId;
    st->character->gCl = 1 + netId % 4;
    st->character->isGrimholde = netId % 2 == 0;
    st->Init(false);
    return st;
}

// Map `code` with ten soldiers, the first local; each gets a way from a spawn to the other side.
Match Build(int code) {
    Match m;
    m.world = OpenMapWorld(code);
    m.graph = LoadNavGraph(m.world->scene.data->level);
    Object::Destroy(m.world->walker->gameObject());
    m.room = std::make_shared<MultiplayerRoomState>();
    m.room->r_manager = std::make_shared<ResourcesManager>();
    m.room->p_references = PlayerReferences::CreateAssets();
    m.room->objPool = ObjectPooler::Load("pools/objectPool");
    m.room->objPool->Init(GameObject::Create("damage markers")->transform());
    auto* match = GameObject::Create("match")->AddComponent<MatchController>();
    match->inLobby = false;
    m.room->mGame = match;
    const NavGraph& g = *m.graph;
    for (int i = 0; i < 10; ++i) {
        const bool first = i % 2 == 0;
        const auto& from = first ? g.spawn1 : g.spawn2;
        const auto& to = first ? g.spawn2 : g.spawn1;
        const int32_t a = from[static_cast<size_t>(i / 2) % from.size()];
        const int32_t b = to[static_cast<size_t>(i / 2) % to.size()];
        StatesManager* st = MakeSoldier(m, i == 0, 1 + i, g.nodes[static_cast<size_t>(a)].position);
        auto* f = st->gameObject()->AddComponent<PathFollower>();
        f->st = st;
        f->local = i == 0;
        std::vector<int32_t> path = g.Path(a, b);
        for (int32_t n : path)
            f->way.push_back(g.nodes[static_cast<size_t>(n)].position);
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            f->way.push_back(g.nodes[static_cast<size_t>(*it)].position);
        m.soldiers.push_back(st);
    }
    return m;
}

void Eye(const MapSpawn& s) {
    GameObject* cam = GameObject::Find("bench camera");
    if (!cam) {
        cam = GameObject::Create("bench camera");
        cam->AddComponent<Camera>();
    }
    cam->transform()->SetPosition(s.position + Vector3(0, kEye, 0));
    cam->transform()->SetRotation(Quaternion::Euler(5.0f, s.yaw, 0.0f));
}

// The frame on the whole map, then on the same map with only its ground: the difference is
// what the map's geometry adds to the soldiers' and the drawing's share.
int FrameChild() {
    for (const bool bare : {false, true}) {
        Match m = Build(LargestMap());
        if (bare)
            for (Transform* c : m.world->scene.level->transform()->children())
                if (c->gameObject()->name != "ground" && c->gameObject()->GetComponent<Collider>())
                    c->gameObject()->SetActive(false);
        Eye(m.world->scene.data->spawnPos1[0]);
        for (int i = 0; i < 120; ++i)
            Engine::Step(kFrame);
        bench::MeasurePart(bare ? "map_floor_frame_instr" : "map_frame_instr", kFrames,
                           [] { Engine::Step(kFrame); });
        Engine::Reset();
    }
    return 0;
}

// The draws of a frame seen from `s` with the soldiers where they are.
int DrawsFrom(const MapSpawn& s) {
    Eye(s);
    Engine::Step(kFrame);
    return RenderSystem::Get().lastFrame().drawCalls;
}

// From every spawn point of every map, as a round starts: the point's own side of five runs
// out in front of it, the other side stands at its spawn points. The most draws seen; the
// worst case of all ten soldiers in view is printed beside it.
void DrawCallsFigure() {
    int most = 0, crowd = 0;
    std::string where;
    for (int code = 0; Resources::Locate(std::to_string(code), {".json"}); ++code) {
        Match m = Build(code);
        const MapData& d = *m.world->scene.data;
        for (StatesManager* st : m.soldiers)
            st->gameObject()->GetComponent<PathFollower>()->SetEnabled(false);
        const std::vector<MapSpawn>* groups[] = {&d.spawnPos1, &d.spawnPos2};
        for (int side = 0; side < 2; ++side)
            for (const MapSpawn& s : *groups[side]) {
                const Quaternion look = Quaternion::Euler(0.0f, s.yaw, 0.0f);
                // Two rows of five, 4 and 6 m ahead.
                auto inFront = [&](size_t i) {
                    const float row = i < 5 ? 0.0f : 1.0f;
                    return s.position + look * Vector3(static_cast<float>(i % 5) - 2.0f, 0.0f,
                                                       4.0f + 2.0f * row);
                };
                size_t ahead = 0;
                for (size_t i = 0; i < m.soldiers.size(); ++i) {
                    const bool own = static_cast<int>(i % 2) == side;
                    const std::vector<MapSpawn>& theirs = *groups[i % 2];
                    m.soldiers[i]->transform()->SetPosition(
                        own ? inFront(ahead++) : theirs[(i / 2) % theirs.size()].position);
                }
                const int calls = DrawsFrom(s);
                if (calls > most) {
                    most = calls;
                    where = d.level;
                }
                for (size_t i = 0; i < m.soldiers.size(); ++i)
                    m.soldiers[i]->transform()->SetPosition(inFront(i));
                crowd = std::max(crowd, DrawsFrom(s));
            }
        Engine::Reset();
    }
    std::printf("# busiest spawn on %s; with all ten soldiers in view: %d draws\n", where.c_str(),
                crowd);
    std::printf("figure map_draw_calls %d calls\n", most);
}

// Shots from waypoints at eye height towards the chest of soldiers at other waypoints, with a
// few degrees of spread.
std::vector<bench::BenchRay> Shots(const NavGraph& g) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<size_t> pick(0, g.nodes.size() - 1);
    std::uniform_real_distribution<float> spread(-0.05f, 0.05f);
    std::vector<bench::BenchRay> rays;
    rays.reserve(kRays);
    while (rays.size() < kRays) {
        const Vector3 from = g.nodes[pick(rng)].position + Vector3(0, kEye, 0);
        const Vector3 to = g.nodes[pick(rng)].position + Vector3(0, 1.2f, 0);
        const Vector3 d = (to - from).normalized() + Vector3(spread(rng), spread(rng), spread(rng));
        if (d.sqrMagnitude() > 0.0f) rays.push_back({from, d.normalized()});
    }
    return rays;
}

void RaycastFigure() {
    Match m = Build(LargestMap());
    Engine::Step(kFrame);
    const bench::RaycastRatios r = bench::MeasureRaycastRatio(Shots(*m.graph), kShotLength);
    std::printf("# %s: rays hitting: ours %d, Bullet's rayTest %d, of %d; ratios %.3f..%.3f\n",
                m.world->scene.data->level.c_str(), r.ourHits, r.bulletHits, kRays,
                r.rounds.front(), r.rounds.back());
    std::printf("figure map_raycast_ratio %.3f ratio\n", r.median());
    Engine::Reset();
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    RenderSystem::Start({});
    if (bench::IsCallgrindChild(argc, argv)) return FrameChild();
    RaycastFigure();
    DrawCallsFigure();
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(),
                                   {"map_frame_instr", "map_floor_frame_instr"});
    Engine::Reset();
    return 0;
}
