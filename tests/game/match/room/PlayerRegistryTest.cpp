/*
 * Checks how the room's player list and the match's team counts move together as players join and
 * leave. PlayerJoined and RemovePlayer work on a MultiplayerRoomState and ask the match controller
 * for the rest, so a controller that only writes down its calls stands in for the real match.
 * Three listeners count the events raised along the way. A player has to join before he can be
 * removed, and what a leaver causes depends on whether the match runs, whether he carries the
 * bomb, whether he is alive and which team he is in.
 */
#include "game/match/room/PlayerRegistry.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// A match controller that notes what the registry asks of it.
class NotingMatch : public MatchController {
  public:
    // The pairs keep the order of the calls, so a test can check the sequence as well as the
    // number.
    std::vector<std::pair<int32_t, bool>> uis;
    std::vector<int32_t> minesCleared;
    int spawns = 0, checks = 0;
    std::vector<std::pair<Vector3, Vector3>> drops, cancels;
    void SetPlayerSpawnPosition() override { ++spawns; }
    void InitPlayerUI(int32_t n, bool local) override { uis.emplace_back(n, local); }
    void CheckPlayerCount() override { ++checks; }
    void ClearMina(int32_t id) override { minesCleared.push_back(id); }
    // Position and angles are kept as passed, which lets a test check the turn given to a dropped
    // bomb.
    void BombDrop(const Vector3& p, const Vector3& a) override { drops.emplace_back(p, a); }
    void CanselSetupBomb(int32_t, bool, const Vector3& p, const Vector3& a) override {
        cancels.emplace_back(p, a);
    }
};

class PlayerRegistryTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The room and the test share one controller: the registry changes it through the room,
        // and the tests read it through game.
        room.mGame = game = GameObject::Create("match")->AddComponent<NotingMatch>();
        // Must come before the last listener below, which takes its event from these references.
        room.p_references = PlayerReferences::CreateAssets();
        auto count = [](std::shared_ptr<GameEvent>& e, int& n) {
            auto* l = GameObject::Create("listener")->AddComponent<GameEventListener>();
            // The listener is off while its event and response are filled in, so when it is
            // switched on it already has the event to listen to.
            l->SetEnabled(false);
            l->gameEvent = e;
            // The counter is captured by reference, so it has to be a member that lives as long as
            // the listener.
            l->response.AddListener([&n] { ++n; });
            l->SetEnabled(true);
        };
        count(room.playerJoined, joinedRaised);
        count(room.onLocalCreate, localRaised);
        count(room.p_references->teamPlayerRemove, teamRemoved);
    }
    GameObject* Soldier() { return CreateSoldier(); }

    MultiplayerRoomState room;
    NotingMatch* game = nullptr;
    int joinedRaised = 0, localRaised = 0, teamRemoved = 0;
};

TEST_F(PlayerRegistryTest, JoiningCountsTheTeamAndRegistersTheLocalSoldier) {
    GameObject* mine = Soldier();
    PlayerJoined(room, 1, false, mine, true);
    PlayerJoined(room, 2, true, Soldier(), false);
    PlayerJoined(room, 3, true, Soldier(), false);
    EXPECT_EQ(game->team1Count, 1);
    EXPECT_EQ(game->team1Alive, 1);
    EXPECT_EQ(game->team2Count, 2);
    EXPECT_EQ(game->team2Alive, 2);
    ASSERT_EQ(room.all_players.size(), 3u);
    EXPECT_EQ(room.all_players[1]->netID, 2);
    EXPECT_TRUE(room.all_players[1]->isGrimholde);
    // The registry looks the states up on the soldier itself, so they must be the very component
    // of the registered object.
    EXPECT_EQ(room.all_players[1]->states.get(),
              room.all_players[1]->playerInstance->GetComponent<StatesManager>());
    ASSERT_NE(room.localPlayer, nullptr);
    EXPECT_EQ(room.localPlayer->netID, 1);
    EXPECT_EQ(room.controller.get(), mine->GetComponent<CharacterController>());
    EXPECT_EQ(joinedRaised, 3);
    // Three joins raise the common event three times, but only the local player raises this one
    // and asks for a spawn position.
    EXPECT_EQ(localRaised, 1);
    EXPECT_EQ(game->spawns, 1);
    EXPECT_EQ(game->uis,
              (std::vector<std::pair<int32_t, bool>>{{1, true}, {2, false}, {3, false}}));
}

TEST_F(PlayerRegistryTest, ALeaverWhileTheRoomWaitsOnlyLowersHisTeam) {
    PlayerJoined(room, 1, false, Soldier(), true);
    PlayerJoined(room, 2, false, Soldier(), false);
    // The leaver is named as the bomb carrier on purpose; since the match has not left the lobby,
    // no drop may follow.
    game->bombPlayerId = 2;
    // The two joins have raised the event already, so counting starts again before the removal.
    joinedRaised = 0;
    RemovePlayer(room, 2);
    EXPECT_EQ(game->team1Count, 1);
    EXPECT_EQ(game->team1Alive, 1);
    EXPECT_EQ(joinedRaised, 1) << "both team texts refresh";
    EXPECT_EQ(teamRemoved, 0);
    EXPECT_TRUE(game->drops.empty()) << "no bomb while the room waits";
    EXPECT_EQ(game->minesCleared, std::vector<int32_t>{2});
    EXPECT_EQ(game->checks, 1);
    EXPECT_EQ(room.GetPlayer(2), nullptr);
    // Player 2 is no longer in the list, so the count must stay at 1 and not fall to 0.
    RemovePlayer(room, 2);
    EXPECT_EQ(game->team1Count, 1) << "a second removal finds nobody";
}

TEST_F(PlayerRegistryTest, TheBombCarrierLeavingDropsTheBombTurnedAround) {
    PlayerJoined(room, 1, true, Soldier(), true);
    GameObject* carrier = Soldier();
    carrier->transform()->SetPosition({4, 0, -3});
    carrier->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
    PlayerJoined(room, 2, true, carrier, false);
    PlayerJoined(room, 3, false, Soldier(), false);
    // Leaving the lobby is what makes the carrier's departure matter.
    game->inLobby = false;
    game->bombPlayerId = 2;
    RemovePlayer(room, 2);
    ASSERT_EQ(game->drops.size(), 1u);
    EXPECT_NEAR(game->drops[0].first.x, 4.0f, 1e-4f);
    EXPECT_NEAR(game->drops[0].first.z, -3.0f, 1e-4f);
    // The bomb is laid flat at -90 degrees and faces opposite to its carrier: 30 + 180 = 210.
    EXPECT_NEAR(game->drops[0].second.x, -90.0f, 1e-3f);
    EXPECT_NEAR(game->drops[0].second.y, 210.0f, 1e-3f);
    // The local player 1 is in team 2 like the leaver, so the team event is raised; player 3 of
    // the other team leaves it at 1 below.
    EXPECT_EQ(teamRemoved, 1) << "a team mate left";
    game->bombPlayerId = 3;
    // With the bomb marked as activated, the same departure must take the cancel path, and the
    // list of drops does not grow.
    game->bombActivated = true;
    RemovePlayer(room, 3);
    EXPECT_EQ(game->cancels.size(), 1u) << "a bomb being planted is cancelled, not dropped";
    EXPECT_EQ(teamRemoved, 1) << "an enemy left";
    EXPECT_EQ(game->team2Count, 1);
    EXPECT_EQ(game->team1Count, 0);
}

TEST_F(PlayerRegistryTest, ADeadLeaverLeavesTheLivingCountAlone) {
    PlayerJoined(room, 1, false, Soldier(), true);
    GameObject* dead = Soldier();
    PlayerJoined(room, 2, false, dead, false);
    dead->GetComponent<StatesManager>()->states.isDead = true;
    // The death is entered by hand, as the match would count it: two living become one. Removing
    // the body then lowers the team from 2 to 1, and lowering the living again would wrongly give
    // 0.
    --game->team1Alive;
    RemovePlayer(room, 2);
    EXPECT_EQ(game->team1Count, 1);
    EXPECT_EQ(game->team1Alive, 1);
}

}  // namespace
}  // namespace kravix
