// Mines and grenades between four real clients: each client tests only its own soldier against
// a blast, an explosive hurts enemies and its owner but never his team mates, a mine clicks when
// an enemy steps on it and goes off a second later, and a grenade cooked too long goes off in
// the thrower's hand.
#include "game/character/combat/DamageRules.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/SimpleButtons.h"
#include "game/explosives/mina.h"
#include "tests/integration/FieldRoom.h"

namespace kravix::test {
namespace {

// Explosive ids are built from the owner's actor number times 100 plus a slot, which lets the
// tests work out an id without asking the game for it. Mines and grenades are kept in separate
// maps on each client, so "everywhere" means looking into the maps of all four.
class ExplosivesTest : public FieldRoom {
  protected:
    // Lays `owner`'s first mine at `at` and waits until every client has it.
    int32_t Lay(Player& owner, const Vector3& at) {
        // Slot 0 of the owner: actor 3 gets id 300. A second call for the same owner would use the
        // same id again.
        const int32_t id = owner.actor() * 100;
        Game(owner).SetupMina(at, Vector3(0, 90, 0), owner.actor(), id);
        EXPECT_TRUE(
            RunUntil([&] { return Everywhere([&](Player& p) { return Game(p).HasMina(id); }); }));
        return id;
    }
    bool GoneEverywhere(int32_t id) {
        return Everywhere([&](Player& p) { return !Game(p).HasMina(id); });
    }
};

// Checks the mine in stages: friends standing on it leave it alone, an enemy makes it click, and
// the blast follows and is credited to the owner. The click is told from the blast by the mine's
// object being switched off while its id is still in the map.
TEST_F(ExplosivesTest, AnEnemyStepsOnAMineItClicksAndASecondLaterKillsHimEverywhere) {
    StartField();
    Player& owner = *mates.first;
    Player& mate = *mates.second;
    Player& victim = *enemies.first;
    Place(owner, {-20, 0, 0});
    Place(mate, {20, 0, 0});
    Place(victim, {0, 0, 10});
    Place(*enemies.second, {0, 0, 40});
    const Vector3 spot(0, 0.07f, 0);
    const int32_t id = Lay(owner, spot);
    // The layer and his team mate cannot step on it: standing there sets nothing off.
    Place(owner, {0, 0, 0});
    // Nothing can be waited for when nothing should happen, so the soldier is left standing on the
    // mine for a while and the check comes afterwards.
    RunFor(0.3);
    Place(owner, {-20, 0, 0});
    Place(mate, {0, 0, 0});
    RunFor(0.3);
    Place(mate, {20, 0, 0});
    EXPECT_TRUE(Everywhere([&](Player& p) { return Game(p).HasMina(id); }));

    // Moved directly and not with Place, whose wait for every client would use up some of the time
    // between click and blast.
    SoldierOf(victim, victim)->transform()->SetPosition({0, 0, 0});
    ASSERT_TRUE(RunUntil([&] {
        return Everywhere([&](Player& p) {
            // The count comes first because [] on a missing id would insert an empty entry, and
            // HasMina is asked about the same id below.
            mina* m = Game(p).minas.count(id) ? Game(p).minas[id].get() : nullptr;
            return !m || !m->gameObject()->activeSelf();
        });
    }));
    EXPECT_TRUE(Everywhere([&](Player& p) { return Game(p).HasMina(id); })) << "it clicks first";
    // The limit of 3 seconds leaves room for the one second between click and blast and for the
    // news to reach the other clients.
    ASSERT_TRUE(RunUntil([&] { return GoneEverywhere(id); }, 3.0));
    ASSERT_TRUE(RunUntil([&] {
        return Everywhere([&](Player& p) { return SoldierOf(p, victim)->states.isDead; });
    }));
    // Death and the kill counters need not arrive in the same frame, so the counters get a moment
    // before they are compared.
    RunFor(0.3);
    for (Player* p : ps) {
        SCOPED_TRACE(p->actor());
        EXPECT_EQ(SoldierOf(*p, owner)->killsMina, 1);
        EXPECT_EQ(SoldierOf(*p, owner)->kills, 1);
        EXPECT_FLOAT_EQ(SoldierOf(*p, owner)->health, kFullHealth) << "20 away, out of reach";
        EXPECT_FLOAT_EQ(SoldierOf(*p, mate)->health, kFullHealth);
        EXPECT_EQ(Game(*p).guard().refused(), 0u);
    }
}

// A mine is set off by a shot instead of a step, with the soldiers 2.5, 2.5, 3 and 4.5 from it.
// The mate stands exactly as far away as the owner, so his full health and armour come from the
// team rule and not from distance.
TEST_F(ExplosivesTest, AShotMineHurtsItsOwnerAndEnemiesInReachButNeverATeamMate) {
    StartField();
    Player& owner = *mates.first;
    Player& mate = *mates.second;
    Player& near = *enemies.first;
    Player& shooter = *enemies.second;
    // All four within the blast's 5, each on his own side of the mine.
    Place(owner, {-2.5f, 0, 0});
    Place(mate, {2.5f, 0, 0});
    Place(near, {0, 0, 3.0f});
    Place(shooter, {0, 0, -4.5f});
    const int32_t id = Lay(owner, {0, 0.07f, 0});
    // The shooter's bullet meets the mine's body: his client marks it and tells everybody.
    StatesManager* gun = SoldierOf(shooter, shooter);
    gun->inp.aimPosition = Game(shooter).minas[id]->transform()->position();
    // With no spread the shot goes where it is aimed, so the hit does not depend on chance.
    gun->inp.targetSpread = 0.0f;
    gun->ShootWeapon(*gun->w_manager.m_weapon);
    ASSERT_TRUE(RunUntil([&] { return GoneEverywhere(id); }));
    RunFor(0.5);
    for (Player* p : ps) {
        SCOPED_TRACE(p->actor());
        // Health and armour are added up so that the check holds whichever of the two took the
        // damage.
        EXPECT_LT(SoldierOf(*p, owner)->health + SoldierOf(*p, owner)->brone,
                  kFullHealth + kFullArmour)
            << "one's own mine hurts";
        EXPECT_LT(SoldierOf(*p, near)->health + SoldierOf(*p, near)->brone,
                  kFullHealth + kFullArmour);
        EXPECT_LT(SoldierOf(*p, shooter)->health + SoldierOf(*p, shooter)->brone,
                  kFullHealth + kFullArmour);
        EXPECT_FLOAT_EQ(SoldierOf(*p, mate)->health, kFullHealth) << "no friendly fire";
        EXPECT_FLOAT_EQ(SoldierOf(*p, mate)->brone, kFullArmour);
        EXPECT_EQ(Game(*p).guard().refused(), 0u);
    }
    // The same figures on every client.
    for (Player* who : {&owner, &near, &shooter})
        for (Player* p : ps)
            EXPECT_FLOAT_EQ(SoldierOf(*p, *who)->brone, SoldierOf(*who, *who)->brone);
}

// Holds the fire button through the whole fuse. The mate at 3 is nearer than the enemy at 4.6, so
// the enemy losing armour while the mate loses nothing shows the team rule at work.
TEST_F(ExplosivesTest, AGrenadeCookedForItsWholeFuseGoesOffInTheThrowersHand) {
    StartField();
    Player& thrower = *mates.first;
    Player& mate = *mates.second;
    Player& enemy = *enemies.first;
    Place(thrower, {0, 0, 0});
    Place(mate, {-3.0f, 0, 0});
    Place(enemy, {4.6f, 0, 0});
    Place(*enemies.second, {0, 0, 40});
    PlayerView& v = ViewOf(thrower);
    v.controls.switches[5]->click = true;
    RunFor(0.2);
    ASSERT_EQ(SoldierOf(thrower, thrower)->w_manager.GetCurrent()->w_actual->weaponType, kGrenade);
    v.controls.fire->Press();
    // Play counts game time, here 120 frames, which is half of the four-second fuse. RunFor would
    // count real time and could run far more frames.
    Play(2.0f);
    EXPECT_TRUE(v.input->isShooting) << "still cooking";
    EXPECT_TRUE(Everywhere([&](Player& p) { return !SoldierOf(p, thrower)->states.isDead; }));
    ASSERT_TRUE(RunUntil(
        [&] { return Everywhere([&](Player& p) { return SoldierOf(p, thrower)->states.isDead; }); },
        4.0));
    v.controls.fire->Release();
    Play(0.5f);
    for (Player* p : ps) {
        SCOPED_TRACE(p->actor());
        // His own death takes one off his score.
        EXPECT_EQ(SoldierOf(*p, thrower)->killsForGame, -1) << "his own blast";
        EXPECT_FLOAT_EQ(SoldierOf(*p, mate)->health, kFullHealth) << "no friendly fire";
        EXPECT_LT(SoldierOf(*p, enemy)->brone, kFullArmour) << "the enemy within reach is hurt";
        EXPECT_FALSE(SoldierOf(*p, enemy)->states.isDead);
        EXPECT_TRUE(Game(*p).grenades.empty()) << "it never left the hand";
        EXPECT_EQ(Game(*p).guard().refused(), 0u);
    }
    // The grenade is used up even though it was not thrown.
    EXPECT_EQ(SoldierOf(thrower, thrower)->w_manager.dop4_weapon->curAmmo, 0);
}

// When no id is free, a grenade held past its fuse must neither explode nor be lost. The button is
// checked twice: hidden while the grenade is in the hand, and shown again once the attempt has
// failed.
TEST_F(ExplosivesTest, AGrenadeCookedWithNoIdLeftStaysInThePocketAndItsButtonComesBack) {
    StartField();
    Player& thrower = *mates.first;
    Place(thrower, {0, 0, 0});
    Place(*mates.second, {-3.0f, 0, 0});
    Place(*enemies.first, {4.6f, 0, 0});
    Place(*enemies.second, {0, 0, 40});
    // All 99 of his grenade ids are in use on his client.
    const int32_t me = thrower.actor();
    // A real mine laid 30 away, out of everybody's way, gives the map entries below something to
    // point to.
    const int32_t mine = Lay(thrower, {0, 0.07f, 30});
    // Slots 0 to 98, so actor 2 has ids 200 to 298 taken. The entries share the one mine and exist
    // just in the thrower's own map, which is the client that has to find him an id.
    for (int32_t i = 0; i < 99; ++i)
        Game(thrower).grenades[me * 100 + i] = Game(thrower).minas[mine];
    PlayerView& v = ViewOf(thrower);
    v.controls.switches[5]->click = true;
    RunFor(0.2);
    ASSERT_EQ(SoldierOf(thrower, thrower)->w_manager.GetCurrent()->w_actual->weaponType, kGrenade);
    v.controls.fire->Press();
    Play(0.5f);
    EXPECT_FALSE(Shown(v.controls.switches[5]->gameObject())) << "in the hand";
    // With the half second before it this makes 4.5 seconds, past the four-second fuse.
    Play(4.0f);
    v.controls.fire->Release();
    Play(0.5f);
    EXPECT_TRUE(Shown(v.controls.switches[5]->gameObject())) << "back for another try";
    EXPECT_EQ(SoldierOf(thrower, thrower)->w_manager.dop4_weapon->curAmmo, 1);
    EXPECT_FALSE(v.input->isShooting);
    for (Player* p : ps) {
        SCOPED_TRACE(p->actor());
        EXPECT_FALSE(SoldierOf(*p, thrower)->states.isDead) << "nothing went off";
        EXPECT_FLOAT_EQ(SoldierOf(*p, thrower)->health, kFullHealth);
    }
    // The borrowed entries point to a mine that the other map still holds, so they are taken out
    // before the room is torn down.
    Game(thrower).grenades.clear();
}

// Follows a grenade from the release of the button to its end, with the other soldiers 20 away so
// that the throw has a clear field.
TEST_F(ExplosivesTest, AThrownGrenadeFliesOnEveryClientAndItsThrowerEndsItWhenTheFuseRunsOut) {
    StartField();
    Player& thrower = *mates.first;
    Place(thrower, {0, 0, 0});
    Place(*mates.second, {-20, 0, 0});
    Place(*enemies.first, {20, 0, 0});
    Place(*enemies.second, {0, 0, -20});
    PlayerView& v = ViewOf(thrower);
    v.controls.switches[5]->click = true;
    Play(0.2f);
    v.controls.fire->Press();
    Play(1.0f);
    v.controls.fire->Release();
    // His first grenade takes slot 0. Mines use the same numbers, but in a map of their own.
    const int32_t id = thrower.actor() * 100;
    ASSERT_TRUE(
        RunUntil([&] { return Everywhere([&](Player& p) { return Game(p).HasGrenade(id); }); }));
    Vector3 from, later;
    ASSERT_TRUE(Game(thrower).GrenadePosition(id, from));
    Play(0.5f);
    ASSERT_TRUE(Game(thrower).GrenadePosition(id, later));
    EXPECT_GT(Vector3::Distance(from, later), 1.0f) << "it flies";
    // Released after a second of its four, it goes off about three seconds after the throw.
    Play(2.0f);
    // Play has added 0.5 + 2.0 = 2.5 seconds since the release, still short of the three that are
    // left. The next second brings it to 3.5, past the end.
    EXPECT_TRUE(Game(thrower).HasGrenade(id));
    Play(1.0f);
    // The thrower's client ends the grenade and the others learn of it over the network, hence the
    // wait.
    ASSERT_TRUE(
        RunUntil([&] { return Everywhere([&](Player& p) { return !Game(p).HasGrenade(id); }); }));
    for (Player* p : ps) {
        EXPECT_FALSE(SoldierOf(*p, thrower)->states.isDead) << "it went off far from him";
        EXPECT_EQ(Game(*p).guard().refused(), 0u);
    }
}

// The first half sends four messages that break the rules and expects each other client to refuse
// them. The second half fills a player's maps to see how his next grenade id is chosen.
TEST_F(ExplosivesTest, ForgedExplosivesAreRefusedAndIdsStayWithinEachPlayersOwn) {
    StartField();
    Player& rogue = *enemies.second;
    Player& other = *mates.first;
    const int32_t r = rogue.actor();
    const int32_t o = other.actor();
    auto call = [&](const char* m, net::ValueArray a) {
        // An assertion inside a lambda leaves just the lambda, so a failed send is reported but
        // the test goes on to the next call.
        ASSERT_TRUE(rogue.client().Rpc(kMatchObjectId, m, net::RpcTarget::AllViaServer, a));
    };
    // Someone else's mine, an id outside his own, a throw no hand makes, another's hand.
    call("RPC_SetupMina", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, o, o * 100});
    // Valid slots end at 98: for actor 3, 398 is the last id and 399 is one too many.
    call("RPC_SetupMina", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, r, r * 100 + 99});
    call("RPC_Grenade", {0.0f, 0.0f, 0.0f, 0.0f, 500.0f, 0.0f, r, r * 100});
    call("RPC_GrenadeEndMini", {o, 0.0f, 0.0f, 0.0f});
    // Waits for four refusals on each client but the rogue's own, so that the empty maps below
    // mean "refused" and not "not arrived yet".
    ASSERT_TRUE(RunUntil([&] {
        for (Player* p : ps)
            if (p != &rogue && Game(*p).guard().refusedFrom(r) < 4) return false;
        return true;
    }));
    for (Player* p : ps) {
        EXPECT_TRUE(Game(*p).minas.empty());
        EXPECT_TRUE(Game(*p).grenades.empty());
        EXPECT_FALSE(SoldierOf(*p, other)->states.isDead);
    }
    // A player's free ids run from his number × 100 on; a full set of 99 refuses the next one.
    Game(other).SetupMina({0, 0.07f, 30}, Vector3::zero(), o, o * 100);
    ASSERT_TRUE(RunUntil([&] { return Game(other).HasMina(o * 100); }));
    // Slots 1 to 98 join the real mine in slot 0, which makes a full set of 99 mines.
    for (int32_t i = 1; i < 99; ++i)
        Game(other).minas[o * 100 + i] = Game(other).minas[o * 100];
    PlayerView& v = ViewOf(other);
    int32_t id = -1;
    // Grenades are counted apart from mines, so the full set of mines does not stand in the way
    // and the first id is still free.
    EXPECT_TRUE(v.input->CheckGrenade(id));
    EXPECT_EQ(id, o * 100);
    for (int32_t i = 0; i < 99; ++i)
        Game(other).grenades[o * 100 + i] = Game(other).minas[o * 100];
    EXPECT_FALSE(v.input->CheckGrenade(id)) << "all 99 grenade ids are in use";
    Game(other).grenades.clear();
    // Starts at 1 to leave the real mine in slot 0 and remove just the entries that were borrowed
    // from it.
    for (int32_t i = 1; i < 99; ++i)
        Game(other).minas.erase(o * 100 + i);
}

}  // namespace
}  // namespace kravix::test
