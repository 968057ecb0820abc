/*
 * Tests sockets whose sends are queued and whose reads are made ahead in batches, behind the usual
 * ENet socket calls. SocketPair opens two loopback sockets, and a test batches only the side it
 * examines, so the plain one shows what really crossed the wire. The cases cover flushing,
 * waiting, reading ahead, oversized datagrams and destruction with a full queue. The last test
 * runs a whole server with batching on and then off and expects the same order from both.
 */
#include "services/net/transport/BatchedSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>
#include <string>
#include <vector>

#include "services/net/server/Server.h"
#include "services/net/transport/Enet.h"
#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

// Two datagram sockets on loopback; either may be batched.
struct SocketPair : testing::Test {
    // Null until opened, which tells TearDown what there is to destroy.
    ENetSocket a = ENET_SOCKET_NULL;
    ENetSocket b = ENET_SOCKET_NULL;
    ENetAddress addressA{};
    ENetAddress addressB{};

    static ENetSocket Open(ENetAddress& bound) {
        ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        ENetAddress any{};
        // Port 0 asks for a free port; the real one is read back into bound for the other side to
        // send to.
        ResolveAddress("127.0.0.1", 0, any);
        if (s == ENET_SOCKET_NULL || enet_socket_bind(s, &any) != 0) return ENET_SOCKET_NULL;
        // ReadAll reads until nothing is left, which would hang on a blocking socket.
        enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1);
        enet_socket_get_address(s, &bound);
        return s;
    }
    void SetUp() override {
        ASSERT_TRUE(EnsureEnet());
        a = Open(addressA);
        b = Open(addressB);
        ASSERT_NE(a, ENET_SOCKET_NULL);
        ASSERT_NE(b, ENET_SOCKET_NULL);
    }
    void TearDown() override {
        if (a != ENET_SOCKET_NULL) enet_socket_destroy(a);
        if (b != ENET_SOCKET_NULL) enet_socket_destroy(b);
    }
    static int Send(ENetSocket from, const ENetAddress& to, const std::string& text) {
        // Two buffers, as ENet sends a header and its commands.
        const size_t half = text.size() / 2;
        // The receiver must see one datagram joined from both parts: "one" goes as 1 byte and 2
        // bytes.
        ENetBuffer buffers[2];
        buffers[0].data = const_cast<char*>(text.data());
        buffers[0].dataLength = half;
        buffers[1].data = const_cast<char*>(text.data() + half);
        buffers[1].dataLength = text.size() - half;
        // Returns the number of bytes accepted, which for a batched socket may only be queued so
        // far.
        return enet_socket_send(from, &to, buffers, 2);
    }
    // What `on` can read now, waiting up to `seconds` for the first one.
    static std::vector<std::string> ReadAll(ENetSocket on, double seconds,
                                            ENetAddress* from = nullptr) {
        // The time limit covers only the wait for the first datagram. Once something has been
        // read, the first empty read ends the call, so a caller expecting many may have to call
        // again.
        std::vector<std::string> out;
        const double until = Now() + seconds;
        std::vector<char> bytes(ENET_PROTOCOL_MAXIMUM_MTU);
        for (;;) {
            ENetBuffer buffer{bytes.data(), bytes.size()};
            ENetAddress sender{};
            const int n = enet_socket_receive(on, &sender, &buffer, 1);
            if (n > 0) {
                out.emplace_back(bytes.data(), static_cast<size_t>(n));
                // Overwritten each time, so the caller gets the sender of the last datagram.
                if (from) *from = sender;
                continue;
            }
            if (!out.empty() || Now() >= until) return out;
            // Set again on every turn, because enet_socket_wait writes its result into the same
            // variable.
            enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
            enet_socket_wait(on, &condition, 5);
        }
    }
    static std::vector<std::string> Numbered(int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back("datagram " + std::to_string(i));
        return out;
    }
};

TEST_F(SocketPair, QueuedSendsLeaveInOrderOnFlushOrWhenABatchFills) {
    ASSERT_TRUE(EnableBatching(a));
    // Ten more than a batch, so exactly one batch fills and ten stay queued.
    const std::vector<std::string> sent = Numbered(static_cast<int>(kBatchDatagrams) + 10);
    for (const std::string& text : sent)
        ASSERT_EQ(Send(a, addressB, text), static_cast<int>(text.size()));
    // A full batch went by itself; the rest waits for the flush.
    EXPECT_EQ(QueuedBatched(a), 10u);
    std::vector<std::string> got = ReadAll(b, 1.0);
    // Only the full batch may have arrived; finding any of the ten here would mean they left
    // before the flush.
    EXPECT_EQ(got, std::vector<std::string>(sent.begin(), sent.begin() + kBatchDatagrams));
    // The result is the number of datagrams handed on.
    EXPECT_EQ(FlushBatched(a), 10u);
    EXPECT_EQ(QueuedBatched(a), 0u);
    got = ReadAll(b, 1.0);
    EXPECT_EQ(got, std::vector<std::string>(sent.begin() + kBatchDatagrams, sent.end()));
}

TEST_F(SocketPair, AWaitHandsOnWhatIsQueuedBeforeSleeping) {
    ASSERT_TRUE(EnableBatching(a));
    ASSERT_GT(Send(a, addressB, "before the wait"), 0);
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    // A timeout of 0 keeps the test short, since the queue must be sent before any sleep.
    // Otherwise a caller could wait for the answer to a datagram that never left.
    ASSERT_EQ(enet_socket_wait(a, &condition, 0), 0);
    EXPECT_EQ(QueuedBatched(a), 0u);
    EXPECT_EQ(ReadAll(b, 1.0), std::vector<std::string>{"before the wait"});
}

TEST_F(SocketPair, BatchedReadsKeepOrderAndSenderAndWakeAWaitAtOnce) {
    // Only the reader is batched here, so the plain sends reach the kernel one by one.
    ASSERT_TRUE(EnableBatching(b));
    const std::vector<std::string> sent = Numbered(200);
    for (const std::string& text : sent)
        ASSERT_GT(Send(a, addressB, text), 0);
    // Wait until the kernel holds all of them, then read one: the others are read ahead.
    const double until = Now() + 1.0;
    // Leaves as soon as something is readable, or after one second at the latest.
    while (Now() < until) {
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        enet_socket_wait(b, &condition, 5);
        if (condition & ENET_SOCKET_WAIT_RECEIVE) break;
    }
    std::vector<char> bytes(ENET_PROTOCOL_MAXIMUM_MTU);
    ENetBuffer buffer{bytes.data(), bytes.size()};
    ENetAddress from{};
    // One call yields one datagram, though the batched socket may take more from the kernel and
    // keep them for later calls.
    ASSERT_GT(enet_socket_receive(b, &from, &buffer, 1), 0);
    EXPECT_EQ(from.host, addressA.host);
    EXPECT_EQ(from.port, addressA.port);
    // What was read ahead makes a wait return at once, not after its timeout.
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    // A wait that looked only at the kernel could sleep the full 2000 ms once everything had been
    // read ahead. The bound of half a second leaves room for a slow machine.
    const double before = Now();
    ASSERT_EQ(enet_socket_wait(b, &condition, 2000), 0);
    EXPECT_EQ(condition, static_cast<enet_uint32>(ENET_SOCKET_WAIT_RECEIVE));
    EXPECT_LT(Now() - before, 0.5);
    // The first datagram was read by hand above, so it goes in front of the rest.
    std::vector<std::string> got{std::string(bytes.data(), sent[0].size())};
    ENetAddress last{};
    for (const std::string& text : ReadAll(b, 1.0, &last))
        got.push_back(text);
    // ReadAll may stop at a short gap, so this collects until all 200 are there or 0.2 s pass in
    // silence.
    while (got.size() < sent.size()) {
        const std::vector<std::string> more = ReadAll(b, 0.2);
        if (more.empty()) break;
        got.insert(got.end(), more.begin(), more.end());
    }
    EXPECT_EQ(got, sent);
    EXPECT_EQ(last.port, addressA.port);
}

TEST_F(SocketPair, DatagramsLargerThanEnetTakesAreDroppedAndTheNextOneRead) {
    ASSERT_TRUE(EnableBatching(b));
    // Sent with plain sendto instead of Send. ENet keeps the host in network order but the port in
    // host order, so only the port is converted.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = addressB.host;
    to.sin_port = ENET_HOST_TO_NET_16(addressB.port);
    // 500 bytes more than the largest datagram ENet reads, so it cannot fit the receive buffer.
    const std::vector<char> huge(ENET_PROTOCOL_MAXIMUM_MTU + 500, 'x');
    ASSERT_EQ(
        sendto(a, huge.data(), huge.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
        static_cast<ssize_t>(huge.size()));
    ASSERT_GT(Send(a, addressB, "after the huge one"), 0);
    std::vector<std::string> got = ReadAll(b, 1.0);
    if (got.empty()) got = ReadAll(b, 1.0);
    // The oversized datagram must leave no shortened piece behind and must not hide the one after
    // it.
    EXPECT_EQ(got, std::vector<std::string>{"after the huge one"});
}

TEST_F(SocketPair, DestroyingABatchedSocketSendsWhatIsQueuedAndForgetsTheBatch) {
    ASSERT_TRUE(EnableBatching(a));
    ASSERT_GT(Send(a, addressB, "one"), 0);
    ASSERT_GT(Send(a, addressB, "two"), 0);
    // Both datagrams are still queued at this point, and no flush is called. The variable holds a
    // dead descriptor until Open replaces it below, since TearDown destroys whatever it finds
    // there.
    enet_socket_destroy(a);
    EXPECT_EQ(ReadAll(b, 1.0), (std::vector<std::string>{"one", "two"}));
    // The descriptor is usually handed out again at once: the new socket is not batched.
    a = Open(addressA);
    ASSERT_NE(a, ENET_SOCKET_NULL);
    ASSERT_GT(Send(a, addressB, "unbatched"), 0);
    // Nothing queued means the send went straight out. A batch left over from the old descriptor
    // would have held it back.
    EXPECT_EQ(QueuedBatched(a), 0u);
    EXPECT_EQ(ReadAll(b, 1.0), std::vector<std::string>{"unbatched"});
}

TEST(NetServerBatching, ARoomServerRelaysInOrderWithBatchingOnAndOff) {
    // The same exchange runs for both settings, and the failure messages name the one at fault.
    for (int batching : {1, 0}) {
        ServerConfig config = LoopbackConfig();
        config.socketBatching = batching;
        Server server(config);
        ASSERT_TRUE(server.Start());
        RawPeer owner, watcher;
        ASSERT_TRUE(RawEnterRoom(server, owner, "batched", true));
        ASSERT_TRUE(RawEnterRoom(server, watcher, "batched", false));
        const std::vector<RawPeer*> raws{&owner, &watcher};
        owner.Send(CreateObject{1001, "Controller", {}, {}, 0, {}});
        // The watcher must know the object before its states are sent, so the test waits for the
        // creation to arrive.
        ASSERT_TRUE(Pump(
            server, {}, [&] { return watcher.Last<ObjectCreated>() != nullptr; }, 3000, raws));
        // The loop index serves as sequence number, so the watcher can check the order from 0 to
        // 99.
        for (int32_t i = 0; i < 100; ++i)
            owner.Send(SendState{1001, i, {Value(i)}}, kUnreliableChannel);
        // Marks the end of the stream: the test stops pumping once the watcher has this call, and
        // states not received by then count as lost.
        owner.Send(CallMethod{1001, "RPC_Last", static_cast<uint8_t>(RpcTarget::Others), {}});
        ASSERT_TRUE(Pump(
            server, {}, [&] { return watcher.Last<MethodCalled>() != nullptr; }, 3000, raws))
            << "batching " << batching;
        // The lowest sequence that may come next. After 4 it is 5, so 7 passes as a gap, and a 6
        // after that fails, as would a repeated 7.
        int32_t expected = 0;
        for (const AnyMessage& m : watcher.received)
            if (const auto* state = std::get_if<StateRelayed>(&m)) {
                // Unreliable, so loopback may lose one under load, but never reorders.
                EXPECT_GE(state->sequence, expected) << "batching " << batching;
                expected = state->sequence + 1;
            }
        // At least one state must have arrived, or the loop above would have checked nothing.
        EXPECT_GT(expected, 0) << "batching " << batching;
    }
}

}  // namespace
}  // namespace kravix::net::test
