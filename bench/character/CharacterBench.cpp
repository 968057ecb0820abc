// The soldier's cost per frame: instructions for one Tick of the local soldier with its rig and
// animator, for one eight-pellet shot with its traces and effects, and for one frame of a local
// and nine remote soldiers; and the heap allocations of a steady-state frame of that scene.
//
// This machine has no hardware instruction counter to read, so the program runs itself again
// under valgrind's callgrind and reads the instruction totals of each measured part from the
// dumps it makes (the child brackets each part with callgrind client requests). Allocations are
// counted natively with a counting operator new.
#include <valgrind/callgrind.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTicks = 60;
constexpr int kShots = 32;
constexpr int kFrames = 60;

// Plays the local soldier as the input controller does: walks in a slow circle, aiming ahead.
class Walker : public MonoBehaviour {
  public:
    StatesManager* st = nullptr;
    void Update() override {
        const float a = static_cast<float>(Time::time) * 0.5f;
        const Vector3 facing(std::sin(a), 0.0f, std::cos(a));
        st->inp.vertical = 1.0f;
        st->inp.rotateDirection = facing;
        st->inp.aimPosition = st->inp.lookPosition =
            st->transform()->position() + facing * 20.0f + Vector3(0, 1.4f, 0);
        st->Tick(Time::deltaTime);
        st->states.endJump = false;
        st->endInteracting = false;
    }
};

struct Scene {
    std::shared_ptr<MultiplayerRoomState> room;
    StatesManager* local = nullptr;
};

StatesManager* MakeSoldier(const Scene& s, bool local, int32_t cls, int32_t mainId, int32_t netId,
                           const Vector3& at) {
    GameObject* root = CreateSoldier();
    root->transform()->SetPosition(at);
    auto* st = root->GetComponent<StatesManager>();
    st->mState = s.room;
    st->isLocal = local;
    st->NetID = netId;
    st->character->gCl = cls;
    st->character->isGrimholde = netId % 2 == 0;
    st->w_manager.ForClass(cls).mainId = mainId;
    st->Init(false);
    return st;
}

// A walled yard with one local soldier and `remotes` idle remote ones, past its start-up.
Scene BuildScene(int remotes, int32_t localClass, int32_t localMain) {
    Engine::Reset();
    Scene s;
    s.room = std::make_shared<MultiplayerRoomState>();
    s.room->r_manager = std::make_shared<ResourcesManager>();
    s.room->p_references = PlayerReferences::CreateAssets();
    s.room->objPool = ObjectPooler::Load("pools/objectPool");
    s.room->objPool->Init(GameObject::Create("damage markers")->transform());
    auto* match = GameObject::Create("match")->AddComponent<MatchController>();
    match->inLobby = false;
    s.room->mGame = match;
    auto box = [](const Vector3& c, const Vector3& size, const char* tag) {
        GameObject* go = GameObject::Create("wall");
        go->tag = tag;
        go->transform()->SetPosition(c);
        go->AddComponent<BoxCollider>(size);
    };
    box({0, -0.5f, 0}, {100, 1, 100}, "Untagged");
    box({0, 2, 25}, {50, 4, 1}, "stone");
    box({0, 2, -25}, {50, 4, 1}, "wood");
    box({25, 2, 0}, {1, 4, 50}, "Untagged");
    s.local = MakeSoldier(s, true, localClass, localMain, 1, {0, 0, 0});
    for (int i = 0; i < remotes; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        MakeSoldier(s, false, 1 + i % 4, 0, 2 + i, {8.0f * std::sin(a), 0, 8.0f * std::cos(a)});
    }
    for (int i = 0; i < 30; ++i)
        Engine::Step(kFrame);
    return s;
}

void Measure(const char* name, int iterations, const std::function<void()>& part) {
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < iterations; ++i)
        part();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name);
}

// Under callgrind: the three measured parts.
int RunMeasured() {
    {
        Scene s = BuildScene(0, 1, 0);
        StatesManager* st = s.local;
        st->inp.vertical = 1.0f;
        st->inp.aimPosition = st->inp.lookPosition = {0, 1.4f, 20};
        Measure("soldier_tick_instr", kTicks, [&] {
            st->Tick(kFrame);
            st->anim->Tick(kFrame);
        });
    }
    {
        Scene s = BuildScene(0, 2, 2);
        StatesManager* st = s.local;
        RuntimeWeapon& rw = *st->w_manager.m_weapon;
        st->inp.aimPosition = {0, 1.5f, 24.5f};
        st->inp.targetSpread = 1.8f;
        // Past filling the impact pools, as in a match under way.
        for (int i = 0; i < 4; ++i)
            st->ShootWeapon(rw);
        Measure("soldier_shot8_instr", kShots, [&] {
            rw.curAmmo = 8;
            st->ShootWeapon(rw);
        });
    }
    {
        Scene s = BuildScene(9, 1, 0);
        s.local->gameObject()->AddComponent<Walker>()->st = s.local;
        for (int i = 0; i < 30; ++i)
            Engine::Step(kFrame);
        Measure("soldiers10_frame_instr", kFrames, [] { Engine::Step(kFrame); });
    }
    Engine::Reset();
    return 0;
}

// The instruction totals per measured part from the callgrind dumps in `dir`.
std::map<std::string, double> ReadDumps(const std::filesystem::path& dir) {
    std::map<std::string, double> totals;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path());
        std::string line, name;
        while (std::getline(in, line)) {
            const std::string trigger = "desc: Trigger: Client Request: ";
            if (line.rfind(trigger, 0) == 0) name = line.substr(trigger.size());
            if (line.rfind("totals: ", 0) == 0 && !name.empty())
                totals[name] = std::stod(line.substr(8));
        }
    }
    return totals;
}

void InstructionFigures(const char* self) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kravix_character_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cmd = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" +
                            (dir / "cg.%p").string() + " '" + self +
                            "' --callgrind-child >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "valgrind's callgrind did not run; no instruction figures\n");
        std::filesystem::remove_all(dir);
        return;
    }
    const auto totals = ReadDumps(dir);
    std::filesystem::remove_all(dir);
    const std::pair<const char*, int> parts[] = {{"soldier_tick_instr", kTicks},
                                                 {"soldier_shot8_instr", kShots},
                                                 {"soldiers10_frame_instr", kFrames}};
    for (const auto& [name, n] : parts) {
        auto it = totals.find(name);
        if (it != totals.end()) bench::PrintFigure(name, it->second / n, "instructions");
    }
}

void AllocationFigure() {
    Scene s = BuildScene(9, 1, 0);
    s.local->gameObject()->AddComponent<Walker>()->st = s.local;
    for (int i = 0; i < 120; ++i)
        Engine::Step(kFrame);
    const long before = bench::AllocationCount();
    Engine::Step(kFrame);
    bench::PrintFigure("soldier_frame_allocs",
                       static_cast<double>(bench::AllocationCount() - before), "allocations");
    Engine::Reset();
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--callgrind-child") return kravix::RunMeasured();
    kravix::AllocationFigure();
    kravix::InstructionFigures(argv[0]);
    return 0;
}
