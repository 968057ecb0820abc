// The guard of the match's calls: each call's sender rule, and the figures no honest client
// sends; honest calls of every kind pass.
#include <functional>

#include "game/character/combat/DamageRules.h"
#include "game/match/mode/CallGuard.h"
#include "game/match/room/PlayerRegistry.h"
#include "tests/game/character/SoldierFixture.h"

namespace kravix {
namespace {

// One moment, in seconds, shared by the forged calls, so no time passes between them.
constexpr double kT = 50.0;

// Player 1 a rifleman and 2 a medic of team 1, 3 an engineer of team 2.
class CallGuardTest : public SoldierTest {
  public:
    void SetUp() override {
        SoldierTest::SetUp();
        rifle = Soldier({.cls = 1, .netId = 1});
        medic = Soldier({.local = false, .cls = 2, .netId = 2, .at = {2, 0, 0}});
        engineer =
            Soldier({.local = false, .grimholde = true, .cls = 3, .netId = 3, .at = {0, 0, 20}});
        // The guard is given players by number, so each soldier is registered in the room under
        // his NetID and team before the guard is made.
        for (StatesManager* st : {rifle, medic, engineer})
            PlayerJoined(*room, st->NetID, st->character->isGrimholde, st->gameObject(),
                         st->isLocal);
        guard = std::make_unique<CallGuard>(room);
        // Worked out from the rifle's own stats with the game's damage rule, so the tests follow
        // when the weapon is changed.
        hit = BulletDamage(rifle->w_manager.m_weapon->w_actual->stats, 0, 5.0f, false);
    }
    StatesManager* rifle = nullptr;
    StatesManager* medic = nullptr;
    StatesManager* engineer = nullptr;
    std::unique_ptr<CallGuard> guard;
    float hit = 0.0f;
};

struct Forged {
    const char* what;
    // Makes one call and returns the guard's answer. It is handed the fixture to read `hit`, which
    // is why the fixture's members are public.
    std::function<bool(CallGuardTest&, CallGuard&)> call;
};

TEST_F(CallGuardTest, HonestCallsOfEveryKindPass) {
    CallGuard& g = *guard;
    double t = 100.0;
    // A full magazine at the weapon's rate, every round a hit.
    const float rate = rifle->w_manager.m_weapon->w_actual->stats.fireRate;
    // The time moves on by one shot interval per round. The arguments are the sender, damage,
    // shooter, slot, kill type, victim and time.
    for (int i = 0; i < 30; ++i, t += rate)
        EXPECT_TRUE(g.Damage(1, hit, 1, kSlotMain, kKillBody, 3, t)) << "round " << i;
    // Half as much again passes for a head hit, while the forged table shows four times the figure
    // refused, so the guard's ceiling lies between them.
    EXPECT_TRUE(g.Damage(1, hit * 1.5f, 1, kSlotMain, kKillHead, 3, t));
    // A fall is told by the one who fell, so player 3 is sender, cause and victim at once.
    EXPECT_TRUE(g.Damage(3, 40.0f, 3, kSlotMain, kKillFall, 3, t));
    // An explosion is told by its victim and names the thrower as the cause; that is why the
    // sender here is 3 and not 1.
    EXPECT_TRUE(g.Damage(3, 150.0f, 1, kSlotGrenade, kKillExplosion, 3, t));
    EXPECT_TRUE(g.Damage(1, 120.0f, 3, kSlotMine, kKillExplosion, 1, t));
    // The arguments are the sender, amount, healer, patient, whether it is armour, and time.
    EXPECT_TRUE(g.Heal(2, 10, 2, 1, false, t));
    EXPECT_TRUE(g.Heal(2, 3, 2, 2, false, t + 0.5));
    EXPECT_TRUE(g.Heal(3, 10, 3, 3, true, t));
    // The rifleman has to be dead before the revive, and his own RPC_End below is likewise the
    // call of a dead soldier.
    rifle->states.isDead = true;
    EXPECT_TRUE(g.Res(2, 2, 1));
    EXPECT_TRUE(g.Own(1, 1, "RPC_End"));
    EXPECT_TRUE(g.Own(1, 1, "RPC_ChangeGameClass"));
    // The second argument is the current master; the call passes because the sender is the same
    // player.
    EXPECT_TRUE(g.Master(2, 2, "RPC_SyncGameTime"));
    EXPECT_EQ(g.refused(), 0u);
}

TEST_F(CallGuardTest, ForgedAndImpossibleCallsAreRefusedAndCountedPerSender) {
    const Forged forged[] = {
        {"a hit told by someone else than its shooter",
         [](auto& f, CallGuard& g) { return g.Damage(3, f.hit, 1, kSlotMain, kKillBody, 2, kT); }},
        {"a fall told for another player",
         [](auto&, CallGuard& g) { return g.Damage(1, 40.0f, 3, kSlotMain, kKillFall, 3, kT); }},
        {"an explosion told by its owner instead of its victim",
         [](auto&, CallGuard& g) {
             // The blast is the same kind as the honest one, but sender 1 is the thrower, and only
             // victim 3 may tell it.
             return g.Damage(1, 100.0f, 1, kSlotGrenade, kKillExplosion, 3, kT);
         }},
        {"more than one hit of the weapon",
         [](auto& f, CallGuard& g) {
             return g.Damage(1, f.hit * 4.0f, 1, kSlotMain, kKillHead, 3, kT);
         }},
        {"a hit with no firearm in the slot",
         [](auto& f, CallGuard& g) { return g.Damage(1, f.hit, 1, kSlotDop1, kKillBody, 3, kT); }},
        {"a slot that does not exist",
         [](auto& f, CallGuard& g) { return g.Damage(1, f.hit, 1, 9, kKillBody, 3, kT); }},
        {"a kill type that does not exist",
         [](auto& f, CallGuard& g) { return g.Damage(1, f.hit, 1, kSlotMain, 7, 3, kT); }},
        {"negative damage",
         [](auto&, CallGuard& g) { return g.Damage(1, -50.0f, 1, kSlotMain, kKillBody, 3, kT); }},
        {"a victim who is not in the match",
         [](auto& f, CallGuard& g) { return g.Damage(1, f.hit, 1, kSlotMain, kKillBody, 9, kT); }},
        {"a heal told for another healer",
         [](auto&, CallGuard& g) { return g.Heal(1, 10, 2, 1, false, kT); }},
        {"a heal beyond the kit's charge",
         [](auto&, CallGuard& g) { return g.Heal(2, 125, 2, 1, false, kT); }},
        {"a heal without the kit",
         [](auto&, CallGuard& g) { return g.Heal(1, 10, 1, 1, false, kT); }},
        {"armour for an enemy", [](auto&, CallGuard& g) { return g.Heal(3, 10, 3, 1, true, kT); }},
        {"a revive told for another medic", [](auto&, CallGuard& g) { return g.Res(1, 2, 3); }},
        {"a class change for another soldier",
         [](auto&, CallGuard& g) { return g.Own(3, 1, "RPC_ChangeGameClass"); }},
        {"the end of another soldier's death",
         [](auto&, CallGuard& g) { return g.Own(3, 1, "RPC_End"); }},
        {"a round started by someone else than the master",
         [](auto&, CallGuard& g) { return g.Master(3, 1, "RPC_StartNewRound"); }},
    };
    uint64_t n = 0;
    for (const Forged& f : forged) {
        SCOPED_TRACE(f.what);
        EXPECT_FALSE(f.call(*this, *guard));
        // The counter must rise by exactly one for each call, so a refusal left uncounted or
        // counted twice shows at the case that caused it.
        EXPECT_EQ(guard->refused(), ++n);
    }
    // Refusals are filed under the sender and not under the player named in the call: a hit sent
    // by 3 in the name of 1 counts against 3.
    EXPECT_GT(guard->refusedFrom(3), 0u);
    EXPECT_GT(guard->refusedFrom(1), 0u);
    EXPECT_EQ(guard->refusedFrom(2), 1u) << "only the oversized heal";
}

TEST_F(CallGuardTest, ADeadSoldierShootsAndHealsNothing) {
    rifle->states.isDead = true;
    medic->states.isDead = true;
    EXPECT_FALSE(guard->Damage(1, hit, 1, kSlotMain, kKillBody, 3, 1.0));
    EXPECT_FALSE(guard->Heal(2, 10, 2, 2, false, 1.0));
    // Death does not close every call: the dead soldier himself must still be able to send the end
    // of his death.
    EXPECT_TRUE(guard->Own(1, 1, "RPC_End"));
}

TEST_F(CallGuardTest, MoreHitsThanTheFireRateAllowsAreRefusedButABunchIsNot) {
    const WeaponStat& s = rifle->w_manager.m_weapon->w_actual->stats;
    // The fraction is dropped: an interval of 0.125 s gives 8 hits, and the stream must then be
    // cut off before 32 are accepted.
    const int perSecond = static_cast<int>(1.0f / s.fireRate);
    // A second's worth of hits arriving in one packet passes.
    for (int i = 0; i < perSecond; ++i)
        ASSERT_TRUE(guard->Damage(1, hit, 1, kSlotMain, kKillBody, 3, 10.0)) << i;
    int accepted = perSecond;
    // The cap of 10000 only keeps the loop from running for ever should the guard accept
    // everything; the check below would then fail.
    while (guard->Damage(1, hit, 1, kSlotMain, kKillBody, 3, 10.0) && accepted < 10000)
        ++accepted;
    EXPECT_LT(accepted, perSecond * 4) << "a stream of hits beyond the rate is cut off";
    // A second later the shooter may hit again.
    EXPECT_TRUE(guard->Damage(1, hit, 1, kSlotMain, kKillBody, 3, 11.5));
}

TEST_F(CallGuardTest, ARevivePassesOnlyWithinTheToolsReach) {
    rifle->states.isDead = true;
    EXPECT_TRUE(guard->Res(2, 2, 1));
    // The medic goes from x = 2 to x = 30 and the same call is repeated, so the answer changes
    // with the distance and not with the figures sent.
    medic->transform()->SetPosition({30, 0, 0});
    EXPECT_FALSE(guard->Res(2, 2, 1));
}

}  // namespace
}  // namespace kravix
