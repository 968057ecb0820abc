// The match controller applying received calls: damage through armour, kills counted once with
// their kinds, suicides, heals with their caps, and revives that come too late.
#include <algorithm>

#include "game/character/combat/DamageRules.h"
#include "game/match/mode/CallGuard.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "game/match/room/NetworkSystem.h"
#include "game/match/room/PlayerRegistry.h"
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// Player 1 (local) and 2 of team 1, 3 of team 2; the controller has a room client that is not
// connected, so only the calls are what it sees.
class MatchCallsTest : public SoldierTest {
  protected:
    // The controller is added to an inactive object and given its network before the object is
    // switched on, so whatever runs on activation finds the network already set.
    void SetUp() override {
        SoldierTest::SetUp();
        net = std::make_unique<NetworkSystem>(net::ClientSettings{}, room);
        GameObject* go = GameObject::Create("mode");
        go->SetActive(false);
        game = go->AddComponent<MultiplayerGameMode>();
        game->network = net.get();
        go->SetActive(true);
        game->inLobby = false;
        a = Soldier({.netId = 1});
        b = Soldier({.local = false, .cls = 2, .netId = 2, .at = {2, 0, 0}});
        c = Soldier({.local = false, .grimholde = true, .netId = 3, .at = {0, 0, 10}});
        // The room learns of all three soldiers before any call arrives, since the calls name
        // players by number only.
        for (StatesManager* st : {a, b, c})
            PlayerJoined(*room, st->NetID, st->character->isGrimholde, st->gameObject(),
                         st->isLocal);
        // Two alive against one, set outright, so a single counted kill of player 3 must bring
        // team 2 to zero.
        game->team1Alive = 2;
        game->team2Alive = 1;
    }
    void TearDown() override {
        // The controller was handed a plain pointer to the network system, so the scene's objects
        // must go before that system is freed.
        Engine::Reset();
        net.reset();
        SoldierTest::TearDown();
    }
    // Hands the call straight to the controller as if it had arrived from the sender, so no
    // connection is needed.
    void Call(int32_t sender, const char* method, net::ValueArray args) {
        game->OnRemoteCall({kMatchObjectId, method, std::move(args), sender});
    }
    // The values stand in the order that Damage expects: amount, shooter, a byte, kind of kill,
    // victim. The sender is also named as the shooter. Their types matter as much as their order,
    // which is why the zero is an explicit uint8_t.
    void Hit(int32_t from, float d, int32_t kind, int32_t to) {
        Call(from, "Damage", {d, from, uint8_t{0}, kind, to});
    }
    // Takes the damage from the game's own rule and player 1's current weapon, so the tests keep
    // sending a fitting amount when the weapon's numbers change.
    float OneHit() const {
        return BulletDamage(a->w_manager.m_weapon->w_actual->stats, 0, 0.0f, false);
    }

    std::unique_ptr<NetworkSystem> net;
    MultiplayerGameMode* game = nullptr;
    StatesManager* a = nullptr;
    StatesManager* b = nullptr;
    StatesManager* c = nullptr;
};

TEST_F(MatchCallsTest, DamageGoesThroughArmourFirst) {
    struct Case {
        float brone, d, healthAfter, broneAfter;
    };
    // 30 on 50 armour: armour 26, health -6; 30 on 10: armour gone, health -14 and -6.
    const Case cases[] = {{50, 30, 119, 26}, {10, 30, 105, 0}, {0, 30, 95, 0}};
    // Armour takes four fifths of a hit, 24 of 30, and the other 6 go to health. What the armour
    // cannot hold is added to that: with 10 armour, 24 - 10 = 14 more, so health ends at 125 - 20
    // = 105.
    for (const Case& k : cases) {
        c->health = kFullHealth;
        c->brone = k.brone;
        Call(1, "Damage", {k.d, int32_t{1}, uint8_t{0}, int32_t{0}, int32_t{3}});
        EXPECT_FLOAT_EQ(c->health, k.healthAfter) << k.brone;
        EXPECT_FLOAT_EQ(c->brone, k.broneAfter) << k.brone;
    }
    // All three hits have to pass the guard, otherwise the numbers above would only show a dropped
    // call.
    EXPECT_EQ(game->guard().refused(), 0u);
}

TEST_F(MatchCallsTest, AKillCountsOnceWithItsKindAndLaterHitsOnTheBodyAreIgnored) {
    // No armour and one point of health, so that one ordinary hit is enough to kill.
    c->brone = 0;
    c->health = 1;
    Hit(1, OneHit(), kKillSlideHead, 3);
    EXPECT_TRUE(c->states.isDead);
    EXPECT_EQ(a->kills, 1);
    EXPECT_EQ(a->killsForGame, 1);
    EXPECT_EQ(a->killsInHead, 1) << "a slide headshot is a head kill";
    EXPECT_EQ(a->killsInSlide, 1) << "and a slide kill";
    EXPECT_EQ(game->team2Alive, 0);
    // The victim is still registered after dying, so a late hit does reach him and must change
    // nothing in the shooter's count.
    Hit(1, OneHit(), kKillBody, 3);
    EXPECT_EQ(a->kills, 1) << "the dead are not killed twice";
}

TEST_F(MatchCallsTest, AFallThatKillsLowersTheFallersScore) {
    c->brone = 0;
    c->health = 10;
    // Sender, shooter and victim are all player 3, which is how a fall is reported. The score of
    // the match drops from 0 to -1, while the count of kills stays at 0.
    Call(3, "Damage", {60.0f, int32_t{3}, uint8_t{0}, int32_t{kKillFall}, int32_t{3}});
    EXPECT_TRUE(c->states.isDead);
    EXPECT_EQ(c->killsForGame, -1);
    EXPECT_EQ(c->kills, 0);
}

TEST_F(MatchCallsTest, HealsAreCappedAndNeverLessThanOne) {
    struct Case {
        float health;
        int32_t hp;
        float after;
        int32_t counted;
    };
    // Health stops at 125 and the healer is credited with what was really gained: 120 + 10 counts
    // 5, and a full patient counts 0. A heal of 0 is raised to 1.
    const Case cases[] = {
        {120, 10, 125, 5}, {100, 10, 110, 10}, {100, 0, 101, 1}, {125, 10, 125, 0}};
    for (const Case& k : cases) {
        a->health = k.health;
        // The healer's count keeps growing through the cases, so each one is measured as a
        // difference.
        const int32_t before = b->countAddHp;
        Call(2, "RPC_AddHp", {k.hp, int32_t{2}, int32_t{1}});
        EXPECT_FLOAT_EQ(a->health, k.after) << k.health << " + " << k.hp;
        EXPECT_EQ(b->countAddHp - before, k.counted);
    }
    EXPECT_EQ(game->guard().refused(), 0u);
}

TEST_F(MatchCallsTest, ARevivePassesOnceAndNotAfterTheRound) {
    a->brone = 0;
    a->health = 1;
    Hit(3, OneHit(), kKillBody, 1);
    ASSERT_TRUE(a->states.isDead);
    // The same call is sent three times, and only the state around it changes: first the round is
    // over, then it is running, and last the patient is already alive.
    game->roundEnd = true;
    Call(2, "RPC_Res", {int32_t{2}, int32_t{1}});
    EXPECT_TRUE(a->states.isDead) << "the round has ended";
    game->roundEnd = false;
    Call(2, "RPC_Res", {int32_t{2}, int32_t{1}});
    EXPECT_FALSE(a->states.isDead);
    EXPECT_EQ(b->countRes, 1);
    Call(2, "RPC_Res", {int32_t{2}, int32_t{1}});
    EXPECT_EQ(b->countRes, 1) << "the living are not revived";
}

// Frames run on the virtual clock many times faster than real time, as a test's match does: a
// shooter's hits at his weapon's rate are judged on that clock and pass, while a burst faster
// than the weapon fires within one frame is still refused.
TEST_F(MatchCallsTest, HitRatesAreJudgedOnTheFramesClockNotTheWallClock) {
    const WeaponStat& s = a->w_manager.m_weapon->w_actual->stats;
    // The lower bound keeps the step above zero and the division 1 / rate below finite.
    const float rate = std::max(s.fireRate, 0.01f);
    // A hundredth of a normal hit against a million health keeps the victim alive throughout, so
    // no hit is ignored for landing on a body.
    const float hit = OneHit() * 0.01f;
    c->brone = 0;
    c->health = 1e6f;
    for (int i = 0; i < 90; ++i) {
        // One firing interval passes before each hit, which is the fastest honest pace.
        Engine::Step(rate);
        Hit(1, hit, kKillBody, 3);
    }
    EXPECT_EQ(game->guard().refused(), 0u) << "honest hits over " << 90 * rate << " s";
    // A quiet stretch on the game clock separates the honest hits from the burst.
    Engine::Step(1.5f);
    // One second's worth of shots plus one, times the slack, cut to a whole number, and then 4
    // more. At a rate of 0.1 s that is 11 times the slack plus 4. No frame is stepped during the
    // burst, so at least those last 4 must be refused.
    const int burst = static_cast<int>((1.0f / rate + 1.0f) * CallGuard::kHitSlack) + 4;
    for (int i = 0; i < burst; ++i)
        Hit(1, hit, kKillBody, 3);
    EXPECT_GE(game->guard().refusedFrom(1), 4u) << "a burst beyond the weapon's rate";
}

TEST_F(MatchCallsTest, CallsOfTheWrongShapeAreDropped) {
    // Each call breaks one thing: an int where the amount must be a float, an int in place of the
    // byte, a missing victim, and a class number of 9. Nothing is converted or filled in, so
    // health and class stay as they were.
    Call(1, "Damage", {30, int32_t{1}, uint8_t{0}, int32_t{0}, int32_t{3}});
    Call(1, "Damage", {30.0f, int32_t{1}, int32_t{0}, int32_t{0}, int32_t{3}});
    Call(1, "Damage", {30.0f, int32_t{1}, uint8_t{0}, int32_t{0}});
    Call(1, "RPC_ChangeGameClass", {int32_t{9}, int32_t{1}});
    EXPECT_FLOAT_EQ(c->health, kFullHealth);
    EXPECT_EQ(a->oldClass, 1);
}

}  // namespace
}  // namespace kravix
