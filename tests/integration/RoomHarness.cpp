/*
 * Starts a room server inside the test process, gives each player a client pointed at it, and
 * steps the one engine that drives them all. A test adds players, connects them, writes the room
 * choice and then enters. The choice is static and shared, so it must be set before each entry
 * that needs a different one. Nothing advances between calls unless RunUntil or RunFor steps the
 * engine.
 */
#include "tests/integration/RoomHarness.h"

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/profile/gameData.h"

namespace kravix::test {

MultiplayerRoomState& Player::room() {
    return *net->roomState();
}

void RoomHarness::SetUp() {
    Engine::Reset();
    gameData::ResetToInitial();
    gameData::local = 0;
    RegisterMapLoader();
    // As in the client: the frame starts with the devices' input (and the application's pause).
    InputSystem::Install();
    server = std::make_unique<net::EmbeddedServer>(net::EmbeddedServerConfig("kravix"));
    ASSERT_TRUE(server->running());
}

void RoomHarness::TearDown() {
    // The order matters: room entries hold raw pointers to the players' network systems, so the
    // engine's objects go first, then the clients, and the server last.
    Engine::Reset();
    players.clear();
    server.reset();
    Resources::UnloadAll();
    gameData::ResetToInitial();
}

Player& RoomHarness::AddPlayer(const std::string& region, uint16_t port) {
    net::ClientSettings s;
    s.serverAddress = "127.0.0.1";
    s.port = port ? port : server->port();
    s.fixedRegion = region;
    // Each player is allocated on its own, so references handed out earlier stay valid when the
    // vector grows.
    auto p = std::make_unique<Player>();
    p->net = std::make_unique<NetworkSystem>(s, std::make_shared<MultiplayerRoomState>());
    players.push_back(std::move(p));
    return *players.back();
}

bool RoomHarness::Connect(const std::vector<Player*>& ps) {
    for (Player* p : ps)
        p->client().ConnectUsingSettings();
    // All connections are started before the wait, so they proceed side by side.
    return RunUntil([&] {
        for (Player* p : ps)
            if (!p->client().IsConnectedAndReady()) return false;
        return true;
    });
}

void RoomHarness::Enter(Player& p) {
    p.entry = BuildRoomEntry(p.net.get());
}

bool RoomHarness::RunUntil(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // Game time moves a fixed 1/60 s per frame, whatever the real time spent. With a sleep of
        // at least 2 ms, one real second holds at most 500 frames, or about 8.3 s of game time.
        Engine::Step(1.0f / 60.0f);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last check after the deadline, which also covers a limit of zero, where no frame runs.
    return done();
}

void RoomHarness::RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
}

void RoomHarness::Choose(const std::string& roomName, bool create, uint8_t maxPlayers,
                         uint8_t mapCode) {
    MultiplayerRoomData::roomName = roomName;
    MultiplayerRoomData::createRoom = create;
    MultiplayerRoomData::maxPlayers = maxPlayers;
    MultiplayerRoomData::mapCode = mapCode;
    MultiplayerRoomData::viewPerson = 0;
}

bool Shown(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return go != nullptr;
}

}  // namespace kravix::test
