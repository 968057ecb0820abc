/*
 * Feeds the server packets that the ordinary client does not send and checks that honest players
 * in the same server are not harmed by them. A RawPeer joins like a client but sends whatever
 * message or bytes the test hands it, and it is given to Pump apart from the clients. The outcome
 * is read from three sides: the server's counters, the cause with which the peer was disconnected,
 * and what the honest clients recorded. The last test turns this round and lets a fake server send
 * rubbish to a real client.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <random>

#include "services/net/transport/Enet.h"
#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

// The raw peer joins third, so its number is 3. It first sends server messages that name actor 1
// as the sender, then the proper client messages, which have no field for a sender, so the number
// that arrives must come from the server.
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
    // The state goes over the unreliable channel and may arrive before or after the other two, so
    // the test waits for the count of three and not for an order.
    ASSERT_TRUE(Pump(server, all, [&] { return server.stats().malformedPackets.load() == 3; }, 3000,
                     {&cheat}));
    // The honest form of the same call arrives stamped with the cheat's own number.
    cheat.Send(CallMethod{1,
                          "Damage",
                          static_cast<uint8_t>(RpcTarget::AllViaServer),
                          {Value(500.0f), Value(int32_t{1})}});
    cheat.Send(RaiseEvent{1, static_cast<uint8_t>(ReceiverGroup::All), Value("hi")});
    // Exactly one call is expected at each client. Had the forged call been passed on as well,
    // there would be two and the wait would run out.
    ASSERT_TRUE(Pump(server, all,
                     [&] {
                         return a.seen.calls.size() == 1 && b.seen.calls.size() == 1 &&
                                a.seen.events.size() == 1;
                     },
                     3000, {&cheat}));
    EXPECT_EQ(a.seen.calls[0].sender, 3);
    EXPECT_EQ(b.seen.calls[0].sender, 3);
    EXPECT_EQ(a.seen.events[0].sender, 3);
    // AllViaServer includes the caller, so the cheat gets its own call back, stamped like everyone
    // else's copy.
    EXPECT_EQ(cheat.Last<MethodCalled>()->sender, 3);
    EXPECT_TRUE(b.seen.events.size() == 1 && b.seen.events[0].sender == 3);
}

// Works on both sides of the limit of 5: four bad packets are dropped and counted with the sender
// still in the room, and the packets after them get it cut.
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

    // A fixed seed makes the random packets the same on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Four packets, each malformed in another way, starting with one that has no bytes at all.
    // Their number must stay below malformedLimit, or the peer would be cut before the checks that
    // it is still connected.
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
        // The length runs from 1 to 40, never 0, because the first byte is written below.
        std::vector<uint8_t> bytes(1 + rng() % 40);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(rng());
        // A type left random could by chance begin a packet that the server accepts, and then the
        // count would depend on the bytes drawn.
        bytes[0] = static_cast<uint8_t>(MessageType::Welcome);  // never valid towards the server
        raw.SendBytes(bytes);
    }
    ASSERT_TRUE(Pump(server, {&a}, [&] { return raw.disconnected(); }, 3000, {&raw}));
    EXPECT_EQ(DisconnectCauseFromCode(raw.disconnectData()), DisconnectCause::MalformedTraffic);
    // The raw peer may learn of the cut before the room does, so the leave that a sees is waited
    // for separately.
    ASSERT_TRUE(Pump(server, {&a}, [&] { return a.seen.left.size() == 1; }));
    EXPECT_EQ(server.stats().peersDisconnectedForAbuse.load(), 1u);
}

// The events are well formed and wrong only in their number: 200 sent in one go against a burst of
// 40. The cause must therefore be Flooding and not MalformedTraffic.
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
    // What came before the cut is still relayed, so a receives some of the events, but no more
    // than the burst allows.
    EXPECT_LE(a.seen.events.size(), 40u);
    EXPECT_GT(a.seen.events.size(), 0u);
}

// Puts NaN and infinities into the messages that carry values or vectors and expects each to count
// as malformed. The limit of 50 lies above the 23 bad packets sent, so the rogue stays connected
// and can send a good event at the end.
TEST(NetSecurity, NonFiniteNumbersAreNeverRelayed) {
    ServerConfig config = LoopbackConfig();
    config.malformedLimit = 50;
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient a(server.port());
    ASSERT_TRUE(EnterRoom(server, a, "finite", true));
    RawPeer rogue;
    ASSERT_TRUE(RawEnterRoom(server, rogue, "finite", false, {&a}));
    // Object numbers are grouped by actor, and this one is taken from the rogue's own group. The
    // object must really exist, so that the calls and states below are refused for their numbers
    // and not for a missing object.
    const int32_t object = rogue.Last<Joined>()->actor * kObjectsPerActor + 1;
    rogue.Send(CreateObject{object, "Soldier", {}, {0, 0, 0, 1}, 0, {}});
    ASSERT_TRUE(Pump(server, {&a}, [&] { return a.seen.created.size() == 1; }, 3000, {&rogue}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    int sent = 0;
    // Covers a plain NaN, a negative infinity and an infinity inside a vector. In args the bad
    // value comes second, after a good integer, so looking at the first element alone would miss
    // it.
    for (const Value& bad : {Value(nan), Value(-inf), Value(Vector3(inf, 0, 0))}) {
        const ValueArray args{Value(int32_t{1}), bad};
        const Properties props{{"hp", bad}};
        rogue.Send(CallMethod{object, "Damage", static_cast<uint8_t>(RpcTarget::All), args});
        rogue.Send(RaiseEvent{3, static_cast<uint8_t>(ReceiverGroup::All), Value(args)});
        // The second number differs in each state packet: 10, 17 and 24 here, 11, 18 and 25 in the
        // next call, and 100 after the loop.
        rogue.Send(SendState{object, 10 + sent, args}, kUnreliableChannel);
        rogue.Send(SendStateTransform{object, 11 + sent, {}, {0, 0, 0, 1}, args},
                   kUnreliableChannel);
        rogue.Send(SetPlayerProperties{props});
        rogue.Send(SetRoomProperties{props});
        // Uses a number that is not taken, so that only the bad argument can be the reason for
        // refusing it. The same number serves in all three rounds because the object is never
        // created.
        rogue.Send(CreateObject{object + 1, "Soldier", {}, {0, 0, 0, 1}, 0, args});
        // Must equal the number of sends in the loop body. Three rounds give 21, and the two
        // packets after the loop make 23, the exact count that the wait below asks for.
        sent += 7;
    }
    // Here the values are empty and the bad number sits in the message's own vector fields, which
    // need a check of their own.
    rogue.Send(SendStateTransform{object, 100, {0, nan, 0}, {0, 0, 0, 1}, {}}, kUnreliableChannel);
    rogue.Send(CreateObject{object + 2, "Soldier", {}, {inf, 0, 0, 1}, 0, {}});
    sent += 2;
    ASSERT_TRUE(Pump(server, {&a},
                     [&] { return server.stats().malformedPackets.load() == uint64_t(sent); }, 3000,
                     {&rogue}));
    // A finite event after them arrives, so nothing before it was merely late.
    rogue.Send(RaiseEvent{4, static_cast<uint8_t>(ReceiverGroup::All), Value(1.5f)});
    ASSERT_TRUE(Pump(server, {&a}, [&] { return a.seen.events.size() == 1; }, 3000, {&rogue}));
    EXPECT_EQ(a.seen.events[0].code, 4);
    EXPECT_TRUE(a.seen.calls.empty());
    EXPECT_TRUE(a.seen.playerChanges.empty());
    EXPECT_TRUE(a.seen.roomChanges.empty());
    // Still just the first object, made before the bad packets.
    EXPECT_EQ(a.seen.created.size(), 1u);
    EXPECT_EQ(server.stats().relayedMessages.load(), 2u);  // the event, to both members
    EXPECT_FALSE(rogue.disconnected());
}

// Actor a is the master, b an honest member and the rogue a member that asks anyway. Its requests
// are well formed, so they are counted as notMasterRefusals and do not end its connection.
TEST(NetSecurity, OnlyTheMasterChangesTheRoom) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port()), late(server.port());
    const std::vector<TestClient*> all{&a, &b, &late};
    ASSERT_TRUE(EnterRoom(server, a, "owned", true));
    ASSERT_TRUE(EnterRoom(server, b, "owned", false));
    RawPeer rogue;
    ASSERT_TRUE(RawEnterRoom(server, rogue, "owned", false, all));
    // The honest client does not even ask; the rogue asks and is refused.
    EXPECT_FALSE(b.client.SetRoomOpen(false));
    EXPECT_FALSE(b.client.SetRoomProperties(Properties{{"map", Value(uint8_t{9})}}));
    rogue.Send(SetRoomFlags{false, false});
    rogue.Send(SetRoomProperties{Properties{{"map", Value(uint8_t{9})}}});
    ASSERT_TRUE(Pump(server, all, [&] { return server.stats().notMasterRefusals.load() == 2; },
                     3000, {&rogue}));
    EXPECT_TRUE(a.seen.roomChanges.empty());
    EXPECT_TRUE(a.client.CurrentRoom()->isOpen);
    EXPECT_TRUE(a.client.CurrentRoom()->isVisible);
    // The rogue gets no such message either, so the refused flags were not announced even to the
    // one who asked.
    EXPECT_EQ(rogue.Last<RoomFlagsChanged>(), nullptr);
    // The room still takes newcomers.
    ASSERT_TRUE(EnterRoom(server, late, "owned", false));

    // The master's own changes go through, and after a switch the new master's do.
    ASSERT_TRUE(a.client.SetRoomProperties(Properties{{"map", Value(uint8_t{2})}}));
    ASSERT_TRUE(Pump(server, all, [&] { return b.seen.roomChanges.size() == 1; }, 3000, {&rogue}));
    ASSERT_TRUE(a.client.LeaveRoom());
    // With a gone, b has the lowest number left, ahead of the rogue and late, so the role passes
    // to b and not to the rogue.
    ASSERT_TRUE(Pump(server, all, [&] { return b.client.IsMasterClient(); }, 3000, {&rogue}));
    ASSERT_TRUE(b.client.SetRoomOpen(false));
    ASSERT_TRUE(
        Pump(server, all, [&] { return !late.client.CurrentRoom()->isOpen; }, 3000, {&rogue}));
    // Still the two from the rogue: the changes made by a and then by b were not counted as
    // refused.
    EXPECT_EQ(server.stats().notMasterRefusals.load(), 2u);
}

// ENet hands over reliable packets in order, so when one is missing the server has to hold those
// that follow it. Each rogue leaves such a gap and keeps sending, and the server must cut it
// before the held packets pile up, while the honest room goes on undisturbed.
TEST(NetSecurity, APeerThatWithholdsAPacketAndSendsOnIsCut) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port());
    const std::vector<TestClient*> honest{&a, &b};
    ASSERT_TRUE(EnterRoom(server, a, "honest", true));
    ASSERT_TRUE(EnterRoom(server, b, "honest", false));
    // Half send the largest packets a client may, half a stream of tiny ones.
    constexpr int kRogues = 12;
    // The peers are held by pointer, so the addresses kept in raws stay valid while the vector
    // grows.
    std::vector<std::unique_ptr<RawPeer>> rogues;
    std::vector<RawPeer*> raws;
    for (int i = 0; i < kRogues; ++i) {
        rogues.push_back(std::make_unique<RawPeer>());
        raws.push_back(rogues.back().get());
        // Each rogue makes a room of its own, so its events cannot mix with those counted in the
        // honest room.
        ASSERT_TRUE(RawEnterRoom(server, *raws.back(), "rogue" + std::to_string(i), true, honest));
    }
    // About 14 KiB, near the largest packet a client may send.
    const Value large(ValueArray(7, Value(std::string(2000, 'x'))));
    for (int i = 0; i < kRogues; ++i) {
        raws[i]->WithholdNextReliable();
        const bool big = i % 2 == 0;
        // Six rogues weigh in by size, 40 packets of about 14 KiB or some 560 KiB each, and six by
        // number, 3000 small packets each. A bound on bytes alone or on packets alone could miss
        // one of the kinds.
        for (int n = 0; n < (big ? 40 : 3000); ++n)
            raws[i]->Send(RaiseEvent{1, 0, big ? Value(large) : Value(int32_t{n})});
    }
    int events = 0;
    auto nextEvent = std::chrono::steady_clock::now();
    // The condition also does work: on each call it may send one honest event. Since nextEvent
    // moves on from the planned time and not from now, a slow round is made up for in the next
    // ones. Only events that the client accepted are counted, so their contents run 0, 1, 2
    // without a gap.
    const bool cut = Pump(
        server, honest,
        [&] {
            // The honest room keeps talking meanwhile, fifty events a second.
            if (std::chrono::steady_clock::now() >= nextEvent &&
                a.client.RaiseEvent(2, Value(int32_t{events}), ReceiverGroup::Others, true)) {
                ++events;
                nextEvent += std::chrono::milliseconds(20);
            }
            return std::all_of(raws.begin(), raws.end(),
                               [](const RawPeer* r) { return r->disconnected(); });
        },
        10000, raws);
    ASSERT_TRUE(cut) << server.stats().peersCutForBuffering.load();
    for (const RawPeer* r : raws)
        EXPECT_EQ(DisconnectCauseFromCode(r->disconnectData()), DisconnectCause::Flooding);
    // The cause Flooding is also given for too many messages, so this counter is what shows that
    // the rogues were cut for what the server had to hold.
    EXPECT_EQ(server.stats().peersCutForBuffering.load(), uint64_t(kRogues));
    ASSERT_TRUE(Pump(server, honest, [&] { return b.seen.events.size() == size_t(events); }));
    EXPECT_GT(events, 0);
    // The contents must match their places, so none of the honest events was lost, doubled or
    // moved while the rogues were being cut.
    for (size_t i = 0; i < b.seen.events.size(); ++i)
        EXPECT_EQ(b.seen.events[i].content.AsInt(), int32_t(i));
    // An honest peer that sends large packets in order is never cut.
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(a.client.RaiseEvent(3, Value(large), ReceiverGroup::Others, true));
    ASSERT_TRUE(Pump(server, honest, [&] { return b.seen.events.size() == size_t(events) + 10; }));
    EXPECT_TRUE(a.client.InRoom());
}

// The peer connects with the right protocol version but never greets. Its request to make a room
// must have no effect and get no answer, and after 300 ms the server ends the connection with
// HelloTimeout.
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

// Plays the server with a bare ENet host, because the real one would not send such packets. The
// client must drop and count three bad messages, tell its listeners nothing of them, and still
// accept the proper Welcome that follows.
TEST(NetSecurity, TheClientDropsWhatNoServerShouldSend) {
    // A fake server: it greets properly, but only after a burst of rubbish.
    ENetAddress address{};
    ASSERT_TRUE(ResolveAddress("127.0.0.1", 0, address));
    // Port 0 lets the system pick a free port, so the client's settings can be filled in only
    // after the host exists, from BoundPort.
    ENetHost* fake = enet_host_create(&address, 1, kChannelCount, 0, 0);
    ASSERT_NE(fake, nullptr);
    Client client;
    Recorder seen;
    client.AddListener(&seen);
    client.settings().serverAddress = "127.0.0.1";
    client.settings().port = BoundPort(fake);
    ASSERT_TRUE(client.ConnectUsingSettings());
    // Everything goes over the reliable channel, which keeps the order of sending. So once the
    // Welcome has made the client ready, the three bad packets before it have been dealt with and
    // the count can be checked.
    const auto send = [&](ENetPeer* to, const std::vector<uint8_t>& bytes) {
        enet_peer_send(to, kReliableChannel, MakePacket(bytes, kReliableChannel));
        enet_host_flush(fake);
    };
    bool greeted = false;
    // The number of rounds is bounded, so a client that never gets ready fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 3000 && !client.IsConnectedAndReady(); ++i) {
        ENetEvent e;
        while (enet_host_service(fake, &e, 1) > 0) {
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                // A received packet belongs to the receiver and must be freed, also when it is not
                // answered. Its contents are not looked at: the first packet of any kind sets off
                // the burst, and later ones are ignored.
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
    // The recorder is declared after the client and so is destroyed first. Taking it off the list
    // here keeps the client from calling a listener that is gone.
    client.RemoveListener(&seen);
    client.Disconnect();
    // Runs both ends a little longer so that the disconnect can go through before the host is
    // destroyed.
    for (int i = 0; i < 100; ++i) {
        ENetEvent e;
        enet_host_service(fake, &e, 1);
        client.Service();
    }
    enet_host_destroy(fake);
}

}  // namespace
}  // namespace kravix::net::test
