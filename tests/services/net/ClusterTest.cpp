// Several kravix-server processes sharing a real Redis, with real clients.
#include <gtest/gtest.h>

#include <hiredis/hiredis.h>
#include <httplib.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "tests/services/net/NetTestKit.h"
#include "tests/services/net/ProcessKit.h"

namespace kravix::net::test {
namespace {

// StartServer hands this to every server, and the killed-process test measures against it. A
// larger value lengthens that test, and QuickPlaySpreadsNewRoomsByLoad pauses for half of it in
// each round.
constexpr int kExpiryMs = 1000;
// How long a handoff ticket lasts. The ticket test makes two bad tries and one genuine one before
// this runs out, so a much smaller value would make the genuine try fail on a slow machine.
constexpr int kTokenMs = 400;
// Shared by the whole cluster, so that a ticket issued by one process can be checked by another.
constexpr const char* kSecret = "cluster-test-secret";

// Whether the room lists a recorder heard leave `name` listed.
bool Listed(const Recorder& seen, const std::string& name) {
    // Lists are replayed in the order heard and the last mention wins: added, then removed gives
    // false. A list that does not mention the name leaves the answer as it was, and a name never
    // heard gives false.
    bool listed = false;
    for (const auto& list : seen.roomLists)
        for (const RoomListing& l : list)
            if (l.name == name) listed = !l.removed;
    return listed;
}

// The player count of the newest listing of `name`, -1 when none.
int ListedPlayers(const Recorder& seen, const std::string& name) {
    // A removal resets the count, so a room heard with 2 players and then removed gives -1, not 2.
    int count = -1;
    for (const auto& list : seen.roomLists)
        for (const RoomListing& l : list)
            if (l.name == name) count = l.removed ? -1 : l.playerCount;
    return count;
}

// Starts one Redis per test and keeps the server processes and clients a test asks for. Tests run
// on one thread: servers work on their own, but clients move only while Until or Run services
// them.
class Cluster : public testing::Test {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body does not run, so a machine without Redis
        // reports skips, not failures.
        if (RedisProcess::Binary().empty())
            GTEST_SKIP() << "redis-server is not installed (make setup installs it)";
        ASSERT_TRUE(redis_.Start());
        // The prefix is "t" and digits, for example t305419896. It must stay free of ':', which
        // the server settings refuse in a prefix, and of spaces and '%', which would upset the raw
        // Redis commands in the junk test.
        prefix_ = "t" + std::to_string(std::random_device{}());
    }

    // Launches one more server on the shared registry, with `extra` flags after the common ones.
    // The process sits behind a unique_ptr, so the returned reference stays good when a later call
    // makes the vector grow.
    ServerProcess& StartServer(std::vector<std::string> extra = {}) {
        servers_.push_back(std::make_unique<ServerProcess>());
        ServerProcess& s = *servers_.back();
        // Port 0 lets the system pick a free one, so several servers fit on one machine; clients
        // read the result from `port`. The 20 ms poll and lobby intervals keep changes travelling
        // between processes fast against the 5 s default wait.
        std::vector<std::string> args = {"--address",
                                         "127.0.0.1",
                                         "--port",
                                         "0",
                                         "--regions",
                                         "eu",
                                         "--registry",
                                         redis_.address(),
                                         "--registry-prefix",
                                         prefix_,
                                         "--registry-expiry-ms",
                                         std::to_string(kExpiryMs),
                                         "--registry-poll-ms",
                                         "20",
                                         "--lobby-interval-ms",
                                         "20",
                                         "--handoff-token-ms",
                                         std::to_string(kTokenMs),
                                         "--cluster-secret",
                                         kSecret};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_TRUE(s.Listen(args));
        return s;
    }

    // Gives back a client that is ready for requests. It is kept in clients_, so every later Until
    // services it too. The region must match the "eu" that StartServer passes, as a server refuses
    // regions it does not serve.
    TestClient& Connect(const ServerProcess& server) {
        clients_.push_back(std::make_unique<TestClient>(static_cast<uint16_t>(server.port), "eu"));
        TestClient& c = *clients_.back();
        EXPECT_TRUE(c.client.ConnectUsingSettings());
        EXPECT_TRUE(Until([&] { return c.client.IsConnectedAndReady(); }));
        return c;
    }

    // Use this for clients whose room lists a test inspects through Listed or ListedPlayers, since
    // those read what the client's recorder heard.
    TestClient& InLobby(const ServerProcess& server) {
        TestClient& c = Connect(server);
        EXPECT_TRUE(c.client.JoinLobby());
        EXPECT_TRUE(Until([&] { return c.client.InLobby(); }));
        return c;
    }

    // Services every client made so far, not just those named in `done`, so a host keeps answering
    // while a guest joins. Returns false if `done` has not held by the timeout.
    bool Until(const std::function<bool()>& done, int timeoutMs = 5000) {
        return ServiceUntil(
            [&] {
                for (auto& c : clients_)
                    c->client.Service();
            },
            done, timeoutMs);
    }

    // Keeps everybody serviced for a while.
    void Run(int ms) {
        // The condition never holds, so the wait lasts the full time; the false it returns is
        // expected and dropped.
        Until([] { return false; }, ms);
    }

    // Members are destroyed in reverse order: clients first, then servers, and Redis last.
    // Reordering these fields would take Redis away from servers that are still running.
    RedisProcess redis_;
    std::string prefix_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
    std::vector<std::unique_ptr<TestClient>> clients_;
};

TEST_F(Cluster, ARoomMadeOnOneProcessIsListedAndJoinedThroughAnother) {
    ServerProcess& a = StartServer();
    ServerProcess& b = StartServer();
    TestClient& host = Connect(a);
    ASSERT_TRUE(host.client.CreateRoom("alpha", RoomOptions{}));
    ASSERT_TRUE(Until([&] { return host.client.InRoom(); }));

    TestClient& guest = InLobby(b);
    // Process b learns of the room through the registry, a little after a made it. Joining before
    // the listing arrives could fail for that reason alone.
    ASSERT_TRUE(Until([&] { return Listed(guest.seen, "alpha"); }));
    ASSERT_TRUE(guest.client.JoinRoom("alpha"));
    // Both sides are checked: the guest believes it is in the room, and the host, connected to a,
    // has seen somebody enter. That shows one shared room, not two of the same name.
    ASSERT_TRUE(Until([&] { return guest.client.InRoom() && !host.seen.entered.empty(); }));
    EXPECT_EQ(guest.client.CurrentRoom()->name, "alpha");
    EXPECT_EQ(guest.client.PlayerList().size(), 2u);
    // The move to the other process is invisible to the game: one connection, one join.
    EXPECT_EQ(std::count(guest.seen.log.begin(), guest.seen.log.end(), "master"), 1);
    EXPECT_EQ(std::count(guest.seen.log.begin(), guest.seen.log.end(), "joined"), 1);
    EXPECT_TRUE(guest.seen.disconnects.empty());

    // And the two play together on the hosting process.
    ASSERT_TRUE(guest.client.RaiseEvent(7, Value(int32_t{42}), ReceiverGroup::Others, true));
    ASSERT_TRUE(Until([&] { return !host.seen.events.empty(); }));
    EXPECT_EQ(host.seen.events[0].code, 7);
}

TEST_F(Cluster, QuickPlayFindsAnOpenRoomOnAnotherProcess) {
    ServerProcess& a = StartServer();
    ServerProcess& b = StartServer();
    TestClient& host = Connect(a);
    RoomOptions options;
    // Two seats, so the host and one quick player fill the room and the last part of the test can
    // expect a refusal.
    options.maxPlayers = 2;
    options.customRoomProperties = Properties{{"map", Value(int32_t{3})}};
    // Publishes "map" with the lobby listing. The quick play on b filters on that property, and b
    // does not hold the room itself.
    options.customRoomPropertiesForLobby = {"map"};
    ASSERT_TRUE(host.client.CreateRoom("open one", options));
    ASSERT_TRUE(Until([&] { return host.client.InRoom(); }));
    TestClient& watcher = InLobby(b);
    // Quick play on b can match just what b already knows, so the listing has to arrive first.
    ASSERT_TRUE(Until([&] { return Listed(watcher.seen, "open one"); }));

    // A second client does the joining, so the watcher stays in the lobby and can report the
    // player count below.
    TestClient& player = Connect(b);
    ASSERT_TRUE(player.client.JoinRandomRoom(Properties{{"map", Value(int32_t{3})}}, 2));
    ASSERT_TRUE(Until([&] { return player.client.InRoom(); }));
    EXPECT_EQ(player.client.CurrentRoom()->name, "open one");
    // Now full: the next one hears that no room matches, as from a single server.
    ASSERT_TRUE(Until([&] { return ListedPlayers(watcher.seen, "open one") == 2; }));
    TestClient& late = Connect(b);
    ASSERT_TRUE(late.client.JoinRandomRoom(Properties{{"map", Value(int32_t{3})}}, 2));
    ASSERT_TRUE(Until([&] { return late.seen.Saw("join random failed"); }));
}

// Both players connect to process a, yet their rooms must end up on different processes. The first
// room adds load to its host, so the second should go to the other one.
TEST_F(Cluster, QuickPlaySpreadsNewRoomsByLoad) {
    ServerProcess& a = StartServer();
    StartServer();
    std::vector<std::string> rooms;
    for (int i = 0; i < 2; ++i) {
        TestClient& c = Connect(a);
        // The game's quick play: a random room first, a new one when none matches.
        ASSERT_TRUE(c.client.JoinRandomRoom(Properties{{"mode", Value("nobody plays this")}}, 0));
        ASSERT_TRUE(Until([&] { return c.seen.Saw("join random failed"); }));
        ASSERT_TRUE(c.client.CreateRoom("", RoomOptions{}));
        ASSERT_TRUE(Until([&] { return c.client.InRoom(); }));
        rooms.push_back(c.client.CurrentRoom()->name);
        // Long enough for the new load to reach the registry.
        Run(kExpiryMs / 2);
    }
    // Generated names carry the hosting process's id: "room-eu-<process>-<n>".
    const auto process = [](const std::string& name) { return name.substr(0, name.rfind('-')); };
    EXPECT_NE(process(rooms[0]), process(rooms[1])) << rooms[0] << " " << rooms[1];
}

TEST_F(Cluster, TheSameNameClaimedOnTwoProcessesAtOnceIsTakenOnce) {
    ServerProcess& a = StartServer();
    ServerProcess& b = StartServer();
    for (int round = 0; round < 3; ++round) {
        TestClient& x = Connect(a);
        TestClient& y = Connect(b);
        // Clients of earlier rounds stay connected and in their rooms, so a reused name would
        // already be taken before the duel began.
        const std::string name = "duel-" + std::to_string(round);
        ASSERT_TRUE(x.client.CreateRoom(name, RoomOptions{}));
        ASSERT_TRUE(y.client.CreateRoom(name, RoomOptions{}));
        // Pushes both requests out back to back, before either client is serviced, so the two
        // claims reach their processes at nearly the same time.
        x.client.SendOutgoingCommands();
        y.client.SendOutgoingCommands();
        // Waits for both verdicts. Stopping at the first would leave the other client undecided,
        // and the comparison below could pass by accident.
        ASSERT_TRUE(Until([&] {
            return (x.client.InRoom() || x.seen.Saw("create failed")) &&
                   (y.client.InRoom() || y.seen.Saw("create failed"));
        }));
        // Exactly one is in: two winners would mean two rooms of one name, and two losers a name
        // nobody got.
        EXPECT_NE(x.client.InRoom(), y.client.InRoom()) << name;
        const Recorder& loser = x.client.InRoom() ? y.seen : x.seen;
        // One refusal and no more, so a retry between processes must not report the failure twice.
        ASSERT_EQ(loser.failures.size(), 1u);
        EXPECT_EQ(loser.failures[0], 32766);  // the room exists
    }
}

TEST_F(Cluster, AKilledProcessLeavesEveryLobbyWithinTheExpiry) {
    ServerProcess& a = StartServer();
    ServerProcess& b = StartServer();
    ServerProcess& c = StartServer();
    TestClient& host = Connect(c);
    ASSERT_TRUE(host.client.CreateRoom("doomed", RoomOptions{}));
    ASSERT_TRUE(Until([&] { return host.client.InRoom(); }));
    // Watches from both surviving processes, as each keeps its own view of the registry and has to
    // drop the room by itself.
    TestClient& onA = InLobby(a);
    TestClient& onB = InLobby(b);
    ASSERT_TRUE(Until([&] { return Listed(onA.seen, "doomed") && Listed(onB.seen, "doomed"); }));

    // Read before the kill, so the measured time includes the kill itself and errs on the long
    // side.
    const auto killed = std::chrono::steady_clock::now();
    // SIGKILL cannot be caught, so c gets no chance to withdraw its rooms. Their disappearance has
    // to come from the expiry.
    c.Kill(SIGKILL);
    // Waits up to 3000 ms, longer than the 1300 ms allowed below, so a removal that is merely late
    // fails there with its real duration instead of a bare timeout.
    ASSERT_TRUE(Until([&] { return !Listed(onA.seen, "doomed") && !Listed(onB.seen, "doomed"); },
                      3 * kExpiryMs));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - killed);
    // The extra 300 ms leaves room for the registry poll, the lobby interval and the client's own
    // servicing, on top of the 1000 ms expiry.
    EXPECT_LE(took.count(), kExpiryMs + 300);

    // No phantom join: the room is gone for a client that still asks for it.
    ASSERT_TRUE(onA.client.JoinRoom("doomed"));
    ASSERT_TRUE(Until([&] { return onA.seen.Saw("join failed"); }));
    EXPECT_EQ(onA.seen.failures.back(), 32758);  // no such room
}

TEST_F(Cluster, RedisStoppedAndStartedAgainDisturbsNoMatchAndTheLobbyComesBack) {
    ServerProcess& a = StartServer();
    ServerProcess& b = StartServer();
    TestClient& host = Connect(a);
    ASSERT_TRUE(host.client.CreateRoom("steady", RoomOptions{}));
    ASSERT_TRUE(Until([&] { return host.client.InRoom(); }));
    TestClient& lobby = InLobby(b);
    ASSERT_TRUE(Until([&] { return Listed(lobby.seen, "steady"); }));
    // The guest comes in through b but plays in a room hosted by a, so the outage is tried on a
    // match that crossed processes. The lobby client stays outside to watch the list.
    TestClient& guest = Connect(b);
    ASSERT_TRUE(guest.client.JoinRoom("steady"));
    ASSERT_TRUE(Until([&] { return guest.client.InRoom(); }));

    redis_.Stop();
    ASSERT_TRUE(Until([&] { return !lobby.client.RoomListAvailable(); }));
    // Listed goes by the last mention, so this holds once the client was told of a removal;
    // marking the list unavailable is not enough.
    EXPECT_FALSE(Listed(lobby.seen, "steady"));
    // The match plays on while the registry is away.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(host.client.RaiseEvent(1, Value(int32_t{i}), ReceiverGroup::Others, true));
        Run(50);
    }
    // Exactly five: with Redis still down, no event was lost or doubled.
    ASSERT_TRUE(Until([&] { return guest.seen.events.size() == 5; }));

    // The running servers know Redis by the address given at launch, so the list can come back
    // only if Redis returns there. The servers are not restarted.
    ASSERT_TRUE(redis_.Start());
    ASSERT_TRUE(
        Until([&] { return lobby.client.RoomListAvailable() && Listed(lobby.seen, "steady"); }));
    // This time the guest sends, so both directions of the match have been tried, one during the
    // outage and one after it.
    ASSERT_TRUE(guest.client.RaiseEvent(2, Value(int32_t{9}), ReceiverGroup::Others, true));
    ASSERT_TRUE(Until([&] { return !host.seen.events.empty(); }));
    EXPECT_TRUE(host.seen.disconnects.empty());
    EXPECT_TRUE(guest.seen.disconnects.empty());
    EXPECT_TRUE(host.client.InRoom());
    EXPECT_TRUE(guest.client.InRoom());
}

TEST_F(Cluster, ATicketReplayedAfterExpiryOrForAnotherRoomIsRefused) {
    ServerProcess& a = StartServer();
    ServerProcess& b = StartServer();
    // Both rooms live on process a. When the alpha ticket is tried on beta below, the room does
    // exist there, so a refusal must come from the ticket.
    for (const char* name : {"alpha", "beta"}) {
        TestClient& host = Connect(a);
        ASSERT_TRUE(host.client.CreateRoom(name, RoomOptions{}));
        ASSERT_TRUE(Until([&] { return host.client.InRoom(); }));
    }
    TestClient& lobby = InLobby(b);
    ASSERT_TRUE(Until([&] { return Listed(lobby.seen, "alpha") && Listed(lobby.seen, "beta"); }));

    // A genuine ticket for alpha, from process B.
    RawPeer front;
    // A raw peer shows the redirect message itself, where the full client would follow it to the
    // other process unseen.
    ASSERT_TRUE(front.Connect(static_cast<uint16_t>(b.port), ProtocolVersion()));
    ASSERT_TRUE(ServiceUntil([&] { front.Service(); }, [&] { return front.connected(); }));
    front.Send(Hello{"kravix", "eu"});
    // Sent without a token, as a first join would be. Since a hosts alpha, b answers with
    // RoomElsewhere, carrying a's port and a ticket.
    front.Send(JoinRoom{"alpha", {}, {}});
    ASSERT_TRUE(ServiceUntil([&] { front.Service(); },
                             [&] { return front.Last<RoomElsewhere>() != nullptr; }));
    // Copied, because the port, name and token are needed long after this exchange.
    const RoomElsewhere sent = *front.Last<RoomElsewhere>();
    EXPECT_EQ(sent.port, a.port);
    EXPECT_EQ(sent.name, "alpha");

    // Presents a token to process a on a fresh connection and tells whether it got in. The wait
    // ends on either answer; silence also returns false, but then the failed expectation shows it
    // was not a refusal.
    const auto tryTicket = [&](const std::string& room, const std::string& token) {
        RawPeer peer;
        EXPECT_TRUE(peer.Connect(static_cast<uint16_t>(a.port), ProtocolVersion()));
        EXPECT_TRUE(ServiceUntil([&] { peer.Service(); }, [&] { return peer.connected(); }));
        peer.Send(Hello{"kravix", "eu"});
        peer.Send(JoinRoom{room, {}, token});
        EXPECT_TRUE(ServiceUntil([&] { peer.Service(); },
                                 [&] {
                                     return peer.Last<Joined>() != nullptr ||
                                            peer.Last<OperationFailed>() != nullptr;
                                 }));
        return peer.Last<Joined>() != nullptr;
    };
    std::string forged = sent.token;
    // Changes one character, third from the end. An 'a' becomes 'b' and anything else becomes 'a',
    // so the forged token is sure to differ from the real one.
    forged[forged.size() - 3] = forged[forged.size() - 3] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(tryTicket("beta", sent.token)) << "another room";
    EXPECT_FALSE(tryTicket("alpha", forged)) << "forged";
    // Tried after the two refusals, which shows that they did not come from a ticket already out
    // of date. This must happen within kTokenMs of the ticket being issued.
    EXPECT_TRUE(tryTicket("alpha", sent.token)) << "genuine";
    // Sleeps 500 ms against a lifetime of 400 ms, so the ticket has run out however quick the
    // earlier tries were.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTokenMs + 100));
    EXPECT_FALSE(tryTicket("alpha", sent.token)) << "after expiry";
}

TEST_F(Cluster, JunkInTheRegistryIsIgnored) {
    ServerProcess& a = StartServer();
    ServerProcess& b = StartServer();
    TestClient& host = Connect(a);
    ASSERT_TRUE(host.client.CreateRoom("real", RoomOptions{}));
    ASSERT_TRUE(Until([&] { return host.client.InRoom(); }));
    // Redis is shared: what another program wrote there must not crash, list or redirect.
    redisContext* redis = redisConnect("127.0.0.1", static_cast<uint16_t>(redis_.port()));
    // redisConnect gives null when it cannot allocate the context; other failures leave a context
    // with `err` set, so both are checked.
    ASSERT_TRUE(redis && !redis->err);
    const std::string p = prefix_;
    // Adds three names to the process set, then gives each a bad or misleading entry: text that is
    // no address, port 5, and 99999, which is beyond 65535. The room "fake" hangs on junk2, whose
    // port is at least in range.
    for (const std::string& command : {"SADD " + p + ":processes:all junk1 junk2 junk3",
                                       "SET " + p + ":process:junk1 not|a|process",
                                       "SET " + p + ":process:junk2 127.0.0.1|5|eu|0|0|10",
                                       "SET " + p + ":process:junk3 127.0.0.1|99999|eu|x|0|0",
                                       "HSET " + p + ":rooms:junk2:eu fake \x01\x02garbage"}) {
        // redisCommand splits the text at spaces, so "fake" and the control bytes arrive as
        // separate arguments.
        auto* r = static_cast<redisReply*>(redisCommand(redis, command.c_str()));
        // A null reply means the connection itself failed. A reply that did arrive belongs to the
        // caller, hence the free below.
        ASSERT_NE(r, nullptr) << command;
        freeReplyObject(r);
    }
    redisFree(redis);
    TestClient& watcher = InLobby(b);
    ASSERT_TRUE(Until([&] { return Listed(watcher.seen, "real"); }));
    // 200 ms spans about ten registry polls of 20 ms, enough for the fake room to show up if it
    // were going to.
    Run(200);
    EXPECT_FALSE(Listed(watcher.seen, "fake"));
    // Asking by name skips the list, so this checks that the join is refused, not sent on to the
    // address under junk2.
    ASSERT_TRUE(watcher.client.JoinRoom("fake"));
    ASSERT_TRUE(Until([&] { return watcher.seen.Saw("join failed"); }));
    ASSERT_TRUE(watcher.client.JoinRoom("real"));
    ASSERT_TRUE(Until([&] { return watcher.client.InRoom(); }));
}

TEST_F(Cluster, HostsOfOneProcessShareOneLobby) {
    ServerProcess& both = StartServer({"--hosts", "2", "--max-ccu", "100"});
    // The second host announces its own port on a line of output, as `port` holds just one.
    const std::string line = both.ReadLine();
    const size_t at = line.find("host 2 listening on 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << line;
    ServerProcess second;
    // 30 is the length of the text searched for above, so atoi starts at the port's first digit.
    // `second` is not launched; it just carries the port to Connect.
    second.port = std::atoi(line.c_str() + at + 30);
    TestClient& host = Connect(second);
    ASSERT_TRUE(host.client.CreateRoom("twin", RoomOptions{}));
    ASSERT_TRUE(Until([&] { return host.client.InRoom(); }));
    // Connects to the first host while the room lives on the second, so the listing and the join
    // both cross between hosts.
    TestClient& guest = InLobby(both);
    ASSERT_TRUE(Until([&] { return Listed(guest.seen, "twin"); }));
    ASSERT_TRUE(guest.client.JoinRoom("twin"));
    ASSERT_TRUE(Until([&] { return guest.client.InRoom() && !host.seen.entered.empty(); }));
}

TEST_F(Cluster, OperatorsReadTheCountersOnTheMetricsEndpoint) {
    ServerProcess& a = StartServer({"--metrics", "127.0.0.1:0"});
    const std::string line = a.ReadLine();
    const size_t at = line.find("127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << line;
    const int port = std::atoi(line.c_str() + at + 10);
    TestClient& c = Connect(a);
    ASSERT_TRUE(c.client.CreateRoom("counted", RoomOptions{}));
    ASSERT_TRUE(Until([&] { return c.client.InRoom(); }));
    httplib::Client http("127.0.0.1", port);
    std::string body;
    ASSERT_TRUE(Until([&] {
        const auto res = http.Get("/metrics");
        // Kept outside the lambda so that a timeout can print the last page fetched. A failed
        // request empties it and the wait goes on.
        body = res && res->status == 200 ? res->body : "";
        // The line breaks on both sides match a whole line, so "kravix_rooms 12" does not pass for
        // 1.
        return body.find("\nkravix_rooms 1\n") != std::string::npos &&
               body.find("\nkravix_registry_up 1\n") != std::string::npos;
    })) << body;
    EXPECT_NE(body.find("\nkravix_players 1\n"), std::string::npos) << body;
    EXPECT_NE(body.find("kravix_disconnections_total{cause="), std::string::npos) << body;
    EXPECT_NE(body.find("kravix_refusals_total{cause=\"handoff_ticket\"} 0"), std::string::npos);

    redis_.Stop();
    // The endpoint must go on answering with Redis gone, and the gauge must fall from 1 to 0.
    EXPECT_TRUE(Until([&] {
        const auto res = http.Get("/metrics");
        return res && res->body.find("\nkravix_registry_up 0\n") != std::string::npos;
    }));
}

}  // namespace
}  // namespace kravix::net::test
