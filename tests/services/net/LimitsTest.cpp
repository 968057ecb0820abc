/*
 * Brings an in-process server up to each of its configured ceilings over loopback and checks what
 * happens there: room object limits, the server's memory budget, the lobby update rate and the
 * room relay rate. Each test sets its limits in the config before building the Server, enters
 * clients or raw peers into rooms, then lets Pump turn everything in the calling thread until a
 * counter or a recorder shows the outcome. Refusals are read from server.stats(), while effects on
 * players are read from what a TestClient recorded or a RawPeer received.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

// Instantiation data of about 14 KiB in memory, near the largest a client may send at once.
ValueArray HeavyData() {
    // Seven strings of 2000 characters are 14,000 characters, so two such arrays hold 28,000 and
    // three hold 42,000.
    return ValueArray(7, Value(std::string(2000, 'd')));
}

TEST(NetLimits, ARoomKeepsToItsObjectLimits) {
    ServerConfig config = LoopbackConfig();
    config.roomMaxObjects = 3;
    // 40 * 1024 is 40,960 bytes: room for two heavy arrays with some overhead, but less than the
    // 42,000 characters of three.
    config.roomObjectBytes = 40 * 1024;
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient a(server.port());
    ASSERT_TRUE(EnterRoom(server, a, "limited", true));
    // A raw peer picks its own object ids and sends each message as it stands, so the limits are
    // met at the server and not in a client.
    RawPeer hoarder;
    ASSERT_TRUE(RawEnterRoom(server, hoarder, "limited", false, {&a}));
    const int32_t base = hoarder.Last<Joined>()->actor * kObjectsPerActor;
    struct Case {
        const char* what;
        ValueArray data;
        // Both expectations are running totals, not changes per case: the third row raises
        // refusals to 1 while the created count stays at 2.
        uint64_t roomLimitRefusals;
        size_t created;
    };
    // Two heavy objects fit the data limit, a third does not; light ones fit until the count.
    const std::vector<Case> cases = {
        {"first heavy", HeavyData(), 0, 1},
        {"second heavy", HeavyData(), 0, 2},
        {"third heavy passes the data limit", HeavyData(), 1, 2},
        {"light one", {Value(int32_t{1})}, 1, 3},
        {"fourth object passes the count", {Value(int32_t{1})}, 2, 3},
    };
    // Ids advance after a refusal too. The five attempts use base + 1 to base + 5, and the objects
    // that come to exist are base + 1, base + 2 and base + 4.
    int32_t next = base + 1;
    for (const Case& c : cases) {
        hoarder.Send(CreateObject{next++, "Mine", {}, {0, 0, 0, 1}, 0, c.data});
        // A refused object sends nothing to the other member, so the refusal counter is what shows
        // that the request was handled. Waiting for both totals covers either outcome.
        ASSERT_TRUE(Pump(server, {&a},
                         [&] {
                             return server.stats().roomLimitRefusals.load() ==
                                        c.roomLimitRefusals &&
                                    a.seen.created.size() == c.created;
                         },
                         3000, {&hoarder}))
            << c.what;
    }
    // Room limits and the server-wide budget have separate counters. Zero here shows that the two
    // refusals came from the room's limits.
    EXPECT_EQ(server.stats().budgetRefusals.load(), 0u);
    // The owner leaving frees the room's data: the limits count again from there.
    const uint64_t heldWithHoard = server.stats().heldBytes.load();
    hoarder.Send(LeaveRoom{false});
    // The observing client stays behind, so the room itself lives on and the drop measured next
    // comes from the departed player's data.
    ASSERT_TRUE(Pump(server, {&a}, [&] { return a.seen.destroyed.size() == 3; }, 3000, {&hoarder}));
    // The margin is added on the left because the counters are unsigned: a subtraction would wrap
    // to a huge number if the held bytes had grown, and the check would pass.
    EXPECT_LT(server.stats().heldBytes.load() + 28 * 1024, heldWithHoard);
}

TEST(NetLimits, TheServerKeepsToItsMemoryBudget) {
    ServerConfig config = LoopbackConfig();
    config.memoryBudgetMib = 1;
    // The other limits are moved out of the way so that the memory budget is met first. Each
    // hoarder sends about 420,000 characters of object data, far below both the 64 MiB room limit
    // and the 8 MiB burst.
    config.roomObjectBytes = 64 << 20;
    config.roomMaxObjects = kMaxObjectsPerRoom;
    config.byteBurst = 8 << 20;
    config.bytesPerSecond = 8 << 20;
    Server server(config);
    ASSERT_TRUE(server.Start());
    // Several hoarders in their own rooms fill the budget between them.
    constexpr int kHoarders = 4;
    // Each peer is held by pointer, so the raw pointers collected beside it stay good when this
    // vector grows.
    std::vector<std::unique_ptr<RawPeer>> hoarders;
    std::vector<RawPeer*> raws;
    for (int i = 0; i < kHoarders; ++i) {
        hoarders.push_back(std::make_unique<RawPeer>());
        raws.push_back(hoarders.back().get());
        ASSERT_TRUE(RawEnterRoom(server, *raws.back(), "hoard" + std::to_string(i), true));
    }
    // Four peers with 30 objects of 14,000 characters ask for 1,680,000 characters, well over the
    // 1,048,576 bytes of the budget.
    for (int n = 1; n <= 30; ++n) {
        for (RawPeer* raw : raws) {
            const int32_t actor = raw->Last<Joined>()->actor;
            raw->Send(CreateObject{
                actor * kObjectsPerActor + n, "Mine", {}, {0, 0, 0, 1}, 0, HeavyData()});
            // A new name each round, p1 to p30, keeps a later value from replacing an earlier one.
            // These small requests come between the heavy ones while the budget fills.
            raw->Send(SetPlayerProperties{Properties{{"p" + std::to_string(n), Value("x")}}});
        }
    }
    ASSERT_TRUE(Pump(
        server, {}, [&] { return server.stats().budgetRefusals.load() > 0; }, 3000, raws));
    // The condition is never true, so this runs its full 200 ms and lets requests still on their
    // way be handled before the total is read.
    Pump(
        server, {}, [] { return false; }, 200, raws);
    const uint64_t budget = 1 << 20;
    EXPECT_LE(server.stats().heldBytes.load(), budget);
    // The lower bound, 943,718 bytes, catches a server that refuses long before its budget is used
    // up.
    EXPECT_GT(server.stats().heldBytes.load(), budget * 9 / 10);
    for (const RawPeer* raw : raws)
        EXPECT_FALSE(raw->disconnected());

    // A newcomer's room does not fit either: he is told why, and stays connected.
    TestClient late(server.port());
    ASSERT_TRUE(ConnectClient(server, late));
    RoomOptions options;
    options.customRoomProperties = Properties{{"map", Value(std::string(1000, 'm'))}};
    ASSERT_TRUE(late.client.CreateRoom("late", options));
    ASSERT_TRUE(Pump(
        server, {&late}, [&] { return late.seen.Saw("create failed"); }, 3000, raws));
    EXPECT_EQ(late.seen.failures.back(), 32767);
    EXPECT_TRUE(late.client.IsConnectedAndReady());

    // Hoarders leaving give the memory back.
    for (RawPeer* raw : raws)
        raw->Send(LeaveRoom{false});
    // The newcomer's room was refused, so once the hoarders have left there is no room to hold
    // memory for, and the count has to come back to exactly zero.
    ASSERT_TRUE(Pump(
        server, {&late}, [&] { return server.stats().heldBytes.load() == 0; }, 3000, raws));
    // The very options refused above are accepted now, which ties the earlier failure to the
    // memory and not to the request.
    ASSERT_TRUE(late.client.CreateRoom("late", options));
    ASSERT_TRUE(Pump(
        server, {&late}, [&] { return late.client.InRoom(); }, 3000, raws));
}

TEST(NetLimits, TheLobbyHearsTheLatestStateAtABoundedRate) {
    ServerConfig config = LoopbackConfig();
    config.lobbyIntervalMs = 200;
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient host(server.port()), watcher(server.port());
    const std::vector<TestClient*> all{&host, &watcher};
    RoomOptions options;
    options.customRoomProperties = Properties{{"map", Value(int32_t{0})}};
    // The room has no "note" yet. Naming it here makes it a listed property, which the size check
    // at the end depends on.
    options.customRoomPropertiesForLobby = {"map", "note"};
    ASSERT_TRUE(EnterRoom(server, host, "busy", true, options));
    ASSERT_TRUE(ConnectClient(server, watcher));
    ASSERT_TRUE(watcher.client.JoinLobby());
    ASSERT_TRUE(Pump(server, all, [&] { return !watcher.seen.roomLists.empty(); }));
    // Taken after the joining list has arrived, so that list is not counted against the rate.
    const size_t updatesBefore = watcher.seen.roomLists.size();

    // The master rewrites a listed property as fast as his limits let him, for about a second.
    const auto start = std::chrono::steady_clock::now();
    int written = 0;
    // Pump evaluates the condition once a turn, so each turn writes one value at most. Both the
    // 400 writes and the full second must be over before it ends.
    ASSERT_TRUE(Pump(server, all, [&] {
        if (written < 400)
            host.client.SetRoomProperties(Properties{{"map", Value(int32_t{++written})}});
        return written == 400 &&
               std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1000);
    }));
    // Reads the last entry of the newest update, which is this room because no other exists. It
    // gives -1 while the property is missing.
    const auto last = [&] {
        const RoomListing& l = watcher.seen.roomLists.back().back();
        return l.properties.Find("map") ? l.properties.Find("map")->AsInt() : -1;
    };
    // Values in between may be skipped, but the last one written has to arrive.
    ASSERT_TRUE(Pump(server, all, [&] { return last() == 400; }));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t updates = watcher.seen.roomLists.size() - updatesBefore;
    // One update per 200 ms, with two to spare for the edges of the measured time: 1.1 seconds
    // allows 5 + 2 = 7 updates for 400 writes.
    EXPECT_LE(updates, static_cast<size_t>(seconds / 0.2) + 2) << seconds;
    EXPECT_GE(updates, 2u);
    EXPECT_EQ(host.client.CurrentRoom()->customProperties.Find("map")->AsInt(), 400);

    // Listed properties are every lobby member's to receive: their size is capped.
    const size_t refusedBefore = server.stats().rejectedRequests.load();
    host.client.SetRoomProperties(Properties{{"note", Value(std::string(300, 'n'))}});
    ASSERT_TRUE(Pump(server, all,
                     [&] { return server.stats().rejectedRequests.load() == refusedBefore + 1; }));
    EXPECT_FALSE(host.client.CurrentRoom()->customProperties.Contains("note"));
    // Unlisted ones keep the larger room bound.
    host.client.SetRoomProperties(Properties{{"rules", Value(std::string(300, 'r'))}});
    // The same 300 characters that were refused for a listed property are accepted here, so the
    // difference lies in the listing alone.
    ASSERT_TRUE(Pump(server, all, [&] {
        return host.client.CurrentRoom()->customProperties.Contains("rules");
    }));
}

TEST(NetLimits, ARoomsRelayedBytesAreBounded) {
    ServerConfig config = LoopbackConfig();
    // The flooders ask for far more than this: 5 senders at 200 events a second, 400 bytes each to
    // 5 receivers, come to 2,000,000 bytes a second against 65,536.
    config.roomRelayBytesPerSecond = 64 * 1024;
    Server server(config);
    ASSERT_TRUE(server.Start());
    // Five members of one room fan 400-byte events out to all, each within his own limits; two
    // players of another room talk meanwhile.
    std::vector<std::unique_ptr<TestClient>> flooders;
    std::vector<TestClient*> all;
    for (int i = 0; i < 5; ++i) {
        flooders.push_back(std::make_unique<TestClient>(server.port()));
        all.push_back(flooders.back().get());
        ASSERT_TRUE(EnterRoom(server, *all.back(), "flood", i == 0));
    }
    TestClient a(server.port()), b(server.port());
    all.push_back(&a);
    all.push_back(&b);
    ASSERT_TRUE(EnterRoom(server, a, "quiet", true));
    ASSERT_TRUE(EnterRoom(server, b, "quiet", false));
    const Value payload(std::string(400, 'f'));
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    int honest = 0;
    Pump(
        server, all,
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (now < next) return false;
            // Counting on from the previous due time, not from now, lets the turns after a slow
            // one catch up, so the average rate holds.
            next += std::chrono::milliseconds(5);  // 200 events a second from each flooder
            for (auto& f : flooders)
                f->client.RaiseEvent(9, payload, ReceiverGroup::All, true);
            // An event counts only when the client accepted it for sending, so the count is
            // exactly what the other player must receive.
            if (honest < 100 &&
                a.client.RaiseEvent(2, Value(int32_t{honest}), ReceiverGroup::Others, true))
                ++honest;
            return now - start > std::chrono::milliseconds(1000);
        },
        5000);
    Pump(
        server, all, [] { return false; }, 100);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counts the 400 payload characters of each event and none of the framing, so the real traffic
    // is somewhat larger than this sum.
    size_t bytes = 0;
    for (auto& f : flooders)
        bytes += f->seen.events.size() * 400;
    // A second's budget saved up, plus the budget for the time taken.
    EXPECT_LE(bytes, static_cast<size_t>(64 * 1024 * (1.0 + seconds)));
    EXPECT_GT(server.stats().roomRelayDrops.load(), 0u);
    for (auto& f : flooders)
        EXPECT_TRUE(f->client.InRoom());  // nobody broke his own limits
    // The other room lost nothing.
    EXPECT_EQ(b.seen.events.size(), size_t(honest));
    EXPECT_EQ(honest, 100);
}

}  // namespace
}  // namespace kravix::net::test
