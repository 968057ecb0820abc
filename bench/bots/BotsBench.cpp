// What bots cost. bots_per_core: ten bots in a full room on loopback (each a whole client: its
// soldier, the nine others' copies, HUD, controls, camera, drawing on the null backend, sound on
// the null device) playing their match, the bots' thread pinned to one core; how many bots that
// core keeps at 30 frames a second each, from the thread's CPU time over 900 frames, median of
// five runs. bot_think_instr: one bot's decision and aim step in a fight (sight lines to four
// enemies through the map, the brain's choice and aim) under callgrind.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BotRoom.h"
#include "bench/common/Callgrind.h"
#include "bench/common/Figures.h"
#include "bench/common/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "game/bots/BotBrain.h"
#include "game/bots/BotPilot.h"
#include "game/bots/BotSkill.h"
#include "game/bots/BotSquad.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/NavGraph.h"
#include "game/match/room/MultiplayerGameMode.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kBots = 10;
constexpr int kFrames = 900;
constexpr int kRuns = 5;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The calling thread onto the last core it may use; the server's thread stays free.
int PinToOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return -1;
    int core = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) core = c;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    return pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0 ? core : -1;
}

int BotsPerCore() {
    bench::StartHeadlessGame();
    bench::BotRoom room;
    std::string error;
    if (!bench::StartBotRoom(room, "kravix-bots-bench", kBots, 5, error)) {
        std::fprintf(stderr, "bench_bots: %s\n", error.c_str());
        return 1;
    }
    // The server's thread is running already; only this one is pinned.
    const int core = PinToOneCore();
    BotSquad* squad = room.squad.get();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!bench::BotsInMatch(*squad) && std::chrono::steady_clock::now() < until) {
        squad->Tick();
        Engine::Step(kFrame);
    }
    if (!bench::BotsInMatch(*squad)) {
        std::fprintf(stderr, "bench_bots: the bots' match did not start\n");
        return 1;
    }
    // Into the fighting first.
    for (int f = 0; f < 150; ++f) {
        squad->Tick();
        Engine::Step(kFrame);
    }
    std::vector<double> perCore;
    for (int run = 0; run < kRuns; ++run) {
        const double t0 = ThreadSeconds();
        for (int f = 0; f < kFrames; ++f) {
            squad->Tick();
            Engine::Step(kFrame);
        }
        const double cpu = ThreadSeconds() - t0;
        perCore.push_back(kBots * kFrames / (30.0 * cpu));
    }
    std::sort(perCore.begin(), perCore.end());
    std::printf("bots_per_core runs on core %d: min %.1f median %.1f max %.1f\n", core,
                perCore.front(), perCore[kRuns / 2], perCore.back());
    bench::PrintFigure("bots_per_core", perCore[kRuns / 2], "bots");
    return 0;
}

// The view turned as asked, as the camera would.
void Turn(BotSenses& s, const BotControls& c) {
    const float yaw = std::atan2(s.forward.x, s.forward.z) + c.turnYaw * 0.01745329f;
    const float pitch = std::asin(std::clamp(s.forward.y, -1.0f, 1.0f)) + c.turnPitch * 0.01745329f;
    s.forward = {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

int ThinkUnderCallgrind() {
    bench::StartHeadlessGame();
    const MatchScene scene = BuildMatchScene(0);
    const auto skills = BotSkills::Load();
    if (!scene.nav || !skills) return 1;
    BotBrain brain(skills->Level(3), scene.nav.get(), 7);
    // A bot at his spawn, four enemies spread over the waypoints around the map's middle.
    const Vector3 feet = scene.nav->nodes[static_cast<size_t>(scene.nav->spawn1.front())].position;
    BotSenses s;
    s.dt = kFrame;
    s.feet = feet;
    s.view = feet + Vector3(0.4f, 1.7f, -2.5f);
    s.forward = Vector3(0, 0, 1);
    s.fighting = true;
    s.ammo = 30;
    s.carrying = 90;
    std::vector<Vector3> enemies;
    const size_t n = scene.nav->nodes.size();
    for (size_t i = 1; i <= 4; ++i)
        enemies.push_back(scene.nav->nodes[(n * i) / 5].position + Vector3(0, 1.25f, 0));
    auto step = [&] {
        s.enemies.clear();
        const Vector3 eye = s.feet + Vector3(0, 1.6f, 0);
        for (size_t i = 0; i < enemies.size(); ++i)
            if (BotCanSee(eye, enemies[i]) || i == 0)
                s.enemies.push_back({static_cast<int32_t>(i + 2), enemies[i], {2.0f, 0, 0}});
        Turn(s, brain.Think(s));
    };
    // Past the reaction time: tracking and firing.
    for (int i = 0; i < 30; ++i)
        step();
    bench::MeasurePart("bot_think_instr", 200, step);
    Engine::Reset();
    return 0;
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    if (bench::IsCallgrindChild(argc, argv)) return ThinkUnderCallgrind();
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(), {"bot_think_instr"});
    return BotsPerCore();
}
