// The lobby's room list taking an update of 200 rooms onto the screen, with the frame that lays
// it out and draws it (null backend), counted under callgrind; and the time room entry takes from
// the match scene's start to the local soldier's registration, with nine players already in the
// room, over one loopback round trip of the same client in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/Callgrind.h"
#include "bench/common/Figures.h"
#include "bench/common/HeadlessGame.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/lobby/MultiplayerLauncher.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerConnecter.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/NetworkSystem.h"
#include "game/profile/gameData.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/RoomEntryScene.h"
#include "services/net/server/EmbeddedServer.h"

namespace kravix {
namespace {

constexpr int kRooms = 200;
constexpr int kUpdates = 20;

// 200 rooms as the service lists them: named and quick-play ones on every map, open and
// closed; update `round` changes every room's player count.
std::vector<net::RoomListing> Rooms(int round) {
    std::vector<net::RoomListing> rooms;
    for (int i = 0; i < kRooms; ++i) {
        net::RoomListing r;
        r.name = "room " + std::to_string(i);
        r.visible = true;
        r.open = (i + round) % 7 != 0;
        r.maxPlayers = 10;
        r.playerCount = static_cast<uint8_t>(1 + (i + round) % 9);
        r.properties.Set("map", net::Value(static_cast<uint8_t>(i % 4)));
        r.properties.Set("fg", net::Value(static_cast<uint8_t>(i % 5 == 0)));
        r.properties.Set("vw", net::Value(static_cast<uint8_t>(i % 3)));
        rooms.push_back(std::move(r));
    }
    return rooms;
}

int RunMeasured() {
    bench::StartHeadlessGame();
    NetworkSystem net;
    LobbyScreen screen = BuildLobby(&net);
    for (int i = 0; i < 3; ++i)
        Engine::Step(1.0f / 60.0f);
    MultiplayerLauncher* l = screen.launcher.get();
    l->RoomListActivate();
    l->OnRoomListUpdate(Rooms(0));
    Engine::Step(1.0f / 60.0f);
    std::vector<std::vector<net::RoomListing>> updates;
    for (int i = 1; i <= kUpdates; ++i)
        updates.push_back(Rooms(i));
    int next = 0;
    bench::MeasurePart("lobby_list_update_instr", kUpdates, [&] {
        l->OnRoomListUpdate(updates[static_cast<size_t>(next++ % kUpdates)]);
        Engine::Step(1.0f / 60.0f);
    });
    Engine::Reset();
    return 0;
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Frames on the real clock as a client runs them, until `done`.
template <class F>
bool Run(F&& done, double seconds = 10.0) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        Engine::Step(1.0f / 60.0f);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void RoomEntryFigure() {
    bench::StartHeadlessGame();
    net::EmbeddedServer server(net::EmbeddedServerConfig("kravix"));
    net::ClientSettings s;
    s.serverAddress = "127.0.0.1";
    s.port = server.port();
    std::vector<std::unique_ptr<NetworkSystem>> nets;
    for (int i = 0; i < 10; ++i) {
        nets.push_back(
            std::make_unique<NetworkSystem>(s, std::make_shared<MultiplayerRoomState>()));
        nets.back()->client().ConnectUsingSettings();
    }
    if (!Run([&] {
            return std::all_of(nets.begin(), nets.end(),
                               [](auto& n) { return n->client().IsConnectedAndReady(); });
        })) {
        std::fprintf(stderr, "room entry: the clients did not connect\n");
        return;
    }
    MultiplayerRoomData::roomName = "bench";
    MultiplayerRoomData::createRoom = true;
    // Room for more than ten, so that the tenth does not fill it and start the match: each round
    // he leaves and enters again.
    MultiplayerRoomData::maxPlayers = 12;
    MultiplayerRoomData::mapCode = 0;
    BuildRoomEntry(nets[0].get());
    Run([&] { return nets[0]->client().InRoom(); });
    MultiplayerRoomData::createRoom = false;
    for (int i = 1; i < 9; ++i)
        BuildRoomEntry(nets[static_cast<size_t>(i)].get());
    auto registered = [](NetworkSystem& n, size_t count) {
        return n.roomState()->all_players.size() == count;
    };
    Run([&] { return registered(*nets[8], 9); }, 20.0);

    NetworkSystem& tenth = *nets[9];
    std::vector<double> rtts, entries;
    for (int round = 0; round < 7; ++round) {
        // One round trip: the lobby asked for and granted.
        bool joined = false, left = false;
        struct Lobby : net::ClientListener {
            bool* joined;
            bool* left;
            void OnJoinedLobby() override { *joined = true; }
            void OnLeftLobby() override { *left = true; }
        } hear;
        hear.joined = &joined;
        hear.left = &left;
        tenth.client().AddListener(&hear);
        const auto t0 = Clock::now();
        tenth.client().JoinLobby();
        Run([&] { return joined; });
        rtts.push_back(Ms(Clock::now() - t0));
        tenth.client().LeaveLobby();
        Run([&] { return left; });
        tenth.client().RemoveListener(&hear);

        // Room entry: the match scene's start to the local soldier in the registry.
        const auto t1 = Clock::now();
        RoomEntry entry = BuildRoomEntry(&tenth);
        Run([&] {
            const auto& local = tenth.roomState()->localPlayer;
            return local && local->netID == tenth.client().LocalActorNumber() &&
                   tenth.client().InRoom();
        });
        entries.push_back(Ms(Clock::now() - t1));
        entry.connecter->ExitRoom();
        Object::Destroy(entry.connecter->gameObject());
        Object::Destroy(entry.game->gameObject());
        Run([&] {
            return tenth.client().IsConnectedAndReady() && !tenth.client().InRoom() &&
                   registered(*nets[0], 9);
        });
        tenth.roomState()->localPlayer.reset();
    }
    const double ratio = Median(entries) / Median(rtts);
    std::printf("room entry: median %.2f ms (%.2f..%.2f), round trip median %.2f ms (%.2f..%.2f)\n",
                Median(entries), *std::min_element(entries.begin(), entries.end()),
                *std::max_element(entries.begin(), entries.end()), Median(rtts),
                *std::min_element(rtts.begin(), rtts.end()),
                *std::max_element(rtts.begin(), rtts.end()));
    bench::PrintFigure("room_entry_ms_ratio", ratio, "round_trips");
    Engine::Reset();
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    if (bench::IsCallgrindChild(argc, argv)) return RunMeasured();
    RoomEntryFigure();
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(), {"lobby_list_update_instr"});
    RenderSystem::Shutdown();
    return 0;
}
