// Room entry with real clients on a real server: quick play, rooms by name, slots taken at the
// same moment, every soldier on every client, leavers and lost connections.
#include <chrono>
#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/match/maps/Map.h"
#include "game/match/room/MultiplayerConnecter.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/MultiplayerRoomData.h"
#include "game/match/room/SlotChoice.h"
#include "game/match/scenes/SessionManager.h"
#include "game/scenes/GameScenes.h"
#include "tests/integration/RoomHarness.h"

namespace kravix::test {
namespace {

// The helpers read each player's state directly, because all of them live in this one process.
// Waits return false on a timeout instead of failing the test, so the tests wrap the ones they
// depend on in ASSERT_TRUE.
class RoomEntryTest : public RoomHarness {
  protected:
    static bool InRoom(Player& p) { return p.client().InRoom(); }
    static bool Registered(Player& p, size_t n) { return p.room().all_players.size() == n; }
    std::string RoomOf(Player& p) {
        // Outside a room there is no current room and the name comes back empty. Two players who
        // are both outside would therefore compare as equal, so a test waits for InRoom before it
        // compares names.
        const net::RoomState* r = p.client().CurrentRoom();
        return r ? r->name : std::string();
    }
    // `n` players in the room `name` of `size`: the first creates it, the others then join in
    // the same frame; empty when they did not all get their soldiers registered everywhere.
    std::vector<Player*> FillRoom(const std::string& name, uint8_t size, int n) {
        std::vector<Player*> ps;
        for (int i = 0; i < n; ++i)
            ps.push_back(&AddPlayer());
        // A failure here or below returns an empty list, so callers must check the size before
        // they index into it.
        if (!Connect(ps)) return {};
        Choose(name, true, size, 0);
        Enter(*ps[0]);
        // The creator has to be inside before the others try, since they join by name and the room
        // must exist by then. Choose also overwrites one record shared by all players, so the
        // switch from create to join waits for this too.
        if (!RunUntil([&] { return InRoom(*ps[0]); })) return {};
        Choose(name, false, size, 0);
        for (size_t i = 1; i < ps.size(); ++i)
            Enter(*ps[i]);
        if (!AllRegistered(ps, ps.size(), 30.0)) return {};
        return ps;
    }
    // Waits until each player's registry holds `n` soldiers.
    bool AllRegistered(const std::vector<Player*>& ps, size_t n, double seconds = 15.0) {
        // The count must match exactly, so the same wait serves a room that fills up and one that
        // shrinks. With n = 3 after a leaver, a registry still holding four soldiers keeps it
        // waiting.
        return RunUntil(
            [&] {
                for (Player* p : ps)
                    if (!Registered(*p, n)) return false;
                return true;
            },
            seconds);
    }
};

TEST_F(RoomEntryTest, QuickPlayJoinsAMatchingRoomOrCreatesOne) {
    Player& a = AddPlayer();
    Player& b = AddPlayer();
    Player& c = AddPlayer();
    ASSERT_TRUE(Connect({&a, &b, &c}));
    // An empty name without the create flag asks for quick play.
    Choose("", false, 4, 0);
    Enter(a);
    ASSERT_TRUE(RunUntil([&] { return InRoom(a) && Registered(a, 1); }));
    const net::RoomState* room = a.client().CurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->name.empty()) << "the service names a quick-play room";
    EXPECT_EQ(room->customProperties.Find("fg")->AsByte(), 1);
    EXPECT_EQ(room->customProperties.Find("vw")->AsByte(), 0);
    EXPECT_EQ(room->maxPlayers, 4);

    Enter(b);
    ASSERT_TRUE(RunUntil([&] { return InRoom(b); }));
    EXPECT_EQ(RoomOf(b), RoomOf(a)) << "the same map and size join the open room";

    // Only the map code changes, from 0 to 1. The first room still has two of its four places
    // free, so a separate room for the third player can only come from the map.
    Choose("", false, 4, 1);
    Enter(c);
    ASSERT_TRUE(RunUntil([&] { return InRoom(c); }));
    EXPECT_NE(RoomOf(c), RoomOf(a)) << "another map makes a room of its own";
    EXPECT_TRUE(AllRegistered({&a, &b}, 2));
}

TEST_F(RoomEntryTest, ARoomIsCreatedAndJoinedByNameButNotWhenFullOrClosed) {
    Player& host = AddPlayer();
    Player& guest = AddPlayer();
    Player& late = AddPlayer();
    Player& host2 = AddPlayer();
    Player& shut = AddPlayer();
    ASSERT_TRUE(Connect({&host, &guest, &late, &host2, &shut}));
    // A size of two lets the host and one guest fill the room.
    Choose("alpha", true, 2, 2);
    Enter(host);
    ASSERT_TRUE(RunUntil([&] { return InRoom(host); }));
    const net::RoomState* room = host.client().CurrentRoom();
    EXPECT_EQ(room->name, "alpha");
    EXPECT_EQ(room->customProperties.Find("map")->AsByte(), 2);
    EXPECT_EQ(room->customProperties.Find("fg")->AsByte(), 0);
    EXPECT_EQ(room->propertiesListedInLobby, (std::vector<std::string>{"map", "fg", "vw"}));
    EXPECT_EQ(host.room().mGame->resTime, 30) << "map 2 is a plant-the-bomb map";

    Choose("alpha", false, 2, 2);
    Enter(guest);
    ASSERT_TRUE(RunUntil([&] { return InRoom(guest); }));
    // Both soldiers are registered before the third player tries, so his refusal comes from a full
    // room and not from the timing of the guest's entry.
    ASSERT_TRUE(AllRegistered({&host, &guest}, 2));

    Enter(late);
    ASSERT_TRUE(RunUntil([&] { return Shown(late.entry.errorBox.get()); }))
        << "a full room shows the error panel";
    EXPECT_FALSE(InRoom(late));

    Choose("beta", true, 4, 0);
    Enter(host2);
    ASSERT_TRUE(RunUntil([&] { return InRoom(host2); }));
    // The room holds one player out of four, so the refusal below is due to the closed flag and
    // not to a lack of places. The short run gives the change time to reach the server; without it
    // the join could arrive first and succeed.
    host2.client().SetRoomOpen(false);
    RunFor(0.2);
    Choose("beta", false, 4, 0);
    Enter(shut);
    ASSERT_TRUE(RunUntil([&] { return Shown(shut.entry.errorBox.get()); }))
        << "a closed room shows the error panel";
    EXPECT_FALSE(InRoom(shut));
    // The refusals must stay with the players who were turned away and not raise the panel for a
    // host already in his room.
    EXPECT_FALSE(Shown(host.entry.errorBox.get()));
}

TEST_F(RoomEntryTest, TenPlayersEnteringAtOnceTakeTenSlotsFivePerTeam) {
    // The other nine join in the same frame: each sees the others before their slots arrive.
    const std::vector<Player*> ps = FillRoom("ten", 10, 10);
    ASSERT_EQ(ps.size(), 10u);

    // A set drops duplicates, so ten entries at the end prove ten different slots.
    std::set<int32_t> slots;
    int team2 = 0;
    // Team by actor number, taken from each player's own slot. The second loop compares it with
    // what every client worked out for every soldier, ten clients times ten entries, so one client
    // that disagrees is caught.
    std::map<int32_t, bool> teamOf;
    for (Player* p : ps) {
        const std::optional<int32_t> slot = p->entry.connecter->slot();
        ASSERT_TRUE(slot);
        slots.insert(*slot);
        teamOf[p->actor()] = IsGrimholdeSlot(*slot, 10);
        team2 += IsGrimholdeSlot(*slot, 10);
        EXPECT_EQ(p->entry.game->playerNumber, *slot);
    }
    EXPECT_EQ(slots.size(), 10u) << "no two players share a slot";
    EXPECT_EQ(team2, 5);

    // Every client holds every soldier, each in his team, with the counts and the rows.
    for (Player* p : ps) {
        // The registry already counts ten entries, so ten distinct ids mean that no soldier is
        // registered twice in place of another.
        std::set<int32_t> ids;
        for (const auto& entry : p->room().all_players) {
            ids.insert(entry->netID);
            EXPECT_EQ(entry->isGrimholde, teamOf[entry->netID]) << "player " << entry->netID;
            ASSERT_TRUE(entry->states);
            EXPECT_EQ(entry->states->NetID, entry->netID);
            // Exactly the entry carrying the client's own actor number may be local; the nine
            // others must be remote.
            EXPECT_EQ(entry->states->isLocal, entry->netID == p->actor());
            EXPECT_TRUE(entry->infoTab) << "a scoreboard row in the waiting room";
        }
        EXPECT_EQ(ids.size(), 10u);
        ASSERT_TRUE(p->room().localPlayer);
        EXPECT_EQ(p->room().localPlayer->netID, p->actor());
        EXPECT_EQ(p->entry.game->team1Count, 5);
        EXPECT_EQ(p->entry.game->team2Count, 5);
        EXPECT_EQ(p->entry.game->team1Rows->childCount(), 5);
        EXPECT_EQ(p->entry.game->team2Rows->childCount(), 5);
    }
    // The full room starts on every client, from the master's call.
    EXPECT_TRUE(RunUntil([&] {
        for (Player* p : ps)
            if (p->entry.game->inLobby) return false;
        return true;
    }));
    EXPECT_FALSE(ps[0]->client().CurrentRoom()->isOpen) << "the master closes the full room";
}

TEST_F(RoomEntryTest, ALeaverIsRemovedEverywhereAndTheCountsFollow) {
    // Four players in a room for six leave it short of full, so it stays in the waiting room while
    // the counts are checked. Each team has three places, which is where the "/3" in the texts
    // comes from.
    const std::vector<Player*> ps = FillRoom("four", 6, 4);
    ASSERT_EQ(ps.size(), 4u);
    // The leaver's number, slot and team are read before he goes, because leaving resets his
    // registry.
    const int32_t leaver = ps[2]->actor();
    const bool leaverTeam2 = IsGrimholdeSlot(*ps[2]->entry.connecter->slot(), 6);
    // The count on the first player serves as the reference for all who stay. If it is 2, each of
    // them must reach 1 and show "1/3".
    const int before = leaverTeam2 ? ps[0]->entry.game->team2Count : ps[0]->entry.game->team1Count;
    EXPECT_EQ(ps[0]->entry.connecter->team1Count->text(),
              std::to_string(ps[0]->entry.game->team1Count) + "/3");
    ps[2]->entry.connecter->ExitRoom();
    const std::vector<Player*> stay = {ps[0], ps[1], ps[3]};
    ASSERT_TRUE(AllRegistered(stay, 3));
    for (Player* p : stay) {
        EXPECT_EQ(p->room().GetPlayer(leaver), nullptr);
        EXPECT_EQ(p->net->FindSoldier(leaver), nullptr);
        const int now = leaverTeam2 ? p->entry.game->team2Count : p->entry.game->team1Count;
        EXPECT_EQ(now, before - 1);
        // Both teams' rows are added up, so a row left behind for the leaver gives four and fails.
        EXPECT_EQ(p->entry.game->team1Rows->childCount() + p->entry.game->team2Rows->childCount(),
                  3);
        const Text* shown =
            (leaverTeam2 ? p->entry.connecter->team2Count : p->entry.connecter->team1Count).get();
        EXPECT_EQ(shown->text(), std::to_string(now) + "/3") << "the team text refreshed";
    }
    EXPECT_TRUE(ps[2]->room().all_players.empty()) << "the leaver's registry is reset";
}

TEST_F(RoomEntryTest, ALostConnectionWhileWaitingShowsTheErrorPanel) {
    const std::vector<Player*> ps = FillRoom("wait", 4, 2);
    ASSERT_EQ(ps.size(), 2u);
    Player& a = *ps[0];
    Player& b = *ps[1];
    EXPECT_FALSE(Shown(b.entry.errorBox.get()));
    EXPECT_FALSE(Shown(b.entry.connecter->findPanel.get())) << "the local soldier hides it";
    int disconnects = 0;
    auto* l = GameObject::Create("listener")->AddComponent<GameEventListener>();
    // The listener stays disabled until its event and response are both set, so that enabling it
    // finds them in place.
    l->SetEnabled(false);
    l->gameEvent = b.entry.connecter->onDisconnect;
    l->response.AddListener([&] { ++disconnects; });
    l->SetEnabled(true);
    // The client drops the connection itself, without going through ExitRoom, so the room entry
    // has to notice the loss by its own means.
    b.client().Disconnect();
    ASSERT_TRUE(RunUntil([&] { return Shown(b.entry.errorBox.get()); }));
    // One lost connection must raise the event once, not once for each step of the shutdown.
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(AllRegistered({&a}, 1)) << "the others lose him";
}

TEST_F(RoomEntryTest, GoingToTheBackgroundLeavesTheRoomAtOnce) {
    const std::vector<Player*> ps = FillRoom("pause", 4, 2);
    ASSERT_EQ(ps.size(), 2u);
    Player& a = *ps[0];
    Player& b = *ps[1];
    // The window is minimised: the engine's input hears it at the next frame. Both players live
    // in this one process, so both go.
    Input::InjectApplicationPause(true);
    // A fixed short run instead of a wait with a timeout: the leave has to happen within a few
    // frames, and a long wait would hide a slow one.
    RunFor(0.05);
    for (Player* p : {&a, &b}) {
        EXPECT_FALSE(InRoom(*p)) << "left at once";
        EXPECT_TRUE(Shown(p->entry.errorBox.get()));
    }
    Input::InjectApplicationPause(false);
    RunFor(0.05);
    // Resuming must not bring the player back into the room on its own.
    EXPECT_FALSE(InRoom(b));
    EXPECT_TRUE(Shown(b.entry.errorBox.get())) << "coming back shows the error panel";
}

TEST_F(RoomEntryTest, WithoutAConnectionTheMatchShowsTheErrorPanel) {
    // The player is added but Connect is never called, so he enters with a client that is not
    // connected.
    Player& a = AddPlayer();
    Choose("", false, 4, 0);
    Enter(a);
    RunFor(0.1);
    EXPECT_TRUE(Shown(a.entry.errorBox.get()));
    EXPECT_FALSE(Shown(a.entry.connecter->findPanel.get()));
}

// The lobby's enter button loads the chosen map's match scene, whose room entry step runs.
TEST_F(RoomEntryTest, TheLobbysChoiceLoadsTheMapsMatchSceneWithItsRoomEntry) {
    RegisterGameScenes();
    GameObject::Create("SessionManager")->AddComponent<SessionManager>();
    Choose("", false, 10, 1);
    const std::shared_ptr<Map> map = LoadMap(1);
    ASSERT_TRUE(map);
    ASSERT_TRUE(SessionManager::singleton()->LoadLevelFromGameSettings());
    // The load is only requested above. The scene becomes active during later frames, so its name
    // is polled.
    ASSERT_TRUE(RunUntil([&] { return SceneManager::GetActiveScene().name == map->targetLevel; }));
    RunFor(0.1);
    EXPECT_NE(GameObject::Find("MultiplayerConnecter"), nullptr);
    EXPECT_NE(GameObject::Find("MultiplayerGameMode"), nullptr);
    // The code is written straight into the shared record, leaving the other choices as they were.
    MultiplayerRoomData::mapCode = 200;
    EXPECT_FALSE(SessionManager::singleton()->LoadLevelFromGameSettings()) << "no such map";
    // TearDown destroys only the players' own network systems, and this test adds no player, so
    // the shared one is shut down here.
    NetworkSystem::ShutdownShared();
}

// An earlier player who never takes a slot (a client stuck on a bad line) holds the later ones
// up for a few seconds only.
TEST_F(RoomEntryTest, AStuckEarlierPlayerDelaysTheNextOneButDoesNotStrandHim) {
    Player& host = AddPlayer();
    Player& stuck = AddPlayer();
    Player& late = AddPlayer();
    ASSERT_TRUE(Connect({&host, &stuck, &late}));
    Choose("stuck", true, 4, 0);
    Enter(host);
    // The host is registered before anyone else comes, which settles slot 0.
    ASSERT_TRUE(RunUntil([&] { return Registered(host, 1); }));
    // He joins through the bare client without Enter. The server counts him as a player, but no
    // room entry runs for him, so he never takes a slot.
    stuck.client().JoinRoom("stuck");
    ASSERT_TRUE(RunUntil([&] { return InRoom(stuck); }));
    Choose("stuck", false, 4, 0);
    Enter(late);
    const auto start = std::chrono::steady_clock::now();
    // Two soldiers are the host and the late player; the stuck one never registers. The limit of 8
    // seconds is the upper bound of the delay and the check for more than 2 seconds is the lower
    // one.
    ASSERT_TRUE(RunUntil([&] { return Registered(late, 2); }, 8.0));
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(waited, 2.0) << "he waited for the earlier player";
    // The stuck player's place is not kept for him, so the next free slot goes to the late one.
    EXPECT_EQ(late.entry.connecter->slot(), 1) << "the host holds slot 0";
}

}  // namespace
}  // namespace kravix::test
