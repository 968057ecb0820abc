/*
 * Tests connecting, being refused, leaving and reconnecting over real loopback sockets, mostly
 * with server and clients in one process. Pump drives the given server and clients until a
 * condition holds, so a client left out of its list makes no progress. Where no server is at hand
 * to pump, the tests service the client in their own loop. Results are read from the client's
 * state and from a recorder of its notifications. The last test measures how a flood of new
 * connections affects a running room.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "services/net/protocol/Regions.h"
#include "services/net/server/EmbeddedServer.h"
#include "services/net/transport/Enet.h"
#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

TEST(NetConnect, WelcomesIntoTheBestRegionWhenNoneIsFixed) {
    ServerConfig config = LoopbackConfig();
    // "eu" comes first, and a client that names no region is expected to land there.
    config.regions = {"eu", "ru"};
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient c(server.port());
    EXPECT_FALSE(c.client.IsConnected());
    ASSERT_TRUE(ConnectClient(server, c));
    EXPECT_TRUE(c.client.IsConnected());
    EXPECT_TRUE(c.seen.Saw("master"));
    EXPECT_EQ(c.client.CurrentRegion(), "eu");
    EXPECT_EQ(c.client.CountOfPlayersOnline(), 1);
    EXPECT_FALSE(c.client.ConnectUsingSettings());  // already connected
}

TEST(NetConnect, FixedRegionIsUsedAndCountedApart) {
    ServerConfig config = LoopbackConfig();
    config.regions = {"eu", "ru", "usw"};
    Server server(config);
    ASSERT_TRUE(server.Start());
    // Two clients share "ru" and one sits in "usw", so a count taken over the whole server would
    // give 3 and be caught.
    TestClient a(server.port(), "ru"), b(server.port(), "ru"), c(server.port(), "usw");
    for (TestClient* t : {&a, &b, &c})
        ASSERT_TRUE(ConnectClient(server, *t));
    EXPECT_EQ(a.client.FixedRegion(), "ru");
    EXPECT_EQ(a.client.CurrentRegion(), "ru");
    EXPECT_EQ(c.client.CurrentRegion(), "usw");
    EXPECT_EQ(server.PlayersOnline("ru"), 2);
    EXPECT_EQ(server.PlayersOnline("usw"), 1);
    EXPECT_EQ(server.PlayersOnline("eu"), 0);
    // The online count reaches peers outside rooms when it changes.
    ASSERT_TRUE(Pump(server, {&a, &b, &c}, [&] { return a.client.CountOfPlayersOnline() == 2; }));
    // Clients leave both regions at once, but the count in "ru" must drop just by its own leaver,
    // from 2 to 1.
    c.client.Disconnect();
    b.client.Disconnect();
    ASSERT_TRUE(Pump(server, {&a, &b, &c}, [&] { return a.client.CountOfPlayersOnline() == 1; }));
}

TEST(NetConnect, RefusalsCarryTheirCause) {
    ServerConfig config = LoopbackConfig();
    config.regions = {"eu"};
    config.appId = "kravix";
    Server server(config);
    ASSERT_TRUE(server.Start());

    // A well-formed region that this server does not serve, since its config lists just "eu".
    TestClient wrongRegion(server.port(), "jp");
    ASSERT_TRUE(wrongRegion.client.ConnectUsingSettings());
    TestClient wrongApp(server.port());
    wrongApp.client.settings().appId = "other-game";
    ASSERT_TRUE(wrongApp.client.ConnectUsingSettings());
    RawPeer oldVersion;
    // The version travels as the connect data, so a mismatch can be refused before any message is
    // exchanged.
    ASSERT_TRUE(oldVersion.Connect(server.port(), ProtocolVersion() + 1));

    // Waits for all three refusals together. The raw peer goes in a list of its own, as it is not
    // a full client.
    ASSERT_TRUE(Pump(server, {&wrongRegion, &wrongApp},
                     [&] {
                         return !wrongRegion.seen.disconnects.empty() &&
                                !wrongApp.seen.disconnects.empty() && oldVersion.disconnected();
                     },
                     3000, {&oldVersion}));
    EXPECT_EQ(wrongRegion.seen.disconnects[0], DisconnectCause::InvalidRegion);
    EXPECT_EQ(wrongApp.seen.disconnects[0], DisconnectCause::InvalidAppId);
    // A raw peer has no notifications, so the cause is decoded from the number that came with the
    // disconnect.
    EXPECT_EQ(DisconnectCauseFromCode(oldVersion.disconnectData()),
              DisconnectCause::ProtocolMismatch);
    EXPECT_FALSE(wrongRegion.seen.Saw("master"));
    EXPECT_FALSE(wrongApp.client.IsConnected());
    // One count per refused peer, so a refusal counted twice would show up here.
    EXPECT_EQ(server.stats().peersRefused.load(), 3u);
}

TEST(NetConnect, FullServerRefusesWithMaxCcuCause) {
    ServerConfig config = LoopbackConfig();
    // Two seats for three clients, so the third is the one turned away.
    config.maxCcu = 2;
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port()), c(server.port());
    ASSERT_TRUE(ConnectClient(server, a));
    ASSERT_TRUE(ConnectClient(server, b));
    ASSERT_TRUE(c.client.ConnectUsingSettings());
    ASSERT_TRUE(Pump(server, {&a, &b, &c}, [&] { return !c.seen.disconnects.empty(); }));
    EXPECT_EQ(c.seen.disconnects[0], DisconnectCause::MaxCcuReached);
    EXPECT_STREQ(DisconnectCauseText(c.seen.disconnects[0]), "max concurrent users reached");
    EXPECT_TRUE(a.client.IsConnectedAndReady());

    // A seat freed is a seat taken.
    a.client.Disconnect();
    // Waits until the leaver has its own notification before the third client tries again, so the
    // seat has been given up by then.
    ASSERT_TRUE(Pump(server, {&a, &b}, [&] { return !a.seen.disconnects.empty(); }));
    EXPECT_EQ(a.seen.disconnects[0], DisconnectCause::DisconnectByClient);
    // The same client object connects again, so a refusal must leave it able to start over.
    ASSERT_TRUE(c.client.ConnectUsingSettings());
    EXPECT_TRUE(Pump(server, {&b, &c}, [&] { return c.client.IsConnectedAndReady(); }));
}

TEST(NetConnect, ShutdownTellsEveryoneAndAnUnreachableServerFails) {
    // Held by pointer so the server can be destroyed while the client lives on. The farewell has
    // to be sent by Shutdown, as nothing services the server afterwards.
    auto server = std::make_unique<Server>(LoopbackConfig());
    ASSERT_TRUE(server->Start());
    const uint16_t port = server->port();
    TestClient a(port);
    ASSERT_TRUE(ConnectClient(*server, a));
    server->Shutdown();
    server.reset();
    // There is no server left to pump, so the client is serviced alone, for up to 200 rounds of at
    // least 1 ms.
    for (int i = 0; i < 200 && a.seen.disconnects.empty(); ++i) {
        a.client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(a.seen.disconnects.size(), 1u);
    EXPECT_EQ(a.seen.disconnects[0], DisconnectCause::ServerShutdown);

    // Nobody listens there any more.
    a.client.settings().connectTimeoutMs = 300;
    ASSERT_TRUE(a.client.ConnectUsingSettings());
    // Pump needs a server to drive; the client's settings still name the old port.
    Server other(LoopbackConfig());
    ASSERT_TRUE(other.Start());
    // The recorder still holds the shutdown entry, so the failed attempt is the second one.
    ASSERT_TRUE(Pump(other, {&a}, [&] { return a.seen.disconnects.size() == 2; }));
    EXPECT_EQ(a.seen.disconnects[1], DisconnectCause::ConnectFailed);
}

TEST(NetConnect, ReconnectFromTheDisconnectNotification) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient c(server.port());
    // Reconnects from inside the notification, and just on the first one; otherwise each later
    // disconnect, including one at the end of the test, would start another connection.
    struct Reconnector : ClientListener {
        Client* client = nullptr;
        int reconnects = 0;
        void OnDisconnected(DisconnectCause) override {
            if (reconnects++ == 0) {
                client->SetFixedRegion("kr");
                // This returns false on a client that is still connected, so the client has to
                // finish its own disconnect before it notifies listeners.
                client->ConnectUsingSettings();
            }
        }
    } again;
    // Set before the listener is added, as the callback uses the pointer unchecked.
    again.client = &c.client;
    c.client.AddListener(&again);
    ASSERT_TRUE(ConnectClient(server, c));
    c.client.Disconnect();
    ASSERT_TRUE(Pump(server, {&c}, [&] { return c.client.CurrentRegion() == "kr"; }));
    EXPECT_EQ(again.reconnects, 1);
    // The listener was declared after the client and is destroyed first, so it must be taken off
    // the list before the scope ends.
    c.client.RemoveListener(&again);
}

TEST(NetConnect, EmbeddedServerServesWhenNoAddressIsSet) {
    Client client;
    Recorder seen;
    client.AddListener(&seen);
    client.SetSendRate(1000);
    ASSERT_TRUE(client.ConnectUsingSettings());
    // Servicing the client is enough here, as the test holds no server object to pump. The loop
    // gives up after 3000 rounds, at least 3 seconds.
    for (int i = 0; i < 3000 && !client.IsConnectedAndReady(); ++i) {
        client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(client.IsConnectedAndReady());
    EXPECT_NE(client.EmbeddedServerPort(), 0);
    // With no region fixed and none configured, the first entry of the region table is used.
    EXPECT_EQ(client.CurrentRegion(), kRegionCodes[0]);
    ASSERT_TRUE(client.CreateRoom("solo", RoomOptions{}));
    for (int i = 0; i < 3000 && !client.InRoom(); ++i) {
        client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(client.InRoom());
    EXPECT_EQ(client.LocalActorNumber(), 1);
    EXPECT_TRUE(client.IsMasterClient());
    client.RemoveListener(&seen);
}

TEST(NetConnect, ABurstOfConnectionsDoesNotHoldUpARoom) {
    ServerConfig config = LoopbackConfig();
    // Above the 602 connections made here, so no peer is refused for want of a seat and
    // `connected` can reach 600.
    config.maxCcu = 700;
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port());
    const std::vector<TestClient*> all{&a, &b};
    ASSERT_TRUE(EnterRoom(server, a, "steady", true));
    ASSERT_TRUE(EnterRoom(server, b, "steady", false));

    // One process opens 600 connections at once.
    constexpr int kBurst = 600;
    // The null address makes a host that only dials out. One host holds all 600 peers, so they
    // share a single socket.
    ENetHost* burst = enet_host_create(nullptr, kBurst, kChannelCount, 0, 0);
    ASSERT_NE(burst, nullptr);
    ENetAddress address{};
    ASSERT_TRUE(ResolveAddress("127.0.0.1", server.port(), address));
    // These calls just queue the requests; the flush below sends them in one go, which makes the
    // burst.
    for (int i = 0; i < kBurst; ++i)
        enet_host_connect(burst, &address, kChannelCount, ProtocolVersion());
    enet_host_flush(burst);
    int connected = 0;
    // Meanwhile a sends b an event every 5 ms stamped with its time; b notes the worst delay.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto next = start;
    double worstMs = 0.0;
    size_t heard = 0;
    // Microseconds since the start, cut to 32 bits to fit an event value. That overflows after
    // about 35 minutes, far beyond the 10 second limit below.
    const auto micros = [&] {
        return static_cast<int32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    };
    ASSERT_TRUE(Pump(
        server, all,
        [&] {
            ENetEvent e;
            // The burst's own side must be serviced in the same loop, or its handshakes would not
            // complete.
            while (enet_host_service(burst, &e, 0) > 0)
                if (e.type == ENET_EVENT_TYPE_CONNECT) ++connected;
            if (Clock::now() >= next) {
                a.client.RaiseEvent(1, Value(micros()), ReceiverGroup::Others, true);
                // Steps from the planned time, not from now, so a held-up round is made good by
                // sending in the rounds after it.
                next += std::chrono::milliseconds(5);
            }
            // `heard` keeps its place between rounds, so each event is timed once, when first
            // noticed. Stamped 12000 and noticed at 15500 gives 3.5 ms.
            for (; heard < b.seen.events.size(); ++heard)
                worstMs =
                    std::max(worstMs, (micros() - b.seen.events[heard].content.AsInt()) / 1000.0);
            // Runs at least 300 ms even if the burst connects sooner, which leaves time for about
            // 60 events at one per 5 ms.
            return connected == kBurst && Clock::now() - start > std::chrono::milliseconds(300);
        },
        10000));
    // Read one connection a round, the burst held every datagram behind it for over half a
    // second.
    EXPECT_LT(worstMs, 150.0);
    // Without this, a room that went silent would leave worstMs at 0 and pass the check above.
    EXPECT_GT(heard, 30u);
    enet_host_destroy(burst);
}

}  // namespace
}  // namespace kravix::net::test
