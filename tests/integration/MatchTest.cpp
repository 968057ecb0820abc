// A match on loopback: four real clients on a real server. Each sees the others' soldiers move
// and crouch as their owners do, a hit counts exactly once everywhere, a kill in the same order
// on every client, and a rogue client's forged calls change nothing on the honest ones.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/match/room/MultiplayerConnecter.h"
#include "game/match/room/MultiplayerGameMode.h"
#include "tests/integration/MatchRoom.h"
#include "tests/integration/RoomHarness.h"
#include "tests/integration/UdpProxy.h"

namespace kravix::test {
namespace {

// Each test runs on a clean link and through the relay with 150 ms of delay, 30 ms of jitter,
// 5 % loss and 1 % duplication each way.
class MatchTest : public MatchRoom, public ::testing::WithParamInterface<bool> {
  protected:
    void StartMatch(double speed = 1.0) { StartFour("match", GetParam(), speed); }
    static StatesManager* SoldierOf(Player& on, Player& owner) {
        auto p = on.room().GetPlayer(owner.actor());
        return p ? p->states.get() : nullptr;
    }
    static MultiplayerGameMode& Game(Player& p) { return *p.entry.game; }
    // Two players of opposite teams: the shooter and his target.
    std::pair<Player*, Player*> Enemies() {
        for (Player* a : ps)
            for (Player* b : ps)
                if (a != b && a->room().GetPlayer(a->actor())->isGrimholde !=
                                  a->room().GetPlayer(b->actor())->isGrimholde)
                    return {a, b};
        return {nullptr, nullptr};
    }
    float OneHit(Player& shooter) {
        return BulletDamage(SoldierOf(shooter, shooter)->w_manager.m_weapon->w_actual->stats, 0,
                            5.0f, false);
    }
};

class MatchKillTest : public MatchRoom {};

TEST_P(MatchTest, EveryClientSeesTheOthersMoveTurnAndCrouchAsTheirOwnersDo) {
    StartMatch();
    Player& owner = *ps[1];
    StatesManager* own = SoldierOf(owner, owner);
    ASSERT_TRUE(own && own->isLocal);
    const Vector3 to = own->transform()->position() + Vector3(3, 0, 4);
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    own->transform()->SetPosition(to);
    own->transform()->SetRotation(turned);
    own->states.isCrouching = true;
    own->inp.aimPosition = to + Vector3(0, 1, 10);
    const bool seen = RunUntil(
        [&] {
            for (Player* p : ps) {
                if (p == &owner) continue;
                StatesManager* copy = SoldierOf(*p, owner);
                if (!copy || copy->isLocal) return false;
                if (Vector3::Distance(copy->transform()->position(), to) > 0.05f) return false;
                if (Quaternion::Angle(copy->transform()->rotation(), turned) > 1.0f) return false;
                if (!copy->states.isCrouching) return false;
                if (Vector3::Distance(copy->targetAimPosition, own->inp.aimPosition) > 1e-3f)
                    return false;
            }
            return true;
        },
        10.0);
    EXPECT_TRUE(seen);
}

TEST_P(MatchTest, AHitCountsExactlyOnceAndAKillOnceOnEveryClientInTheSameOrder) {
    StartMatch();
    auto [shooter, target] = Enemies();
    ASSERT_TRUE(shooter && target);
    const float hit = OneHit(*shooter);
    float health = kFullHealth;
    float armour = kFullArmour;
    ApplyDamage(health, armour, hit);
    Game(*shooter).SendDamage(hit, shooter->actor(), kSlotMain, kKillBody, target->actor());
    auto everywhere = [&](const std::function<bool(Player&)>& f) {
        for (Player* p : ps)
            if (!f(*p)) return false;
        return true;
    };
    ASSERT_TRUE(RunUntil([&] {
        return everywhere([&](Player& p) { return SoldierOf(p, *target)->health == health; });
    }));
    RunFor(0.5);
    for (Player* p : ps) {
        EXPECT_FLOAT_EQ(SoldierOf(*p, *target)->health, health) << "applied once";
        EXPECT_FLOAT_EQ(SoldierOf(*p, *target)->brone, armour);
    }
    // Hits until the target falls, each at the weapon's pace.
    const float rate = SoldierOf(*shooter, *shooter)->w_manager.m_weapon->w_actual->stats.fireRate;
    int sent = 1;
    while (health > 0.0f && sent < 100) {
        ApplyDamage(health, armour, hit);
        Game(*shooter).SendDamage(hit, shooter->actor(), kSlotMain, kKillBody, target->actor());
        RunFor(rate);
        ++sent;
    }
    ASSERT_TRUE(RunUntil([&] {
        return everywhere([&](Player& p) { return SoldierOf(p, *target)->states.isDead; });
    }));
    RunFor(0.5);
    for (Player* p : ps) {
        EXPECT_EQ(SoldierOf(*p, *shooter)->kills, 1) << "one kill on every client";
        EXPECT_EQ(SoldierOf(*p, *shooter)->killsForGame, 1);
        EXPECT_TRUE(SoldierOf(*p, *target)->states.isDead);
        EXPECT_EQ(Game(*p).guard().refused(), 0u) << "honest play is never refused";
    }
}

TEST_P(MatchTest, ARogueClientsForgedCallsChangeNothingOnTheHonestOnes) {
    StartMatch();
    Player& rogue = *ps[3];
    Player& victim = *ps[1];
    Player& other = *ps[2];
    ASSERT_FALSE(rogue.client().IsMasterClient());
    const int32_t v = victim.actor();
    const int32_t o = other.actor();
    const int32_t master = ps[0]->actor();
    for (Player* p : ps)
        SoldierOf(*p, victim)->health = 60.0f;
    struct Call {
        const char* method;
        net::ValueArray args;
    };
    const Call forged[] = {
        {"Damage", {80.0f, o, uint8_t{0}, int32_t{0}, v}},
        {"Damage", {80.0f, v, uint8_t{0}, int32_t{2}, v}},
        {"Damage", {80.0f, o, uint8_t{5}, int32_t{3}, v}},
        {"RPC_AddHp", {int32_t{10}, o, v}},
        {"RPC_AddBr", {int32_t{10}, o, v}},
        {"RPC_Res", {o, v}},
        {"RPC_ChangeGameClass", {int32_t{4}, v}},
        {"RPC_End", {v}},
        {"PRC_BroadcastStartMatch", {}},
        {"RPC_SyncGameTime", {int32_t{999}}},
        {"RPC_StartNewRound", {}},
        {"RPC_EndRound", {true, int32_t{99}, int32_t{0}, false, false, false}},
    };
    for (const Call& c : forged)
        ASSERT_TRUE(
            rogue.client().Rpc(kMatchObjectId, c.method, net::RpcTarget::AllViaServer, c.args));
    const size_t n = std::size(forged);
    ASSERT_TRUE(RunUntil([&] {
        for (Player* p : ps)
            if (p != &rogue && Game(*p).guard().refusedFrom(rogue.actor()) < n) return false;
        return true;
    }));
    for (Player* p : ps) {
        if (p == &rogue) continue;
        SCOPED_TRACE(p->actor());
        StatesManager* st = SoldierOf(*p, victim);
        EXPECT_FLOAT_EQ(st->health, 60.0f);
        EXPECT_FLOAT_EQ(st->brone, kFullArmour);
        EXPECT_FALSE(st->states.isDead);
        EXPECT_NE(st->oldClass, 4);
        EXPECT_EQ(Game(*p).team1Win, 0);
        EXPECT_FALSE(Game(*p).gameEnd);
        EXPECT_FALSE(Game(*p).roundEnd);
        EXPECT_NE(Game(*p).timer->timer_actual->value, 999) << "the forged clock is not taken";
        EXPECT_EQ(Game(*p).guard().refusedFrom(rogue.actor()), n);
        EXPECT_EQ(Game(*p).guard().refusedFrom(master), 0u);
    }
}

TEST_P(MatchTest, TheMasterLeavingMidRoundHandsOverAndTheRoundGoesOn) {
    StartMatch();
    Player& first = *ps[0];
    const int32_t leaver = first.actor();
    first.entry.connecter->ExitRoom();
    const std::vector<Player*> stay = {ps[1], ps[2], ps[3]};
    Player* next = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        for (Player* p : stay) {
            if (p->room().GetPlayer(leaver)) return false;
            if (p->client().IsMasterClient()) next = p;
        }
        return next != nullptr;
    }));
    Game(*next).SyncTimer();
    Game(*next).WaitForNewRound();
    EXPECT_TRUE(RunUntil([&] {
        for (Player* p : stay)
            if (!Game(*p).waitStart || Game(*p).timer->isStopped) return false;
        return true;
    }));
    for (Player* p : stay)
        EXPECT_EQ(Game(*p).guard().refused(), 0u) << "the new master's calls are his own";
}

TEST_P(MatchTest, EveryOtherSoldierHasAPlateShownToTeamMatesOnlyAndAHiddenBoard) {
    StartMatch();
    for (Player* p : ps) {
        const bool mine = p->room().localPlayer->isGrimholde;
        for (const auto& entry : p->room().all_players) {
            StatesManager* st = entry->states.get();
            SCOPED_TRACE(std::to_string(p->actor()) + " sees " + std::to_string(entry->netID));
            if (entry->netID == p->actor()) {
                EXPECT_FALSE(st->pUI) << "no plate over oneself";
                continue;
            }
            auto* plate = dynamic_cast<PlayerUI*>(st->pUI.get());
            ASSERT_NE(plate, nullptr);
            EXPECT_EQ(plate->nik->text(), st->nikname);
            EXPECT_EQ(Shown(plate->gameObject()), entry->isGrimholde == mine);
            ASSERT_TRUE(st->statusBar);
            EXPECT_FALSE(Shown(st->statusBar->gameObject())) << "boards give way in the match";
        }
    }
}

// Each client's clock runs at its own rate, as a device's clock drifts, and two of them start off
// by whole seconds; across three minutes of match time the master's synchronisations keep every
// clock within a second of the others. The frames run on a virtual clock paced at four times the
// wall clock, and the relay's delay and jitter shrink by the same factor, so the link is as slow
// in match time as in play. The frames need about a sixth of a core, so the pace holds beside
// other tests; the run's wall time is printed, since frames falling behind the wall clock would
// make the link faster than in play.
TEST_P(MatchTest, EveryClockStaysWithinASecondForThreeMinutesWhileTheClocksDrift) {
    constexpr double kSpeed = 4.0;
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int32_t kRun = 180;
    StartMatch(kSpeed);
    const float rates[] = {1.0f, 1.01f, 0.99f, 1.005f};
    for (size_t i = 0; i < ps.size(); ++i)
        Game(*ps[i]).clockRate = rates[i];
    MultiplayerGameMode& master = Game(*ps[0]);
    auto running = [&] {
        for (Player* p : ps)
            if (Game(*p).waitStart || Game(*p).timer->isStopped) return false;
        return true;
    };
    ASSERT_TRUE(RunUntil(running, 20.0));
    const int32_t from = master.timer->timer_actual->value;
    ASSERT_GE(from, kRun + 10) << "the round outlasts the run";
    Game(*ps[1]).timer->SetTime(from + 3);
    Game(*ps[2]).timer->SetTime(from - 2);
    // The clock's own reading between whole seconds: what is left of the round.
    auto left = [](const MultiplayerGameMode& g) {
        return static_cast<double>(g.timer->timer_actual->value) - 1.0 + g.timer->t;
    };
    // From the second synchronisation on, so that a first one resent after a loss counts.
    const int32_t settled = 2 * (master.timer->sendRate + 1) + 1;
    double worst = 0.0;
    double worstAt = 0.0;
    const auto began = std::chrono::steady_clock::now();
    auto next = began;
    int64_t frames = 0;
    while (from - master.timer->timer_actual->value < kRun && running()) {
        Engine::Step(kFrame);
        ++frames;
        next += std::chrono::microseconds(static_cast<int64_t>(1e6 * kFrame / kSpeed));
        std::this_thread::sleep_until(next);
        if (from - master.timer->timer_actual->value < settled) continue;
        double lo = left(master), hi = lo;
        for (Player* p : ps) {
            lo = std::min(lo, left(Game(*p)));
            hi = std::max(hi, left(Game(*p)));
        }
        if (hi - lo > worst) {
            worst = hi - lo;
            worstAt = from - left(master);
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("clock spread at most %.3f s (at %.1f s); %.1f s of match time in %.1f s\n", worst,
                worstAt, static_cast<double>(frames) * kFrame, wall);
    EXPECT_GE(from - master.timer->timer_actual->value, kRun) << "three minutes ran";
    EXPECT_LE(worst, 1.0);
    for (Player* p : ps)
        EXPECT_EQ(Game(*p).guard().refused(), 0u);
}

// The victim's link is his own relay: ending it and then his client is a process that died,
// with no farewell reaching the server, which finds him gone by his silence.
TEST_F(MatchKillTest, AClientKilledMidMatchIsRemovedEverywhere) {
    for (int i = 0; i < 3; ++i)
        ps.push_back(&AddPlayer());
    auto own = std::make_unique<UdpProxy>(server->port(), LinkSettings{});
    ps.push_back(&AddPlayer("", own->port()));
    FillAndStart("killed");
    Player& dying = *ps[3];
    const int32_t gone = dying.actor();
    own.reset();
    // His scene goes with his process; whatever it says on the way out reaches nobody.
    Object::Destroy(dying.entry.game->gameObject());
    Object::Destroy(dying.entry.connecter->gameObject());
    Engine::Step(1.0f / 60.0f);
    dying.net.reset();
    const std::vector<Player*> stay = {ps[0], ps[1], ps[2]};
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Player* p : stay)
                if (p->room().GetPlayer(gone) || p->net->FindSoldier(gone)) return false;
            return true;
        },
        40.0));
    for (Player* p : stay) {
        EXPECT_EQ(p->room().all_players.size(), 3u);
        EXPECT_EQ(p->entry.game->team1Count + p->entry.game->team2Count, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, MatchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Lossy" : "Clean"; });

}  // namespace
}  // namespace kravix::test
