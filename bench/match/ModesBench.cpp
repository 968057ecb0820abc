// Whole matches on loopback, headless, on the virtual clock. match_full_tdm_s_ratio: the wall
// time of a ten-client team deathmatch played to its 150 kills (the scripted fight of the
// integration tests: grenade blasts told by their victims, hits at a pace every weapon allows),
// divided by the game time it took, from the start call to every client's match end; the median
// of several whole matches, with the spread. match_frame_allocs: the worst frame's heap
// allocations over 1200 frames of a running match (two loopback clients whose soldiers run
// round and fire; the count covers both clients, the embedded server's thread excluded).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "bench/common/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"
#include "game/scenes/RoomEntryScene.h"
#include "services/net/server/EmbeddedServer.h"
#include "tests/integration/TdmFight.h"

namespace kravix {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFastStep = 1.0f / 20.0f;
constexpr float kFrame = 1.0f / 60.0f;

double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Room {
    std::unique_ptr<net::EmbeddedServer> server;
    std::vector<std::unique_ptr<NetworkSystem>> nets;
    std::vector<RoomEntry> entries;
    std::vector<int32_t> ids;

    ~Room() {
        Engine::Reset();
        entries.clear();
        nets.clear();
    }
    MultiplayerGameMode& game(size_t i) { return *entries[i].game; }
};

bool Run(const std::function<bool()>& done, double seconds, float step) {
    const auto t0 = Clock::now();
    while (Since(t0) < seconds) {
        Engine::Step(step);
        if (done()) return true;
        std::this_thread::yield();
    }
    return done();
}

// `n` players on loopback fill a room on map 0 and the match starts on every client.
bool Fill(Room& r, size_t n, float step) {
    bench::StartHeadlessGame();
    r.server = std::make_unique<net::EmbeddedServer>(net::EmbeddedServerConfig("kravix"));
    r.nets = bench::ConnectClients(r.server->port(), n);
    auto all = [&](auto f) { return std::all_of(r.nets.begin(), r.nets.end(), f); };
    if (!Run([&] { return all([](auto& x) { return x->client().IsConnectedAndReady(); }); }, 20,
             step))
        return false;
    MultiplayerRoomData::roomName = "bench";
    MultiplayerRoomData::createRoom = true;
    MultiplayerRoomData::maxPlayers = static_cast<uint8_t>(n);
    MultiplayerRoomData::mapCode = 0;
    r.entries.push_back(BuildRoomEntry(r.nets[0].get()));
    if (!Run([&] { return r.nets[0]->client().InRoom(); }, 20, step)) return false;
    MultiplayerRoomData::createRoom = false;
    for (size_t i = 1; i < n; ++i)
        r.entries.push_back(BuildRoomEntry(r.nets[i].get()));
    if (!Run(
            [&] {
                for (size_t i = 0; i < n; ++i)
                    if (r.nets[i]->roomState()->all_players.size() != n || r.game(i).inLobby)
                        return false;
                return true;
            },
            40, step))
        return false;
    for (auto& net : r.nets)
        r.ids.push_back(net->client().LocalActorNumber());
    // The clients share this process's one physics world: their copies of one soldier must
    // not fight each other.
    for (int a = kControllerLayer; a <= kRemoteRagdollLayer; ++a)
        for (int b = kControllerLayer; b <= kRemoteRagdollLayer; ++b)
            Physics::IgnoreLayerCollision(a, b);
    return true;
}

// Wall seconds per game second of one whole match; negative when it did not end.
double OneMatch(const std::string& profiles) {
    Room r;
    if (!Fill(r, 10, kFastStep)) return -1.0;
    std::vector<test::TdmFight::Fighter> fighters;
    for (size_t i = 0; i < r.entries.size(); ++i) {
        MultiplayerGameMode& g = r.game(i);
        g.resTime = 0;
        g.roundPause = 1.0f;
        g.endGrace = 3.0f;
        g.profileDir = profiles + "/" + std::to_string(i);
        std::filesystem::create_directories(g.profileDir);
        fighters.push_back({&g, r.ids[i]});
    }
    test::TdmFight fight;
    long frames = 0;
    const auto t0 = Clock::now();
    const bool ended = Run(
        [&] {
            ++frames;
            fight.Step(fighters);
            for (size_t i = 0; i < r.entries.size(); ++i)
                if (!r.game(i).gameEnded()) return false;
            return true;
        },
        300, kFastStep);
    const double wall = Since(t0);
    return ended ? wall / (static_cast<double>(frames) * kFastStep) : -1.0;
}

void FullMatchRatio(int runs) {
    const std::string profiles = "/tmp/kravix-bench-modes-" + std::to_string(::getpid());
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        std::filesystem::remove_all(profiles);
        const double r = OneMatch(profiles);
        std::printf("match %d: %.3f s of wall time per s of game time\n", i + 1, r);
        if (r > 0) ratios.push_back(r);
    }
    std::filesystem::remove_all(profiles);
    if (ratios.empty()) {
        std::printf("no match ended\n");
        return;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("spread %.3f .. %.3f over %zu matches\n", ratios.front(), ratios.back(),
                ratios.size());
    bench::PrintFigure("match_full_tdm_s_ratio", ratios[ratios.size() / 2], "ratio");
}

// Soldier of client i runs round a circle of its own and fires every fifth frame.
void Drive(StatesManager* st, size_t i, int frame) {
    const float r = 6.0f;
    const float a = static_cast<float>(frame) * kFrame * 5.0f / r + static_cast<float>(i);
    const Vector3 at = Vector3(static_cast<float>(i) * 20.0f, 0.0f, 0.0f) +
                       Vector3(std::cos(a), 0.0f, std::sin(a)) * r;
    st->transform()->SetPosition(at);
    st->transform()->SetRotation(Quaternion::Euler(0.0f, -a * 57.29578f, 0.0f));
    st->states.isRunning = true;
    st->inp.vertical = 1.0f;
    st->inp.aimPosition = at + Vector3(-std::sin(a), 0.1f, std::cos(a)) * 10.0f;
    st->inp.lookPosition = st->inp.aimPosition;
    if (frame % 5 == 0 && st->w_manager.m_weapon && st->w_manager.m_weapon->w_actual) {
        st->w_manager.m_weapon->curAmmo = 30;
        st->ShootWeapon(*st->w_manager.m_weapon);
    }
}

void FrameAllocations() {
    Room r;
    if (!Fill(r, 2, kFrame)) {
        std::printf("the room did not start\n");
        return;
    }
    auto own = [&](size_t i) {
        auto& local = r.nets[i]->roomState()->localPlayer;
        return local ? local->states.get() : nullptr;
    };
    // Into the running round, past the countdown, and every pool and list warmed: long enough
    // for the master's clock sync and the first hits to have sized their buffers once.
    int frame = 0;
    Run([&] { return !r.game(0).waitStart && !r.game(1).waitStart; }, 20, kFrame);
    for (int i = 0; i < 1500; ++i, ++frame) {
        for (size_t k = 0; k < 2; ++k)
            if (StatesManager* st = own(k)) Drive(st, k, frame);
        Engine::Step(kFrame);
    }
    const long worst = bench::WorstFrameAllocations(bench::kAllocationFrames, [&](int) {
        for (size_t k = 0; k < 2; ++k)
            if (StatesManager* st = own(k)) Drive(st, k, frame);
        Engine::Step(kFrame);
        ++frame;
    });
    bench::PrintFigure("match_frame_allocs", static_cast<double>(worst), "allocations");
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    kravix::FrameAllocations();
    kravix::FullMatchRatio(runs);
    return 0;
}
