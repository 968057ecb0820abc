/*
 * Follows what a lobby member is told about rooms, from the list received on joining to the
 * changes after it. Hosts create and alter rooms while watchers record each update, and Latest
 * picks the newest word on a room out of those records. The tests cover what is listed and to
 * whom, that two servers in one process share no rooms, and that a long list is split. Since Pump
 * polls one server, the test with two hosts polls the second from inside its conditions.
 */
#include <gtest/gtest.h>

#include "tests/services/net/NetTestKit.h"

namespace kravix::net::test {
namespace {

// The newest listing of `name` across every update the recorder got, if any.
const RoomListing* Latest(const Recorder& r, const std::string& name) {
    // Updates are stored in order of arrival, so the scan runs to the end and a later match
    // replaces an earlier one. A removal is a listing too: a room that has gone gives an entry
    // with `removed` set, and null means the name was never listed. The pointer leads into the
    // recorder's own storage.
    const RoomListing* found = nullptr;
    for (const auto& update : r.roomLists)
        for (const RoomListing& l : update)
            if (l.name == name) found = &l;
    return found;
}

RoomOptions MatchRoom(uint8_t map, bool visible) {
    RoomOptions o;
    o.maxPlayers = 10;
    o.isVisible = visible;
    o.customRoomProperties = Properties{{"map", Value(map)},
                                        {"fg", Value(uint8_t{0})},
                                        {"vw", Value(uint8_t{2})},
                                        {"secret", Value(int32_t{5})}};
    // "secret" is a room property but is left out here, which lets the tests tell listed
    // properties from unlisted ones.
    o.customRoomPropertiesForLobby = {"map", "fg", "vw"};
    return o;
}

TEST(NetLobby, FullListOnJoiningThenOnlyChanges) {
    ServerConfig config = LoopbackConfig();
    // One server carries both regions, so the last client can sit in the lobby of the other one.
    config.regions = {"eu", "ru"};
    Server server(config);
    ASSERT_TRUE(server.Start());
    TestClient host(server.port()), guest(server.port()), watcher(server.port()),
        elsewhere(server.port(), "ru");
    // The Cyrillic name also checks that non-ASCII text survives the way into the room list and
    // back.
    ASSERT_TRUE(EnterRoom(server, host, "Комната игрока Вася", true, MatchRoom(1, true)));
    TestClient hider(server.port());
    ASSERT_TRUE(EnterRoom(server, hider, "hidden", true, MatchRoom(2, false)));
    const std::vector<TestClient*> all{&host, &guest, &watcher, &elsewhere, &hider};

    // The watchers join after both rooms exist, so their first update describes rooms already
    // there and not changes.
    for (TestClient* t : {&watcher, &elsewhere}) {
        ASSERT_TRUE(ConnectClient(server, *t));
        ASSERT_TRUE(t->client.JoinLobby());
    }
    // An empty list is still recorded as an update, which is why the client in the other region
    // can be waited for in the same way.
    ASSERT_TRUE(Pump(server, all, [&] {
        return !watcher.seen.roomLists.empty() && !elsewhere.seen.roomLists.empty();
    }));
    EXPECT_TRUE(watcher.client.InLobby());
    EXPECT_TRUE(watcher.seen.Saw("lobby"));
    // Another region's lobby is empty; this one lists the visible room only, with only the
    // listed properties.
    EXPECT_TRUE(elsewhere.seen.roomLists[0].empty());
    ASSERT_EQ(watcher.seen.roomLists[0].size(), 1u);
    // Copied, because the name is used to the end of the test while further updates are being
    // recorded.
    const RoomListing first = watcher.seen.roomLists[0][0];
    EXPECT_EQ(first.name, "Комната игрока Вася");
    EXPECT_FALSE(first.removed);
    EXPECT_TRUE(first.open);
    EXPECT_TRUE(first.visible);
    EXPECT_EQ(first.playerCount, 1);
    EXPECT_EQ(first.maxPlayers, 10);
    EXPECT_EQ(first.properties, (Properties{{"map", Value(uint8_t{1})},
                                            {"fg", Value(uint8_t{0})},
                                            {"vw", Value(uint8_t{2})}}));

    // A player comes in: the count changes.
    ASSERT_TRUE(EnterRoom(server, guest, first.name, false));
    // Latest can be dereferenced without a check here: the room was in the first list, so it has
    // at least one entry.
    ASSERT_TRUE(
        Pump(server, all, [&] { return Latest(watcher.seen, first.name)->playerCount == 2; }));

    // An unlisted property changes nothing in the lobby; a listed one does.
    const size_t updates = watcher.seen.roomLists.size();
    host.client.SetRoomProperties(Properties{{"secret", Value(int32_t{6})}});
    // Silence cannot be waited for with a condition, so the pump runs its full 150 ms and the
    // number of updates is compared afterwards.
    Pump(
        server, all, [] { return false; }, 150);
    EXPECT_EQ(watcher.seen.roomLists.size(), updates);
    host.client.SetRoomProperties(Properties{{"map", Value(uint8_t{3})}});
    ASSERT_TRUE(Pump(server, all, [&] {
        return Latest(watcher.seen, first.name)->properties.Find("map")->AsByte() == 3;
    }));

    // Closing shows as closed; the hidden room appears when shown; hiding removes.
    host.client.SetRoomOpen(false);
    ASSERT_TRUE(Pump(server, all, [&] { return !Latest(watcher.seen, first.name)->open; }));
    hider.client.SetRoomVisible(true);
    // The joining list left this room out, so the name has no entry at all until it becomes
    // visible.
    ASSERT_TRUE(Pump(server, all, [&] { return Latest(watcher.seen, "hidden") != nullptr; }));
    EXPECT_EQ(Latest(watcher.seen, "hidden")->properties.Find("map")->AsByte(), 2);
    hider.client.SetRoomVisible(false);
    // Hiding arrives as a listing marked removed, in the same form as a room that has ended.
    ASSERT_TRUE(Pump(server, all, [&] { return Latest(watcher.seen, "hidden")->removed; }));

    // The last player leaving removes the room from the list.
    host.client.LeaveRoom();
    guest.client.LeaveRoom();
    ASSERT_TRUE(Pump(server, all, [&] { return Latest(watcher.seen, first.name)->removed; }));
    // The single update is the empty list from joining: nothing done to the rooms of the first
    // region reached this one.
    EXPECT_TRUE(elsewhere.seen.roomLists.size() == 1);

    // Out of the lobby, no more updates.
    ASSERT_TRUE(watcher.client.LeaveLobby());
    // The count is taken after the client is out of the lobby, so an update sent before that
    // cannot spoil the comparison.
    ASSERT_TRUE(Pump(server, all, [&] { return !watcher.client.InLobby(); }));
    const size_t before = watcher.seen.roomLists.size();
    ASSERT_TRUE(EnterRoom(server, host, "later", true, MatchRoom(1, true)));
    Pump(
        server, all, [] { return false; }, 150);
    EXPECT_EQ(watcher.seen.roomLists.size(), before);
}

TEST(NetLobby, TwoHostsInOneProcessKeepTheirRoomsApart) {
    // Without a registry each host is a server of its own: nothing it keeps is process-wide.
    ServerConfig config = LoopbackConfig();
    config.regions = {"eu"};
    Server first(config);
    Server second(config);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    TestClient host(first.port()), other(second.port()), watcher(second.port());
    // Pump polls only the server it is given, so each condition below calls this first to keep the
    // second server moving. The returned value is not used.
    const auto both = [&] {
        second.Poll(0);
        return false;
    };
    ASSERT_TRUE(EnterRoom(first, host, "only here", true, MatchRoom(1, true)));
    ASSERT_TRUE(other.client.ConnectUsingSettings());
    ASSERT_TRUE(watcher.client.ConnectUsingSettings());
    const std::vector<TestClient*> all{&host, &other, &watcher};
    ASSERT_TRUE(Pump(first, all, [&] {
        both();
        return other.client.IsConnectedAndReady() && watcher.client.IsConnectedAndReady();
    }));
    ASSERT_TRUE(watcher.client.JoinLobby());
    ASSERT_TRUE(Pump(first, all, [&] {
        both();
        return !watcher.seen.roomLists.empty();
    }));
    // The list has arrived by now, so the missing name means that the first host's room is absent,
    // not that the answer is late.
    EXPECT_EQ(Latest(watcher.seen, "only here"), nullptr);
    // A true result means the request was sent. The refusal comes later through the listener.
    ASSERT_TRUE(other.client.JoinRoom("only here"));
    ASSERT_TRUE(Pump(first, all, [&] {
        both();
        return other.seen.Saw("join failed");
    }));
    // The same name is free on the second host, and generated names start afresh on each.
    ASSERT_TRUE(other.client.CreateRoom("only here", MatchRoom(1, true)));
    ASSERT_TRUE(Pump(first, all, [&] {
        both();
        return other.client.InRoom();
    }));
    EXPECT_EQ(first.stats().rooms.load(), 1);
    EXPECT_EQ(second.stats().rooms.load(), 1);
    EXPECT_EQ(first.PlayersOnline("eu"), 1);
    // Two on the second host: one player inside a room and one in the lobby, so being in a room is
    // not needed to be counted.
    EXPECT_EQ(second.PlayersOnline("eu"), 2);
}

TEST(NetLobby, ManyRoomsArriveInSeveralUpdates) {
    Server server(LoopbackConfig());
    ASSERT_TRUE(server.Start());
    std::vector<std::unique_ptr<TestClient>> hosts;
    std::vector<TestClient*> all;
    // Five rooms more than one update may carry, so the list needs a second update for the
    // remainder.
    const int rooms = kMaxRoomsPerList + 5;
    for (int i = 0; i < rooms; ++i) {
        // Every host is kept for the whole test, since a room disappears when its last player
        // leaves.
        hosts.push_back(std::make_unique<TestClient>(server.port()));
        all.push_back(hosts.back().get());
        ASSERT_TRUE(EnterRoom(server, *hosts.back(), "room " + std::to_string(i), true));
    }
    TestClient watcher(server.port());
    all.push_back(&watcher);
    ASSERT_TRUE(ConnectClient(server, watcher));
    // Past one lobby interval nothing is left for the lobby to hear.
    Pump(
        server, all, [] { return false; }, 2 * server.config().lobbyIntervalMs);
    watcher.client.JoinLobby();
    size_t seen = 0;
    ASSERT_TRUE(Pump(server, all, [&] {
        // Each turn counts again from zero over all recorded updates, otherwise the same rooms
        // would be added on every turn.
        seen = 0;
        for (const auto& u : watcher.seen.roomLists)
            seen += u.size();
        return seen >= static_cast<size_t>(rooms);
    }));
    EXPECT_EQ(watcher.seen.roomLists.size(), 2u);
    // The wait accepts more rooms than expected, so this equality is what shows that none was sent
    // twice.
    EXPECT_EQ(seen, static_cast<size_t>(rooms));
}

}  // namespace
}  // namespace kravix::net::test
