#include "services/net/server/Outbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/net/protocol/Messages.h"
#include "services/net/transport/Enet.h"
#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

// Two ENet hosts on loopback with one connection, the "server" side holding through an Outbox.
struct OutboxLink : testing::Test {
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    Outbox outbox;
    size_t slot = 0;
    std::vector<std::string> received;

    void SetUp() override {
        ASSERT_TRUE(EnsureEnet());
        ENetAddress address{};
        ASSERT_TRUE(ResolveAddress("127.0.0.1", 0, address));
        server = enet_host_create(&address, 4, kChannelCount, 0, 0);
        client = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        ASSERT_TRUE(server && client);
        ASSERT_TRUE(ResolveAddress("127.0.0.1", BoundPort(server), address));
        enet_host_connect(client, &address, kChannelCount, 0);
        ENetPeer* accepted = nullptr;
        const double until = Now() + 3.0;
        while (!accepted && Now() < until) {
            ENetEvent e;
            if (enet_host_service(server, &e, 1) > 0 && e.type == ENET_EVENT_TYPE_CONNECT)
                accepted = e.peer;
            enet_host_service(client, &e, 1);
        }
        ASSERT_NE(accepted, nullptr);
        slot = static_cast<size_t>(accepted - server->peers);
        // Let the handshake's last acknowledgements go, so that only our datagrams are counted.
        Settle(0.05);
        outbox.Reset(server, 0.050);
    }
    void TearDown() override {
        outbox.Reset(nullptr, 0.0);
        if (client) enet_host_destroy(client);
        if (server) enet_host_destroy(server);
    }
    void Settle(double seconds) {
        const double until = Now() + seconds;
        while (Now() < until) {
            ENetEvent e;
            enet_host_service(server, &e, 1);
            while (enet_host_service(client, &e, 0) > 0) {
                if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
                received.emplace_back(reinterpret_cast<const char*>(e.packet->data),
                                      e.packet->dataLength);
                enet_packet_destroy(e.packet);
            }
        }
    }
    static ENetPacket* Packet(const std::string& text, uint8_t channel) {
        return MakePacket(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            channel);
    }
    // Releases what is due at `at`, sends it and returns the datagrams that left.
    enet_uint32 ReleaseAt(double at, size_t expectPeers) {
        const enet_uint32 before = server->totalSentPackets;
        EXPECT_EQ(outbox.Release(at), expectPeers);
        enet_host_flush(server);
        return server->totalSentPackets - before;
    }
};

TEST_F(OutboxLink, HeldPacketsWaitTheirTimeThenShareOneDatagram) {
    EXPECT_LT(outbox.NextDue(0.0), 0.0);
    const double t = Now();
    const std::vector<std::string> sent = {"state 1", "call 1", "state 2", "state 3", "call 2"};
    for (size_t i = 0; i < sent.size(); ++i) {
        const uint8_t channel = sent[i][0] == 'c' ? kReliableChannel : kUnreliableChannel;
        outbox.Hold(slot, Packet(sent[i], channel), channel, false, t + 0.001 * i);
    }
    // Timed from the first one held.
    EXPECT_NEAR(outbox.NextDue(t), 0.050, 1e-9);
    EXPECT_EQ(ReleaseAt(t + 0.049, 0), 0u);
    EXPECT_FALSE(outbox.empty());
    EXPECT_EQ(ReleaseAt(t + 0.050, 1), 1u);
    EXPECT_TRUE(outbox.empty());
    EXPECT_LT(outbox.NextDue(t), 0.0);
    Settle(0.1);
    // Order holds within each channel; ENet delivers the reliable ones after the unreliable ones
    // of the same datagram, which is its business.
    std::vector<std::string> states, calls;
    for (const std::string& r : received)
        (r[0] == 's' ? states : calls).push_back(r);
    EXPECT_EQ(states, (std::vector<std::string>{"state 1", "state 2", "state 3"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"call 1", "call 2"}));
}

TEST_F(OutboxLink, UrgentAndFullPeersLeaveAtOnceWithWhatWasHeld) {
    const double t = Now();
    outbox.Hold(slot, Packet("call 1", kReliableChannel), kReliableChannel, false, t);
    outbox.Hold(slot, Packet("answer", kReliableChannel), kReliableChannel, true, t);
    EXPECT_EQ(outbox.NextDue(t), 0.0);
    EXPECT_EQ(ReleaseAt(t, 1), 1u);
    Settle(0.1);
    EXPECT_EQ(received, (std::vector<std::string>{"call 1", "answer"}));

    // About a datagram's worth goes without waiting.
    received.clear();
    const std::string big(400, 's');
    for (int i = 0; i < 3; ++i)
        outbox.Hold(slot, Packet(big, kUnreliableChannel), kUnreliableChannel, false, t);
    EXPECT_EQ(ReleaseAt(t, 1), 1u);
    Settle(0.1);
    EXPECT_EQ(received.size(), 3u);
}

TEST_F(OutboxLink, DiscardedPacketsAreFreedAndStaleTurnsAreSkipped) {
    const double t = Now();
    ENetPacket* shared = Packet("relay", kUnreliableChannel);
    // The test keeps its own reference to watch the count.
    ++shared->referenceCount;
    outbox.Hold(slot, shared, kUnreliableChannel, false, t);
    outbox.Hold(slot, shared, kUnreliableChannel, false, t);
    EXPECT_EQ(shared->referenceCount, 3u);
    outbox.Discard(slot);
    EXPECT_EQ(shared->referenceCount, 1u);
    EXPECT_TRUE(outbox.empty());
    // The discarded turn is stale: a packet held later waits its own full time.
    outbox.Hold(slot, shared, kUnreliableChannel, false, t + 0.020);
    EXPECT_EQ(ReleaseAt(t + 0.050, 0), 0u);
    EXPECT_EQ(ReleaseAt(t + 0.071, 1), 1u);
    Settle(0.1);
    EXPECT_EQ(received, (std::vector<std::string>{"relay"}));
    // ENet has sent it and let go; ours is the last reference.
    EXPECT_EQ(shared->referenceCount, 1u);
    // A server that stops lets go of what it still holds.
    outbox.Hold(slot, shared, kUnreliableChannel, false, t);
    outbox.Reset(nullptr, 0.0);
    EXPECT_EQ(shared->referenceCount, 1u);
    EXPECT_TRUE(outbox.empty());
    --shared->referenceCount;
    enet_packet_destroy(shared);
}

TEST(NetServerHold, OnlyABusyServerHolds) {
    struct Case {
        double hold, busy, expected;
    };
    // Target 0.75, at most 10 ms: a tenth of the maximum a step at a tenth of the core away.
    const std::vector<Case> cases = {
        {0.000, 0.10, 0.000},   // idle stays at nothing
        {0.005, 0.50, 0.004},   // well below: a full step down
        {0.005, 0.70, 0.0045},  // half a tenth below: half a step down
        {0.005, 0.77, 0.005},   // close enough: unchanged
        {0.005, 0.80, 0.0055},  // half a tenth above: half a step up
        {0.005, 1.00, 0.006},   // well above: a full step up
        {0.0095, 1.00, 0.010},  // never past the maximum
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NextHold(c.hold, c.busy, 0.75, 0.010), c.expected, 1e-9)
            << c.hold << " at " << c.busy;

    // A server with nothing to do holds nothing.
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    RawPeer a, b;
    ASSERT_TRUE(RawEnterRoom(server, a, "idle", true));
    ASSERT_TRUE(RawEnterRoom(server, b, "idle", false));
    Pump(server, {}, [] { return false; }, 300, {&a, &b});
    EXPECT_EQ(server.stats().sendHoldUs.load(), 0);
}

TEST(NetServerHold, RelayedUpdatesWaitTogetherWhileRoomChangesGoAtOnce) {
    ServerConfig config = LoopbackConfig();
    config.sendHoldUs = kMaxSendHoldUs;
    config.holdBusyPercent = 0;
    Server server(config);
    ASSERT_TRUE(server.Start());
    RawPeer owner, watcher;
    ASSERT_TRUE(RawEnterRoom(server, owner, "hold", true));
    ASSERT_TRUE(RawEnterRoom(server, watcher, "hold", false));
    const std::vector<RawPeer*> raws{&owner, &watcher};
    const auto relayed = [&] {
        return std::count_if(
            watcher.received.begin(), watcher.received.end(),
            [](const AnyMessage& m) { return std::holds_alternative<StateRelayed>(m); });
    };

    // A new object is room news: it does not wait for the hold.
    double sent = Now();
    owner.Send(CreateObject{1001, "Controller", {}, {}, 0, {}});
    ASSERT_TRUE(Pump(
        server, {}, [&] { return watcher.Last<ObjectCreated>() != nullptr; }, 3000, raws));
    EXPECT_LT(Now() - sent, 0.06);

    // Ten updates over about 20 ms reach the watcher together, one hold after the first.
    const uint64_t datagramsBefore = server.stats().datagramsSent.load();
    sent = Now();
    double firstArrival = 0.0;
    for (int32_t i = 0; i < 10; ++i) {
        owner.Send(SendState{1001, i, {Value(i)}}, kUnreliableChannel);
        Pump(
            server, {}, [] { return false; }, 2, raws);
    }
    ASSERT_TRUE(Pump(
        server, {},
        [&] {
            if (firstArrival == 0.0 && relayed() > 0) firstArrival = Now();
            return relayed() == 10;
        },
        3000, raws));
    EXPECT_GE(firstArrival - sent, 0.08);
    EXPECT_LE(server.stats().datagramsSent.load() - datagramsBefore, 3u);
    int32_t expected = 0;
    for (const AnyMessage& m : watcher.received)
        if (const auto* s = std::get_if<StateRelayed>(&m)) {
            EXPECT_EQ(s->sender, 1);
            EXPECT_EQ(s->sequence, expected++);
        }
}

}  // namespace
}  // namespace kravix::net::test
