// Whole matches on loopback, headless, on the virtual clock. match_full_tdm_s_ratio: the wall
// time of a ten-client team deathmatch played to its 150 kills (the scripted fight of the
// integration tests: grenade blasts told by their victims, hits at a pace every weapon allows),
// divided by the game time it took, from the start call to every client's match end; the median
// of several whole matches, with the spread. match_frame_allocs: the worst frame's heap
// allocations over 3600 frames of a running team deathmatch of ten bots on map 0 (each a whole
// client worked through its on-screen controls; the first one's camera draws on the null
// backend and its ears hear on the null device), with a grenade blast every five seconds for
// kills and respawns; the count covers all ten clients, not the embedded server's thread.
// --runs N: whole matches for the ratio; --allocs-only: the allocation figure alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/BotRoom.h"
#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "bench/common/HeadlessGame.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/bots/BotSquad.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/mode/CallGuard.h"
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
constexpr float kBotFrame = 1.0f / 30.0f;
constexpr int kBlastEvery = 150;
constexpr int kMeasured = 3600;
constexpr int kBots = 10;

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

// Bots fight a round on map 0; bot 0's client is the player's (it draws and hears).
void FrameAllocations() {
    bench::StartHeadlessGame();
    bench::BotRoom room;
    std::string error;
    if (!bench::StartBotRoom(room, "kravix-modes-allocs", kBots, 3, error)) {
        std::printf("the squad did not start: %s\n", error.c_str());
        return;
    }
    BotSquad* squad = room.squad.get();
    for (int i = 0; i < 3000 && !bench::BotsInMatch(*squad); ++i) {
        squad->Tick();
        Engine::Step(kBotFrame);
    }
    if (!bench::BotsInMatch(*squad)) {
        std::printf("the room did not start\n");
        return;
    }
    SquadBot& player = squad->bots().front();
    if (CameraHandler* cam = player.view.camera.get(); cam && cam->camTrans) {
        GameObject* eye = cam->camTrans->gameObject();
        if (auto* c = eye->GetComponent<Camera>()) c->SetEnabled(true);
        if (auto* ears = eye->GetComponent<AudioListener>()) ears->SetEnabled(true);
    }
    // Past the countdown, and five seconds into the round: every soldier has run and fired.
    auto running = [&] {
        for (SquadBot& b : squad->bots())
            if (!test::TdmFight::Running(*b.entry.game)) return false;
        return true;
    };
    for (int i = 0; i < 600 && !running(); ++i) {
        squad->Tick();
        Engine::Step(kBotFrame);
    }
    for (int i = 0; i < 150; ++i) {
        squad->Tick();
        Engine::Step(kBotFrame);
    }
    // Every few seconds one soldier is caught by an enemy's grenade (told by the victim, as
    // the game does), so that kills, kill camera, feed lines and respawns fall in the frames.
    auto blast = [&](int frame) {
        if (frame % kBlastEvery != 0) return;
        SquadBot& b =
            squad->bots()[static_cast<size_t>(frame / kBlastEvery) % squad->bots().size()];
        const auto& self = b.entry.room->localPlayer;
        StatesManager* st = self ? self->states.get() : nullptr;
        if (!st || st->states.isDead || !test::TdmFight::Running(*b.entry.game)) return;
        for (const auto& e : b.entry.room->all_players)
            if (e && e->isGrimholde != self->isGrimholde) {
                b.entry.game->SendDamage(CallGuard::kMaxExplosionDamage, e->netID, kSlotGrenade,
                                         kKillExplosion, self->netID);
                return;
            }
    };
    // What the soldiers did in the measured frames, read off their state between frames.
    struct Seen {
        int32_t ammo = 0;
        uint8_t slot = 0;
    };
    std::vector<Seen> seen(squad->bots().size());
    long shots = 0, reloads = 0, switches = 0;
    // Explosives the player's client made: each table growing counts one at least.
    long grenades = 0, mines = 0;
    size_t grenadesHeld = 0, minesHeld = 0;
    auto look = [&] {
        const MultiplayerGameMode& game = *squad->bots().front().entry.game;
        grenades += static_cast<long>(game.grenades.size() > grenadesHeld);
        mines += static_cast<long>(game.minas.size() > minesHeld);
        grenadesHeld = game.grenades.size();
        minesHeld = game.minas.size();
        for (size_t k = 0; k < seen.size(); ++k) {
            const auto& self = squad->bots()[k].entry.room->localPlayer;
            StatesManager* st = self ? self->states.get() : nullptr;
            const RuntimeWeapon* w = st ? st->w_manager.GetCurrent() : nullptr;
            if (!w) continue;
            if (st->w_manager.wType != seen[k].slot) {
                ++switches;
            } else if (w->curAmmo < seen[k].ammo) {
                shots += seen[k].ammo - w->curAmmo;
            } else if (w->curAmmo > seen[k].ammo && !st->states.isDead) {
                ++reloads;
            }
            seen[k] = {w->curAmmo, st->w_manager.wType};
        }
    };
    auto total = [&](auto f) {
        long n = 0;
        for (SquadBot& b : squad->bots())
            if (const auto& self = b.entry.room->localPlayer; self && self->states)
                n += f(*self->states);
        return n;
    };
    look();
    shots = reloads = switches = grenades = mines = 0;
    const long deaths0 = total([](const StatesManager& s) { return s.death; });
    const long worst = bench::WorstFrameAllocations(kMeasured, [&](int i) {
        squad->Tick();
        blast(i + 1);
        Engine::Step(kBotFrame);
        look();
    });
    std::printf(
        "in the %d measured frames: %ld deaths (and as many respawns, less those still "
        "dead), %ld rounds fired, %ld reloads or refills, %ld weapon switches; the player's client "
        "made at least %ld grenades and %ld mines\n",
        kMeasured, total([](const StatesManager& s) { return s.death; }) - deaths0, shots, reloads,
        switches, grenades, mines);
    bench::PrintFigure("match_frame_allocs", static_cast<double>(worst), "allocations");
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    int runs = 5;
    bool allocsOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--allocs-only") == 0)
            allocsOnly = true;
    }
    kravix::FrameAllocations();
    if (!allocsOnly) kravix::FullMatchRatio(runs);
    return 0;
}
