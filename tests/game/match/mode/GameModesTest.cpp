// The two modes' rules on one client, fed the calls the server would relay: the deathmatch's
// 150 kills and its tie, plant-the-bomb's wipe-outs with and without a ticking bomb, the side
// swap every three rounds, the bomb's pick-up, drop, plant by a site and defuse, and a soldier
// who arrives after the start getting his reset; and the announcer's end-of-round lines.
#include "engine/ui/UiFactory.h"
#include "game/character/combat/DamageRules.h"
#include "game/match/mode/BeforeStartRound.h"
#include "game/match/mode/GameModePtb.h"
#include "game/match/mode/GameModeTdm.h"
#include "game/match/mode/bomb.h"
#include "game/match/room/NetworkSystem.h"
#include "game/match/room/PlayerRegistry.h"
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// Player 1 (local) and 2 of team 1, 3 and 4 of team 2, on a controller of mode `Mode` whose
// room client is not connected.
template <class Mode>
class ModeTest : public SoldierTest {
  protected:
    void SetUp() override {
        SoldierTest::SetUp();
        net = std::make_unique<NetworkSystem>(net::ClientSettings{}, room);
        GameObject* go = GameObject::Create("mode");
        // The object is inactive while the mode is added, so the mode has its network before the
        // object becomes active.
        go->SetActive(false);
        game = go->AddComponent<Mode>();
        game->network = net.get();
        go->SetActive(true);
        // The order matters to the tests: player n is players[n - 1], so players[2] is player 3,
        // the first of team 2.
        players = {Soldier({.netId = 1}),
                   Soldier({.local = false, .cls = 2, .netId = 2, .at = {2, 0, 0}}),
                   Soldier({.local = false, .grimholde = true, .netId = 3, .at = {0, 0, 10}}),
                   Soldier({.local = false, .grimholde = true, .netId = 4, .at = {2, 0, 10}})};
        // Joining tells the room about each soldier and his team before the round is restarted and
        // the game begins.
        for (StatesManager* st : players)
            PlayerJoined(*room, st->NetID, st->character->isGrimholde, st->gameObject(),
                         st->isLocal);
        game->inLobby = false;
        game->RestartRound();
        game->StartGame();
    }
    // The mode holds a plain pointer to the network, so the engine's objects go first and the
    // network after them.
    void TearDown() override {
        Engine::Reset();
        net.reset();
        SoldierTest::TearDown();
    }
    // Hands the call straight to the mode as if it had come from the room, with any sender the
    // test likes, so a call from the wrong player can be tried too.
    void Call(int32_t sender, const char* method, net::ValueArray args) {
        game->OnRemoteCall({kMatchObjectId, method, std::move(args), sender});
    }
    // A blast told by its victim `to`, thrown by `by`.
    void Blast(int32_t by, int32_t to) {
        // The victim is the sender, as the guard demands for explosions. The braces fix each
        // value's type in the array: one byte for the slot and 32 bits for the kill type.
        Call(to, "Damage", {400.0f, by, uint8_t{kSlotGrenade}, int32_t{kKillExplosion}, to});
    }

    std::unique_ptr<NetworkSystem> net;
    Mode* game = nullptr;
    std::vector<StatesManager*> players;
};

using TdmTest = ModeTest<GameModeTdm>;
using PtbTest = ModeTest<GameModePtb>;

TEST_F(TdmTest, TheFirstTeamTo150KillsEndsTheMatchAndLaterKillsDoNotScore) {
    // Starting two short of the limit lets the first blast show that 149 does not end the match
    // and the second that 150 does.
    game->team1Win = 148;
    Blast(1, 3);
    EXPECT_EQ(game->team1Win, 149);
    EXPECT_FALSE(game->gameEnd);
    Blast(2, 4);
    EXPECT_EQ(game->team1Win, 150);
    EXPECT_TRUE(game->gameEnd);
    EXPECT_FALSE(game->winTeamIsGh);
    EXPECT_TRUE(game->timer->isStopped);
    Blast(3, 2);
    EXPECT_EQ(game->team2Win, 0) << "the match is decided";
    EXPECT_EQ(players[2]->kills, 1) << "the kill still counts for the soldier";
}

TEST_F(TdmTest, ATieWhenTheClockRunsOutGoesToTeam1WithNoClip) {
    game->team1Win = game->team2Win = 40;
    // Called directly instead of letting the clock run down; the match is over at once, but the
    // winner is checked only after the result has been handled.
    game->TimerZero();
    EXPECT_TRUE(game->gameEnd);
    EXPECT_TRUE(game->timerEnd);
    // The master's result arrives (here the client's own: it is alone).
    Call(0, "RPC_EndRound", {true, int32_t{40}, int32_t{40}, false, true, false});
    game->EndRoundInfo();
    EXPECT_FALSE(game->winTeamIsGh);
}

TEST_F(TdmTest, TheDeadComeBackWhenTheirCountdownEnds) {
    Blast(3, 2);
    ASSERT_TRUE(players[1]->states.isDead);
    EXPECT_EQ(game->team1Alive, 1);
    // The return is announced by the dead player himself, and it both restores his health and puts
    // him back into the count of the living.
    Call(2, "RPC_End", {int32_t{2}});
    EXPECT_FALSE(players[1]->states.isDead);
    EXPECT_EQ(game->team1Alive, 2);
    EXPECT_FLOAT_EQ(players[1]->health, kFullHealth);
}

TEST_F(TdmTest, ASoldierCreatedAfterTheStartGetsHisResetAndIsCountedOnce) {
    StatesManager* late =
        Soldier({.local = false, .grimholde = true, .netId = 5, .at = {4, 0, 10}});
    // Health and armour are spoiled before he joins, so the full values afterwards can only come
    // from the reset.
    late->health = 12.0f;
    late->brone = 0.0f;
    // Read before the join: the living must grow by exactly one, and the team's count goes from 2
    // to 3.
    const int32_t alive = game->team2Alive;
    PlayerJoined(*room, 5, true, late->gameObject(), false);
    EXPECT_FLOAT_EQ(late->health, kFullHealth);
    EXPECT_FLOAT_EQ(late->brone, kFullArmour);
    EXPECT_EQ(game->team2Alive, alive + 1);
    EXPECT_EQ(game->team2Count, 3);
}

TEST_F(PtbTest, AWipedOutTeamLosesUnlessItsBombTicks) {
    ASSERT_FALSE(game->plantedIsGh) << "team 1 attacks first";
    Blast(1, 3);
    EXPECT_FALSE(game->roundEnd);
    // The first blast left one defender alive, so the round went on; this one removes the last
    // while no bomb is planted.
    Blast(1, 4);
    EXPECT_EQ(game->team1Win, 1) << "the defenders are wiped out";
    EXPECT_FALSE(game->winTeamIsGh);
}

TEST_F(PtbTest, AttackersWipedOutWithTheirBombPlantedPlayOnUntilItIsDefused) {
    Call(1, "RPC_BombPickup", {int32_t{1}});
    ASSERT_EQ(game->bombPlayerId, 1);
    Call(1, "RPC_SetupBomb", {int32_t{1}});
    // A plant takes three calls: pick-up, start, and this one, whose true means that the work was
    // finished. The test sets up no site, and the plant is accepted at the place sent.
    Call(1, "RPC_CanselSetupBomb", {int32_t{1}, true, Vector3(1, 0, 0), Vector3(-90, 0, 0)});
    ASSERT_TRUE(game->bombActivated);
    EXPECT_EQ(game->timer->timer_actual->value, GameModePtb::kBombTime);
    EXPECT_EQ(players[0]->bombSetupCount, 1);
    EXPECT_TRUE(game->imBombActivated);
    // Both attackers are now dead, which would lose them the round without the ticking bomb.
    Blast(3, 1);
    Blast(4, 2);
    EXPECT_EQ(game->team2Win, 0) << "the defenders must still defuse";
    // A second defuser while one defuses is ignored; the first one's defuse wins the round.
    Call(3, "RPC_SetupBomb", {int32_t{3}});
    Call(4, "RPC_SetupBomb", {int32_t{4}});
    EXPECT_EQ(game->bombPlayerId, 3);
    // The calls are the same as for planting; with the bomb already active they mean a defuse, and
    // a finished one wins the round for the defenders.
    Call(3, "RPC_CanselSetupBomb", {int32_t{3}, true, Vector3(1, 0, 0), Vector3(-90, 0, 0)});
    EXPECT_EQ(game->team2Win, 1);
    EXPECT_TRUE(game->winTeamIsGh);
    EXPECT_EQ(players[2]->bombDeactCount, 1);
}

TEST_F(PtbTest, OnlyTheCarrierPlantsOnlyBySiteAndOnlyHeDropsTheBomb) {
    GameObject* site = GameObject::Create("plant1");
    site->transform()->SetPosition({20, 0, 0});
    game->plant1 = site->transform();
    // A bombPlayerId of -1 means that nobody has the bomb, and a start by a player who does not
    // carry it leaves it so.
    Call(2, "RPC_SetupBomb", {int32_t{2}});
    EXPECT_EQ(game->bombPlayerId, -1) << "nobody carries it";
    Call(3, "RPC_BombPickup", {int32_t{3}});
    EXPECT_EQ(game->bombPlayerId, -1) << "a defender cannot take it";
    Call(2, "RPC_BombPickup", {int32_t{2}});
    ASSERT_EQ(game->bombPlayerId, 2);
    // The guard refuses this one, so it also appears in the refusals of player 1.
    Call(1, "RPC_BombDrop", {Vector3(0, 0, 0), Vector3(-90, 0, 0)});
    EXPECT_EQ(game->bombPlayerId, 2) << "only the carrier drops it";
    EXPECT_EQ(game->guard().refusedFrom(1), 1u);
    Call(2, "RPC_SetupBomb", {int32_t{2}});
    // The place sent is the origin and the site lies at x = 20, so the finished plant is turned
    // down and player 2 keeps the bomb for the drop below.
    Call(2, "RPC_CanselSetupBomb", {int32_t{2}, true, Vector3(0, 0, 0), Vector3(-90, 0, 0)});
    EXPECT_FALSE(game->bombActivated) << "20 m from the site";
    EXPECT_EQ(game->bombPlayerId, 2) << "back in the carrier's hands";
    Call(2, "RPC_BombDrop", {Vector3(5, 0, 0), Vector3(-90, 0, 0)});
    EXPECT_EQ(game->bombPlayerId, -1);
    EXPECT_TRUE(game->bomba->shown());
    EXPECT_TRUE(game->checkBomb) << "the attackers' marker points at the loose bomb";
}

TEST_F(PtbTest, ThePlanterWhoDiesAtTheEndOfThePlantDoesNotPlant) {
    Call(2, "RPC_BombPickup", {int32_t{2}});
    Call(2, "RPC_SetupBomb", {int32_t{2}});
    // The death falls between the start and the finish of the plant, so the finishing call arrives
    // from a dead player and must not activate the bomb.
    Blast(3, 2);
    Call(2, "RPC_CanselSetupBomb", {int32_t{2}, true, Vector3(1, 0, 0), Vector3(-90, 0, 0)});
    EXPECT_FALSE(game->bombActivated);
}

TEST_F(PtbTest, TheSidesChangeBeforeRounds4And7) {
    struct Case {
        int32_t t1, t2;
        bool team2Attacks;
    };
    // The side follows from the rounds played, in threes: 2:1 is 3 rounds, 3 / 3 = 1 is odd, so
    // team 2 attacks; 4:2 is 6, 6 / 3 = 2 is even, so team 1 does again. The cases run through 0,
    // 2, 3, 5, 6, 8 and 9 rounds in playing order.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 1, true}, {3, 2, true},
                          {4, 2, false}, {5, 3, false}, {2, 7, true}};
    for (const Case& c : cases) {
        game->team1Win = c.t1;
        game->team2Win = c.t2;
        game->RestartRound();
        EXPECT_EQ(game->plantedIsGh, c.team2Attacks) << c.t1 << ":" << c.t2;
        EXPECT_EQ(game->checkBomb, !c.team2Attacks) << "the local player of team 1 attacks";
    }
    // A restart repeated with the same score swaps nothing.
    game->team1Win = 2;
    game->team2Win = 1;
    game->RestartRound();
    // The second restart finds the same three rounds played, so team 2 must still be the attacker.
    game->RestartRound();
    EXPECT_TRUE(game->plantedIsGh);
}

TEST_F(PtbTest, TheClockRunningOutWithTheBombPlantedExplodesItForTheAttackers) {
    Call(1, "RPC_BombPickup", {int32_t{1}});
    Call(1, "RPC_SetupBomb", {int32_t{1}});
    Call(1, "RPC_CanselSetupBomb", {int32_t{1}, true, Vector3(1, 0, 0), Vector3(-90, 0, 0)});
    int booms = 0;
    auto* l = game->gameObject()->AddComponent<GameEventListener>();
    // The listener is off while its event and response are filled in, so both are there when it is
    // switched on.
    l->SetEnabled(false);
    l->gameEvent = game->boom;
    l->response.AddListener([&] { ++booms; });
    l->SetEnabled(true);
    // With a bomb ticking, the clock belongs to the bomb, so its end gives the round to attacking
    // team 1 instead of the defenders.
    game->TimerZero();
    EXPECT_EQ(game->team1Win, 1);
    EXPECT_FALSE(game->winTeamIsGh);
    EXPECT_EQ(booms, 1);
    EXPECT_EQ(game->bombExpCount, 1) << "the local player planted it";
}

// The fixture's clean-up lets the text's font go before the font library.
class AnnouncerTest : public SoldierTest {};

TEST_F(AnnouncerTest, EndOfRoundLinesAndClips) {
    struct Case {
        // In order: whether our side won, whether the clock ran out, whether the bomb was planted,
        // and whether the winner is the planting side.
        bool win, timer, bomb, winIsPlanted;
        const char* text;
        size_t clip;
    };
    // The clips come in pairs, the even one for a win and the odd one after it for a loss: 6 and 7
    // for an explosion, 8 and 9 for time running out without a bomb, 10 and 11 for a wipe-out, 12
    // and 13 for a defuse.
    const Case cases[] = {
        {true, true, true, true, "Бомба взорвана. Мы победили!", 6},
        {false, true, true, true, "Миссия провалена. Они взорвали бомбу.", 7},
        {true, true, false, false, "Раунд за нами. Объекты в безопасности.", 8},
        {false, true, false, true, "Взорвать объекты врага не удалось. Мы проиграли.", 9},
        {true, false, false, true, "Победа за нами! Вражеский отряд уничтожен.", 10},
        {false, false, false, false, "Мы проиграли. Враг уничтожил наш отряд.", 11},
        {true, false, true, false, "Бомба обезврежена. Мы победили!", 12},
        {false, false, true, false, "Бомба обезврежена. Мы проиграли.", 13},
    };
    // The expected lines are in Russian, so the language is set before the announcer is asked for
    // them.
    InterfaceLanguage::local = 0;
    GameObject* go = GameObject::Create("announcer");
    auto* a = go->AddComponent<BeforeStartRound>();
    a->startText = UiFactory::CreateText("startText", go->transform(), {}, {100, 40}, "");
    // Fourteen clips make 13, the highest index in the table, valid. Each is its own object, so
    // comparing pointers tells which was played.
    for (int i = 0; i < 14; ++i)
        a->ptb.push_back(std::make_shared<AudioClip>());
    for (const Case& c : cases) {
        a->EndForPtb(c.win, c.timer, c.bomb, c.winIsPlanted);
        EXPECT_EQ(a->startText->text(), c.text);
        EXPECT_EQ(a->lastClip(), a->ptb[c.clip].get()) << c.text;
    }
    // The loop above left clip 13 as the last one, so the null below shows that a draw clears it
    // and does not merely leave it alone.
    a->EndForTdm(40, 40, true, true);
    EXPECT_EQ(a->startText->text(), "Ничья");
    EXPECT_EQ(a->lastClip(), nullptr) << "a draw plays no clip";
    Object::Destroy(go);
}

}  // namespace
}  // namespace kravix
