#include <gtest/gtest.h>

#include <random>

#include "services/net/transport/Enet.h"
#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

TEST(NetSecurity, TheServerStampsTheRealSender) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port());
    const std::vector<TestClient*> all{&a, &b};
    ASSERT_TRUE(EnterRoom(server, a, "duel", true));
    ASSERT_TRUE(EnterRoom(server, b, "duel", false));
    RawPeer cheat;
    ASSERT_TRUE(RawEnterRoom(server, cheat, "duel", false, all));
    EXPECT_EQ(cheat.Last<Joined>()->actor, 3);

    // A relayed call as only the server may send it, claiming to come from the master: the
    // server takes it for what it is, a malformed packet, and passes nothing on.
    cheat.Send(MethodCalled{1, 1, "Damage", {Value(500.0f), Value(int32_t{1})}});
    cheat.Send(EventRaised{1, 1, Value(ValueArray{Value("gg"), Value(true)})});
    cheat.Send(StateRelayed{1, 1001, 99, {}}, kUnreliableChannel);
    ASSERT_TRUE(Pump(server, all, [&] { return server.stats().malformedPackets.load() == 3; }, 3000,
                     {&cheat}));
    // The honest form of the same call arrives stamped with the cheat's own number.
    cheat.Send(CallMethod{1,
                          "Damage",
                          static_cast<uint8_t>(RpcTarget::AllViaServer),
                          {Value(500.0f), Value(int32_t{1})}});
    cheat.Send(RaiseEvent{1, static_cast<uint8_t>(ReceiverGroup::All), Value("hi")});
    ASSERT_TRUE(Pump(server, all,
                     [&] {
                         return a.seen.calls.size() == 1 && b.seen.calls.size() == 1 &&
                                a.seen.events.size() == 1;
                     },
                     3000, {&cheat}));
    EXPECT_EQ(a.seen.calls[0].sender, 3);
    EXPECT_EQ(b.seen.calls[0].sender, 3);
    EXPECT_EQ(a.seen.events[0].sender, 3);
    EXPECT_EQ(cheat.Last<MethodCalled>()->sender, 3);
    EXPECT_TRUE(b.seen.events.size() == 1 && b.seen.events[0].sender == 3);
}

TEST(NetSecurity, MalformedPacketsAreDroppedThenTheSenderIsCut) {
    ServerConfig config = LoopbackConfig();
    config.malformedLimit = 5;
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient a(server.port());
    ASSERT_TRUE(EnterRoom(server, a, "target", true));
    RawPeer raw;
    ASSERT_TRUE(RawEnterRoom(server, raw, "target", false, {&a}));
    ASSERT_TRUE(
        Pump(server, {&a}, [&] { return a.client.PlayerList().size() == 2; }, 3000, {&raw}));

    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> garbage = {
        {},
        {static_cast<uint8_t>(MessageType::CallMethod), 1, 0, 0},   // cut short
        {static_cast<uint8_t>(MessageType::SetRoomProperties), 0},  // empty change
        {200, 1, 2, 3},
    };
    for (const auto& bytes : garbage)
        raw.SendBytes(bytes);
    ASSERT_TRUE(Pump(server, {&a}, [&] { return server.stats().malformedPackets.load() == 4; },
                     3000, {&raw}));
    EXPECT_FALSE(raw.disconnected());
    EXPECT_EQ(a.client.PlayerList().size(), 2u);
    EXPECT_TRUE(a.seen.calls.empty());
    EXPECT_TRUE(a.seen.roomChanges.empty());

    // Keeping on with it ends the connection with a cause, and the room sees him leave.
    for (int i = 0; i < 20; ++i) {
        std::vector<uint8_t> bytes(1 + rng() % 40);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(rng());
        bytes[0] = static_cast<uint8_t>(MessageType::Welcome);  // never valid towards the server
        raw.SendBytes(bytes);
    }
    ASSERT_TRUE(Pump(server, {&a}, [&] { return raw.disconnected(); }, 3000, {&raw}));
    EXPECT_EQ(DisconnectCauseFromCode(raw.disconnectData()), DisconnectCause::MalformedTraffic);
    ASSERT_TRUE(Pump(server, {&a}, [&] { return a.seen.left.size() == 1; }));
    EXPECT_EQ(server.stats().peersDisconnectedForAbuse.load(), 1u);
}

TEST(NetSecurity, FloodingPastTheRateLimitIsCut) {
    ServerConfig config = LoopbackConfig();
    config.messagesPerSecond = 20;
    config.messageBurst = 40;
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient a(server.port());
    ASSERT_TRUE(EnterRoom(server, a, "flood", true));
    RawPeer raw;
    ASSERT_TRUE(RawEnterRoom(server, raw, "flood", false, {&a}));
    for (int i = 0; i < 200; ++i)
        raw.Send(RaiseEvent{5, static_cast<uint8_t>(ReceiverGroup::Others), Value(int32_t{i})});
    ASSERT_TRUE(Pump(server, {&a}, [&] { return raw.disconnected(); }, 3000, {&raw}));
    EXPECT_EQ(DisconnectCauseFromCode(raw.disconnectData()), DisconnectCause::Flooding);
    EXPECT_LE(a.seen.events.size(), 40u);
    EXPECT_GT(a.seen.events.size(), 0u);
}

TEST(NetSecurity, NothingCountsBeforeTheGreeting) {
    ServerConfig config = LoopbackConfig();
    config.helloTimeoutMs = 300;
    Server server(config);
    ASSERT_TRUE(server.Start());
    RawPeer silent;
    ASSERT_TRUE(silent.Connect(server.port(), ProtocolVersion()));
    ASSERT_TRUE(Pump(server, {}, [&] { return silent.connected(); }, 3000, {&silent}));
    CreateRoom sneaky;
    sneaky.name = "sneaky";
    silent.Send(sneaky);
    ASSERT_TRUE(Pump(server, {}, [&] { return silent.disconnected(); }, 3000, {&silent}));
    EXPECT_EQ(DisconnectCauseFromCode(silent.disconnectData()), DisconnectCause::HelloTimeout);
    EXPECT_EQ(server.stats().rooms.load(), 0);
    EXPECT_TRUE(silent.received.empty());
}

TEST(NetSecurity, TheClientDropsWhatNoServerShouldSend) {
    // A fake server: it greets properly, but only after a burst of rubbish.
    ENetAddress address{};
    ASSERT_TRUE(ResolveAddress("127.0.0.1", 0, address));
    ENetHost* fake = enet_host_create(&address, 1, kChannelCount, 0, 0);
    ASSERT_NE(fake, nullptr);
    Client client;
    Recorder seen;
    client.AddListener(&seen);
    client.settings().serverAddress = "127.0.0.1";
    client.settings().port = BoundPort(fake);
    ASSERT_TRUE(client.ConnectUsingSettings());
    const auto send = [&](ENetPeer* to, const std::vector<uint8_t>& bytes) {
        enet_peer_send(to, kReliableChannel, MakePacket(bytes, kReliableChannel));
        enet_host_flush(fake);
    };
    bool greeted = false;
    for (int i = 0; i < 3000 && !client.IsConnectedAndReady(); ++i) {
        ENetEvent e;
        while (enet_host_service(fake, &e, 1) > 0) {
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(e.packet);
                if (greeted) continue;
                greeted = true;
                std::vector<uint8_t> bytes;
                EncodeTrusted(JoinRoom{"wrong way round", {}}, bytes);
                send(e.peer, bytes);
                send(e.peer, {static_cast<uint8_t>(MessageType::Welcome), 3, 'e', 'u'});
                bytes.clear();
                EncodeTrusted(Joined{}, bytes);  // empty names and no players: out of bounds
                send(e.peer, bytes);
                bytes.clear();
                EncodeTrusted(Welcome{"eu", 1, {"eu"}}, bytes);
                send(e.peer, bytes);
            }
        }
        client.Service();
    }
    EXPECT_TRUE(client.IsConnectedAndReady());
    EXPECT_EQ(client.stats().malformedPackets, 3u);
    EXPECT_EQ(seen.log, (std::vector<std::string>{"master"}));
    client.RemoveListener(&seen);
    client.Disconnect();
    for (int i = 0; i < 100; ++i) {
        ENetEvent e;
        enet_host_service(fake, &e, 1);
        client.Service();
    }
    enet_host_destroy(fake);
}

}  // namespace
}  // namespace kravix::net::test
