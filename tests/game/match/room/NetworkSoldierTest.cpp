/*
 * Checks both ends of the value list that describes a networked soldier. BuildInstantiationData
 * packs the profile held in gameData, with an actor number and a team flag, into an array of fixed
 * order, and SetupNetworkSoldier reads such an array into the soldier's states, weapons and
 * character and registers him in the room. The profile is static and outlives a test, so the
 * fixture resets it both before filling it and afterwards. An array of the wrong shape must leave
 * the room without a player.
 */
#include "game/match/room/NetworkSoldier.h"

#include "engine/core/GameObject.h"
#include "game/character/state/SoldierTemplate.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/match/room/MultiplayerControllerHook.h"
#include "game/profile/gameData.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class NetworkSoldierTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        gameData::ResetToInitial();
        // Every loadout value its own number: class c, key k gives 100 c + k.
        const char* keys[] = {"skinW", "osnovW", "osnovKamo", "dopW", "dopKamo"};
        // Class 2 with the key at index 3 gives 203, so a value taken from the wrong class or key
        // shows up as a wrong number.
        for (int c = 1; c <= 4; ++c)
            for (int k = 0; k < 5; ++k)
                gameData::Set(c)[keys[k]] = 100 * c + k;
        gameData::nikname = "Сокол";
        gameData::rank = 17;
        gameData::gameClass = 3;
        room = std::make_shared<MultiplayerRoomState>();
        room->r_manager = std::make_shared<ResourcesManager>();
        room->p_references = PlayerReferences::CreateAssets();
    }
    void TearDown() override {
        gameData::ResetToInitial();
        CoreTest::TearDown();
    }
    std::shared_ptr<MultiplayerRoomState> room;
};

TEST_F(NetworkSoldierTest, TheTwentyFiveValuesStandInTheirFixedOrder) {
    const net::ValueArray d = BuildInstantiationData(7, true);
    ASSERT_EQ(d.size(), kSoldierDataCount);
    // The order does not follow the classes: 404 comes first, and 102 and 104 stand after the
    // actor number 7 and the class 3. The two zeros only fill the places of the team flag and the
    // nickname, which the loop skips and the last two checks cover.
    const int32_t ints[25] = {404, 100, 101, 103, 7,   3,   102, 104, 0,   0,   17,  200, 201,
                              202, 203, 204, 300, 301, 302, 303, 304, 400, 401, 402, 403};
    for (size_t i = 0; i < d.size(); ++i) {
        if (i == kDataGrimholde || i == kDataNikname) continue;
        // The type is asserted first, because the value is then read as an int.
        ASSERT_EQ(d[i].type(), net::ValueType::Int) << i;
        EXPECT_EQ(d[i].AsInt(), ints[i]) << "value " << i;
    }
    EXPECT_EQ(d[kDataGrimholde], net::Value(true));
    EXPECT_EQ(d[kDataNikname], net::Value("Сокол"));
}

TEST_F(NetworkSoldierTest, EveryClientSetsTheSoldierUpFromTheValues) {
    GameObject* go = CreateSoldier();
    auto* st = go->GetComponent<StatesManager>();
    // The flag after the data says that this soldier is not the local one, which is why a
    // controller hook is expected on him below.
    ASSERT_TRUE(SetupNetworkSoldier(*st, BuildInstantiationData(7, true), false, room));
    EXPECT_EQ(st->NetID, 7);
    EXPECT_EQ(st->nikname, "Сокол");
    EXPECT_EQ(st->rank, 17);
    EXPECT_EQ(st->oldClass, 3);
    EXPECT_FALSE(st->isLocal);
    const WeaponManager& w = st->w_manager;
    // These samples trace positions back to the profile: 101 is the osnovW of class 1, 204 the
    // dopKamo of class 2, and 404 the very first value of the array.
    EXPECT_EQ(w.mw1_id, 101);
    EXPECT_EQ(w.sw2_kamo, 204);
    EXPECT_EQ(w.mw3_kamo, 302);
    EXPECT_EQ(w.sw4_kamo, 404);
    EXPECT_EQ(st->character->skin1Id, 100);
    EXPECT_EQ(st->character->skin4Id, 400);
    EXPECT_EQ(st->character->gCl, 3);
    EXPECT_TRUE(st->character->isGrimholde);
    EXPECT_NE(go->GetComponent<MultiplayerControllerHook>(), nullptr) << "a remote copy is driven";
    ASSERT_EQ(room->all_players.size(), 1u);
    EXPECT_EQ(room->all_players[0]->netID, 7);
    EXPECT_TRUE(room->all_players[0]->isGrimholde);
    EXPECT_EQ(st->mState, room);
}

TEST_F(NetworkSoldierTest, DataOfTheWrongShapeRegistersNobody) {
    std::vector<net::ValueArray> bad;
    bad.push_back({});
    net::ValueArray shortData = BuildInstantiationData(7, false);
    // One value short, while the values that remain are all valid.
    shortData.pop_back();
    bad.push_back(shortData);
    net::ValueArray wrongType = BuildInstantiationData(7, false);
    wrongType[kDataNikname] = net::Value(int32_t{5});
    bad.push_back(wrongType);
    net::ValueArray noClass = BuildInstantiationData(7, false);
    // The type is right here, but there is no class 9; the profile has classes 1 to 4.
    noClass[kDataGameClass] = net::Value(int32_t{9});
    bad.push_back(noClass);
    // An actor number of 0 belongs to no player.
    net::ValueArray noActor = BuildInstantiationData(0, false);
    bad.push_back(noActor);
    // Each array gets a fresh soldier but the same room, so a registration by any of them would
    // still be seen at the end.
    for (const net::ValueArray& d : bad) {
        auto* st = CreateSoldier()->GetComponent<StatesManager>();
        EXPECT_FALSE(SetupNetworkSoldier(*st, d, false, room)) << d.size();
    }
    EXPECT_TRUE(room->all_players.empty());
}

}  // namespace
}  // namespace kravix
