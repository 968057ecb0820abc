/*
 * Checks how rooms behave between a running server and up to five clients: numbering, refusals,
 * random joins, property changes, the choice of master and the end of a room. Each test starts its
 * own server, so room names and actor numbers never carry over from one test to the next. A call
 * on a client only starts an operation, and the server's answer turns up while Pump runs the
 * server and the given clients until a condition holds. The checks then read the client's own
 * state or its seen recorder, which keeps the notifications in the order they came.
 */
#include <gtest/gtest.h>

#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

// Keeps the order of PlayerList and does not sort, so comparing the result with {1, 2, 3} checks
// the order of the list as well as its members.
std::vector<int32_t> Actors(const Client& c) {
    std::vector<int32_t> out;
    for (const Player& p : c.PlayerList())
        out.push_back(p.actorNumber);
    return out;
}

// Serves both as a room's properties and as the filter of a random join, so keys and value types
// agree on the two sides. fg and vw are fixed, which leaves map as the one property that can make
// a filter miss.
Properties QuickPlay(uint8_t map) {
    return Properties{{"map", Value(map)}, {"fg", Value(uint8_t{1})}, {"vw", Value(uint8_t{0})}};
}

// Lists for the lobby exactly the keys that QuickPlay sets. A key added to the room afterwards is
// not listed unless the test adds it here too.
RoomOptions QuickRoom(uint8_t map, uint8_t maxPlayers) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.customRoomProperties = QuickPlay(map);
    o.customRoomPropertiesForLobby = {"map", "fg", "vw"};
    return o;
}

// Numbers follow the order of entry: a, b and c get 1, 2 and 3. When b leaves, 2 stays unused and
// d gets 4, so the room ends up with 1, 3 and 4.
TEST(NetRooms, ActorNumbersCountUpAndAreNeverReused) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port()), c(server.port()), d(server.port());
    const std::vector<TestClient*> all{&a, &b, &c, &d};
    RoomOptions options = QuickRoom(1, 3);
    // Set on the room but left out of the lobby list: further down a member reads it, while the
    // list still holds just the three quick play keys.
    options.customRoomProperties.Set("extra", Value("x"));
    ASSERT_TRUE(EnterRoom(server, a, "arena", true, options));
    ASSERT_TRUE(EnterRoom(server, b, "arena", false));
    ASSERT_TRUE(EnterRoom(server, c, "arena", false));
    // The calls that brought b and c in were not given a, so a needs this round to hear of them
    // before its list and its recorder are read.
    ASSERT_TRUE(Pump(server, all, [&] { return a.client.PlayerList().size() == 3; }));

    EXPECT_EQ(a.client.LocalActorNumber(), 1);
    EXPECT_EQ(b.client.LocalActorNumber(), 2);
    EXPECT_EQ(c.client.LocalActorNumber(), 3);
    EXPECT_EQ(Actors(c.client), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(c.client.LocalPlayer()->isLocal);
    EXPECT_FALSE(c.client.FindPlayer(1)->isLocal);
    // Two and not three, because a is not told of its own entry. This has to be an ASSERT, since
    // the next line reads the second element.
    ASSERT_EQ(a.seen.entered.size(), 2u);
    EXPECT_EQ(a.seen.entered[1].actorNumber, 3);

    const RoomState* room = c.client.CurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->name, "arena");
    EXPECT_EQ(room->playerCount, 3);
    EXPECT_EQ(room->maxPlayers, 3);
    EXPECT_TRUE(room->isOpen);
    EXPECT_TRUE(room->isVisible);
    EXPECT_EQ(room->customProperties.Find("extra")->AsString(), "x");
    EXPECT_EQ(room->propertiesListedInLobby, (std::vector<std::string>{"map", "fg", "vw"}));

    // Full now; after a leave the next player gets a new number.
    ASSERT_TRUE(ConnectClient(server, d));
    d.client.JoinRoom("arena");
    // The room holds three of three, so d is refused. The refusal leaves d connected and ready,
    // which lets the same client try again below without a new connection.
    ASSERT_TRUE(Pump(server, all, [&] { return d.seen.Saw("join failed"); }));
    EXPECT_EQ(d.seen.failures.back(), 32765);
    EXPECT_TRUE(d.client.IsConnectedAndReady());
    b.client.LeaveRoom();
    // Once a has seen b go, the server has handled the leave and a place is free. Without this
    // wait d might ask while the room still counts as full.
    ASSERT_TRUE(Pump(server, all, [&] { return a.client.PlayerList().size() == 2; }));
    ASSERT_TRUE(EnterRoom(server, d, "arena", false));
    EXPECT_EQ(d.client.LocalActorNumber(), 4);
    ASSERT_TRUE(Pump(server, all, [&] { return c.client.PlayerList().size() == 3; }));
    EXPECT_EQ(Actors(c.client), (std::vector<int32_t>{1, 3, 4}));
}

// An attempt returns true when the request is under way, and the refusal comes later as a
// notification with a code. The cases share one client, so they also show that a failure leaves it
// fit for the next operation.
TEST(NetRooms, EachFailureIsReportedWithItsCode) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient host(server.port()), other(server.port());
    const std::vector<TestClient*> all{&host, &other};
    ASSERT_TRUE(EnterRoom(server, host, "taken", true, QuickRoom(1, 10)));
    ASSERT_TRUE(ConnectClient(server, other));

    struct Case {
        const char* what;
        std::function<bool()> attempt;
        const char* notification;
        int32_t code;
    };
    // The room "taken" has map 1 and size 10. The two random joins each miss it for one reason:
    // the first asks for map 7 with the right size, the second for size 6 with the right map.
    const std::vector<Case> cases = {
        {"join a missing room", [&] { return other.client.JoinRoom("nowhere"); }, "join failed",
         32758},
        {"create a taken name", [&] { return other.client.CreateRoom("taken", {}); },
         "create failed", 32766},
        {"join random with no match", [&] { return other.client.JoinRandomRoom(QuickPlay(7), 10); },
         "join random failed", 32760},
        {"join random with another size",
         [&] { return other.client.JoinRandomRoom(QuickPlay(1), 6); }, "join random failed", 32760},
    };
    for (const Case& c : cases) {
        // The last two cases wait for the same notification. Without the clearing, the fourth
        // would find the third's entry and pass before its own answer came. The failures are not
        // cleared, so the code is read from the back.
        other.seen.log.clear();
        ASSERT_TRUE(c.attempt()) << c.what;
        EXPECT_FALSE(other.client.IsConnectedAndReady()) << c.what;  // the operation is under way
        ASSERT_TRUE(Pump(server, all, [&] { return other.seen.Saw(c.notification); })) << c.what;
        EXPECT_EQ(other.seen.failures.back(), c.code) << c.what;
        EXPECT_FALSE(other.client.InRoom()) << c.what;
        EXPECT_TRUE(other.client.IsConnectedAndReady()) << c.what;
    }

    // A closed room refuses by name and is skipped by random joins.
    host.client.SetRoomOpen(false);
    ASSERT_TRUE(Pump(server, all, [&] { return !host.client.CurrentRoom()->isOpen; }));
    other.client.JoinRoom("taken");
    // The last case of the table left 32760 at the back, so 32764 can come only from this join and
    // the log needs no clearing first.
    ASSERT_TRUE(Pump(server, all, [&] { return other.seen.failures.back() == 32764; }));
    other.seen.log.clear();
    other.client.JoinRandomRoom(QuickPlay(1), 10);
    // Map 1 and size 10 would match the room if it were open, so this failure is due to its being
    // closed.
    ASSERT_TRUE(Pump(server, all, [&] { return other.seen.Saw("join random failed"); }));
    // One room operation at a time.
    ASSERT_TRUE(other.client.CreateRoom("", {}));
    // No Pump runs after the first CreateRoom, so that operation is still waiting for its answer
    // when these two calls are turned down.
    EXPECT_FALSE(other.client.CreateRoom("", {}));
    EXPECT_FALSE(other.client.JoinRoom("taken"));
}

// The rooms of a and c are alike, so d's filter fits both and must lead to a's, the older one. The
// room of b differs only in its size of 4, which e asks for, so e must pass over a's room although
// it is older.
TEST(NetRooms, RandomJoinFillsTheOldestMatchingRoom) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port()), c(server.port()), d(server.port()),
        e(server.port());
    const std::vector<TestClient*> all{&a, &b, &c, &d, &e};
    // Service-made names for rooms created without one, all different.
    ASSERT_TRUE(EnterRoom(server, a, "", true, QuickRoom(1, 10)));
    ASSERT_TRUE(EnterRoom(server, b, "", true, QuickRoom(1, 4)));
    ASSERT_TRUE(EnterRoom(server, c, "", true, QuickRoom(1, 10)));
    const std::string first = a.client.CurrentRoom()->name;
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, b.client.CurrentRoom()->name);
    EXPECT_NE(first, c.client.CurrentRoom()->name);

    ASSERT_TRUE(ConnectClient(server, d));
    ASSERT_TRUE(d.client.JoinRandomRoom(QuickPlay(1), 10));
    ASSERT_TRUE(Pump(server, all, [&] { return d.client.InRoom(); }));
    EXPECT_EQ(d.client.CurrentRoom()->name, first);
    ASSERT_TRUE(ConnectClient(server, e));
    ASSERT_TRUE(e.client.JoinRandomRoom(QuickPlay(1), 4));
    ASSERT_TRUE(Pump(server, all, [&] { return e.client.InRoom(); }));
    EXPECT_EQ(e.client.CurrentRoom()->name, b.client.CurrentRoom()->name);
}

// A change touches only the keys it names: a new value replaces the old one, an empty Value
// removes the key, and the other keys stay. Whoever makes the change is notified like the other
// members.
TEST(NetRooms, PropertiesMergeAndEveryoneHears) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port());
    const std::vector<TestClient*> all{&a, &b};
    ASSERT_TRUE(EnterRoom(server, a, "props", true, QuickRoom(1, 10)));
    // Set before joining: they come along.
    b.client.SetLocalPlayerProperties(Properties{{"team", Value(int32_t{0})}});
    ASSERT_TRUE(EnterRoom(server, b, "props", false));
    ASSERT_TRUE(Pump(server, all, [&] { return a.seen.entered.size() == 1; }));
    // The properties come with the notification of the entry itself, so a needs no separate change
    // to learn them.
    EXPECT_EQ(a.seen.entered[0].customProperties.Find("team")->AsInt(), 0);

    ASSERT_TRUE(b.client.SetLocalPlayerProperties(Properties{{"team", Value(int32_t{5})}}));
    ASSERT_TRUE(Pump(server, all, [&] {
        return a.seen.playerChanges.size() == 1 && b.seen.playerChanges.size() == 1;
    }));
    EXPECT_EQ(a.seen.playerChanges[0].first.actorNumber, 2);
    // The notification carries just the changed keys, while the player's own properties, checked
    // below, hold the merged result.
    EXPECT_EQ(a.seen.playerChanges[0].second, (Properties{{"team", Value(int32_t{5})}}));
    EXPECT_TRUE(b.seen.playerChanges[0].first.isLocal);
    EXPECT_EQ(a.client.FindPlayer(2)->customProperties.Find("team")->AsInt(), 5);
    EXPECT_EQ(b.client.LocalPlayer()->customProperties.Find("team")->AsInt(), 5);

    // One change that does both things: score is added and fg, given an empty Value, is removed.
    // map is not named and must still be 1 afterwards.
    ASSERT_TRUE(
        a.client.SetRoomProperties(Properties{{"score", Value(int32_t{3})}, {"fg", Value()}}));
    ASSERT_TRUE(Pump(server, all, [&] {
        return a.seen.roomChanges.size() == 1 && b.seen.roomChanges.size() == 1;
    }));
    for (TestClient* t : all) {
        const Properties& p = t->client.CurrentRoom()->customProperties;
        EXPECT_EQ(p.Find("score")->AsInt(), 3);
        EXPECT_FALSE(p.Contains("fg"));
        EXPECT_EQ(p.Find("map")->AsByte(), 1);
    }

    // Too big to keep: refused, nothing changes anywhere.
    Properties huge;
    for (int i = 0; i < 8; ++i)
        huge.Set("k" + std::to_string(i), Value(std::string(1000, 'x')));
    // Eight values of 1000 characters come to more than 8000 bytes with their keys. The call still
    // returns true, so the refusal shows only in the change that never comes.
    ASSERT_TRUE(a.client.SetRoomProperties(huge));
    // The condition never holds, so Pump uses up its whole time and its result is ignored. That
    // gives a change passed on by mistake time to arrive before the checks.
    Pump(
        server, all, [] { return false; }, 150);
    EXPECT_EQ(a.seen.roomChanges.size(), 1u);
    EXPECT_FALSE(b.client.CurrentRoom()->customProperties.Contains("k0"));
}

// The role moves from 1 to 2 when a leaves, and to 4 when b disconnects and c, back under a new
// number, is the only one left.
TEST(NetRooms, MasterIsTheLowestPresentActor) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port()), c(server.port());
    const std::vector<TestClient*> all{&a, &b, &c};
    ASSERT_TRUE(EnterRoom(server, a, "m", true));
    ASSERT_TRUE(EnterRoom(server, b, "m", false));
    ASSERT_TRUE(EnterRoom(server, c, "m", false));
    EXPECT_TRUE(a.client.IsMasterClient());
    EXPECT_FALSE(b.client.IsMasterClient());
    EXPECT_EQ(c.client.MasterClient()->actorNumber, 1);

    a.client.LeaveRoom(true);
    // Read before any Pump: the client counts itself out of the room at once, and the "left room"
    // notification follows later.
    EXPECT_FALSE(a.client.InRoom());
    ASSERT_TRUE(Pump(server, all, [&] {
        return b.seen.Saw("master switched") && c.seen.Saw("master switched") &&
               a.seen.Saw("left room");
    }));
    EXPECT_TRUE(b.client.IsMasterClient());
    EXPECT_EQ(c.seen.masters.back().actorNumber, 2);
    EXPECT_EQ(c.seen.left.back().actorNumber, 1);
    // Left, then master switched, in that order.
    EXPECT_LT(std::find(c.seen.log.begin(), c.seen.log.end(), "player left"),
              std::find(c.seen.log.begin(), c.seen.log.end(), "master switched"));
    // Back with the service after leaving.
    EXPECT_EQ(a.seen.log.back(), "master");
    EXPECT_TRUE(a.client.IsConnectedAndReady());

    // A non-master leaving changes no master.
    c.client.LeaveRoom();
    // The first of the two is a and the second is c. The list of masters keeps its single entry
    // from a's leaving, since b stays the lowest.
    ASSERT_TRUE(Pump(server, all, [&] { return b.seen.left.size() == 2; }));
    EXPECT_EQ(b.seen.masters.size(), 1u);
    // A disconnect is a leave too.
    ASSERT_TRUE(EnterRoom(server, c, "m", false));
    // c was 3 before it left. Coming back to the same room counts as a new entry, so it gets the
    // next number.
    EXPECT_EQ(c.client.LocalActorNumber(), 4);
    b.client.Disconnect();
    ASSERT_TRUE(Pump(server, all, [&] { return c.client.IsMasterClient(); }));
}

// The room ends with its last member, and nothing of it is kept: a join by name fails with the
// code of a room that never was, and a new room of that name numbers its players from 1 again.
TEST(NetRooms, AnEmptyRoomIsGone) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port()), b(server.port());
    const std::vector<TestClient*> all{&a, &b};
    ASSERT_TRUE(EnterRoom(server, a, "brief", true));
    EXPECT_EQ(server.stats().rooms.load(), 1);
    a.client.LeaveRoom();
    ASSERT_TRUE(Pump(server, all, [&] { return a.seen.Saw("left room"); }));
    // Checked with no further Pump, so the room must already be off the count when the leaver
    // hears that it has left.
    EXPECT_EQ(server.stats().rooms.load(), 0);
    ASSERT_TRUE(ConnectClient(server, b));
    b.client.JoinRoom("brief");
    ASSERT_TRUE(Pump(server, all, [&] { return b.seen.Saw("join failed"); }));
    EXPECT_EQ(b.seen.failures.back(), 32758);
    // The name is free again.
    ASSERT_TRUE(EnterRoom(server, b, "brief", true));
    EXPECT_EQ(b.client.LocalActorNumber(), 1);
}

// The calls are refused by their return value alone, with no Pump to wait for an answer. Before
// connecting, everything tried here fails; once connected but outside a room, what needs a room
// still does.
TEST(NetRooms, OperationsNeedTheRightState) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    TestClient a(server.port());
    EXPECT_FALSE(a.client.JoinLobby());
    EXPECT_FALSE(a.client.CreateRoom("x", {}));
    EXPECT_FALSE(a.client.Rpc(1, "RPC_End", RpcTarget::AllViaServer, {}));
    // Instantiate returns an object number rather than a bool, and 0 stands for failure.
    EXPECT_EQ(a.client.Instantiate("Controller", {}, {}, 0, {}), 0);
    ASSERT_TRUE(ConnectClient(server, a));
    EXPECT_FALSE(a.client.LeaveRoom());
    EXPECT_FALSE(a.client.SetRoomProperties(Properties{{"a", Value(true)}}));
    // A name the wire cannot carry is refused before sending.
    EXPECT_FALSE(a.client.JoinRoom(std::string(kMaxRoomNameBytes + 1, 'n')));
    // The refused name started no operation, or the client would be busy and not ready here.
    EXPECT_TRUE(a.client.IsConnectedAndReady());
    a.client.SetAutomaticallySyncScene(false);
    EXPECT_FALSE(a.client.AutomaticallySyncScene());
}

}  // namespace
}  // namespace kravix::net::test
