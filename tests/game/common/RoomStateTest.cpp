/*
 * Checks how the room record finds players, clears itself and is shared. Entry makes players with
 * an id and a flag, and the tests put them into the list by hand. Reset reaches through mGame to
 * the match timer, so it is run once with a live controller and once with a destroyed one.
 */
#include "game/common/MultiplayerRoomState.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class RoomStateTest : public CoreTest {};

std::shared_ptr<PlayerContainer2> Entry(int32_t id, bool grimholde) {
    auto p = std::make_shared<PlayerContainer2>();
    p->netID = id;
    p->isGrimholde = grimholde;
    return p;
}

TEST_F(RoomStateTest, GetPlayerFindsTheFirstMatchingEntry) {
    MultiplayerRoomState room;
    // b and dup share id 2, so list order decides and the lookup must return b.
    auto a = Entry(1, false), b = Entry(2, true), dup = Entry(2, false);
    room.all_players = {a, b, dup};
    EXPECT_EQ(room.GetPlayer(2), b);
    EXPECT_EQ(room.GetPlayer(1), a);
    EXPECT_EQ(room.GetPlayer(7), nullptr);
}

TEST_F(RoomStateTest, ResetStopsTheClockAndKeepsTheLocalEntry) {
    MultiplayerRoomState room;
    auto* game = GameObject::Create("match")->AddComponent<MatchController>();
    game->timer = std::make_shared<M_TimeManager>();
    room.mGame = game;
    room.localPlayer = Entry(1, false);
    // The local entry is in the list too, so emptying the list must leave localPlayer holding it.
    room.all_players = {room.localPlayer, Entry(2, true)};
    room.inSingleMode = room.isMission = true;
    room.Reset();
    EXPECT_TRUE(game->timer->isStopped);
    EXPECT_TRUE(room.all_players.empty());
    EXPECT_FALSE(room.inSingleMode);
    EXPECT_FALSE(room.isMission);
    ASSERT_NE(room.localPlayer, nullptr);
    EXPECT_EQ(room.localPlayer->netID, 1);
}

TEST_F(RoomStateTest, ResetWithoutAMatchControllerStillClears) {
    MultiplayerRoomState room;
    room.all_players = {Entry(3, false)};
    auto* game = GameObject::Create("gone")->AddComponent<MatchController>();
    room.mGame = game;
    Object::Destroy(game->gameObject());
    // The frame carries out the destruction, so Reset meets a controller that is gone and must
    // still empty the list.
    Frames(1);
    room.Reset();
    EXPECT_TRUE(room.all_players.empty());
}

TEST_F(RoomStateTest, TheInstanceIsSharedThroughTheResources) {
    auto a = MultiplayerRoomState::Instance();
    EXPECT_EQ(Resources::Find<MultiplayerRoomState>("MultiplayerRoomState"), a);
    EXPECT_EQ(MultiplayerRoomState::Instance(), a);
}

}  // namespace
}  // namespace kravix
