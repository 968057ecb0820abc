#pragma once
// The real thing on loopback: an embedded room server on a free port and several headless
// players in one process, each with its own room service client and room state, all driven by
// the one engine loop on the real clock (the service sends on its own ticks).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/match/room/NetworkSystem.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/RoomEntryScene.h"
#include "services/net/server/EmbeddedServer.h"

namespace kravix::test {

struct Player {
    std::unique_ptr<NetworkSystem> net;
    RoomEntry entry;
    net::Client& client() { return net->client(); }
    MultiplayerRoomState& room();
    int32_t actor() { return client().LocalActorNumber(); }
};

class RoomHarness : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A player with his own client, not yet connected; through the relay on `port` when given.
    Player& AddPlayer(const std::string& region = "", uint16_t port = 0);
    // Connects every player given and waits until all are ready.
    bool Connect(const std::vector<Player*>& players);
    // Room entry for the lobby's current choice (MultiplayerRoomData) in the active scene.
    void Enter(Player& p);
    // Frames on the real clock until `done` or `seconds` of real time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10.0);
    void RunFor(double seconds);

    // The lobby's hand-off record, as the lobby fills it.
    static void Choose(const std::string& roomName, bool create, uint8_t maxPlayers,
                       uint8_t mapCode = 0);

    std::unique_ptr<net::EmbeddedServer> server;
    std::vector<std::unique_ptr<Player>> players;
};

// The objects's own and its ancestors' active flags all set.
bool Shown(const GameObject* go);

}  // namespace kravix::test
