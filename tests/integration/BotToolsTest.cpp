// The bots' class tools on loopback: four bots in a room of the yard, of which one plays and the
// others are players who touch nothing, put where the scene wants them and hurt by an enemy's
// real hits through the server. The outcomes are read from the clients' own soldiers: a medic
// revives a downed team mate within the window and heals him when hurt, an engineer repairs his
// armour and lays a mine, and a bot lobs a grenade at two enemies standing together.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/core/Engine.h"
#include "game/bots/BotPilot.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/state/StatesManager.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/NavGraph.h"
#include "game/match/room/NetworkSystem.h"
#include "tests/integration/BotField.h"

namespace kravix::test {
namespace {

constexpr uint8_t kYard = 0;
constexpr float kEyes = 1.6f;
constexpr float kChest = 1.25f;
// Where a soldier stands on the other clients keeps up with him at this pace.
constexpr double kPace = 2.0;

int32_t Actor(SquadBot& b) {
    return b.net->client().LocalActorNumber();
}

class BotToolScene : public BotField {
  protected:
    // Four bots of class `cls` on the yard, two a side; only the first plays, once the scene
    // is set.
    void StartScene(int32_t cls, uint32_t seed) {
        pace = kPace;
        Start(Options(4, kYard, seed), [&] {
            for (SquadBot& b : squad->bots())
                b.profile.gameClass = cls;
        });
        if (HasFatalFailure()) return;
        std::vector<SquadBot>& bots = squad->bots();
        worker = &bots[0];
        // Nobody moves while the scene is set.
        for (SquadBot& b : bots)
            b.pilot->SetEnabled(false);
        for (size_t i = 1; i < bots.size(); ++i) {
            SquadBot& b = bots[i];
            if (Grimholde(b) == Grimholde(*worker) && !mate)
                mate = &b;
            else
                (enemies[0] ? enemies[1] : enemies[0]) = &b;
        }
        ASSERT_TRUE(mate && enemies[0] && enemies[1]) << "two a side";
        const std::shared_ptr<Map> map = LoadMap(kYard);
        ASSERT_TRUE(map);
        nav = LoadNavGraph(map->targetLevel);
        ASSERT_TRUE(nav && !nav->nodes.empty());
    }

    StatesManager* On(SquadBot& viewer, SquadBot& owner) {
        auto p = viewer.entry.room->GetPlayer(Actor(owner));
        return p ? p->states.get() : nullptr;
    }
    bool Everywhere(const std::function<bool(SquadBot&)>& f) {
        for (SquadBot& b : squad->bots())
            if (!f(b)) return false;
        return true;
    }
    // `b`'s soldier put at `at`, shown there on every client.
    void Place(SquadBot& b, const Vector3& at) {
        Soldier(b)->transform()->SetPositionAndRotation(at, Quaternion::identity());
        ASSERT_TRUE(Run(
            [&] {
                return Everywhere([&](SquadBot& o) {
                    return Vector3::Distance(On(o, b)->transform()->position(), at) < 0.05f;
                });
            },
            5.0));
    }
    // The first waypoint `ok` accepts, or -1.
    int32_t Node(const std::function<bool(const Vector3&)>& ok) const {
        for (size_t i = 0; i < nav->nodes.size(); ++i)
            if (ok(nav->nodes[i].position)) return static_cast<int32_t>(i);
        return -1;
    }
    Vector3 At(int32_t node) const { return nav->nodes[static_cast<size_t>(node)].position; }
    static bool Sees(const Vector3& feet, const Vector3& other) {
        return BotCanSee(feet + Vector3::up() * kEyes, other + Vector3::up() * kChest);
    }
    // The team mate a few metres from the worker in plain sight, the enemies far off behind
    // cover, both stood close together.
    void Stage() {
        const Vector3 w = Soldier(*worker)->transform()->position();
        const int32_t from = nav->Nearest(w);
        const int32_t m = Node([&](const Vector3& p) {
            const float d = Vector3::Distance(p, w);
            return d > 5.0f && d < 8.0f && std::abs(p.y - w.y) < 0.5f && Sees(w, p) &&
                   !nav->Path(from, nav->Nearest(p)).empty();
        });
        ASSERT_GE(m, 0) << "a spot for the team mate";
        const int32_t e = Node([&](const Vector3& p) {
            return Vector3::Distance(p, w) > 35.0f && !Sees(w, p) && !Sees(At(m), p);
        });
        ASSERT_GE(e, 0) << "a hidden spot for the enemies";
        Place(*mate, At(m));
        Place(*enemies[0], At(e));
        Place(*enemies[1], At(e) + Vector3(1.0f, 0.0f, 0.0f));
    }
    // One hit of the enemy's main weapon on `victim` (on his head with `head`), sent through
    // the server, until his own client has taken it.
    void Hit(SquadBot& shooter, SquadBot& victim, bool head) {
        const WeaponStat& s = Soldier(shooter)->w_manager.m_weapon->w_actual->stats;
        const StatesManager& st = *Soldier(victim);
        const float health = st.health;
        const float armour = st.brone;
        shooter.entry.game->SendDamage(BulletDamage(s, head ? kHeadPart : 0, 0.0f, false),
                                       Actor(shooter), kSlotMain, head ? kKillHead : kKillBody,
                                       Actor(victim));
        ASSERT_TRUE(Run([&] { return st.health != health || st.brone != armour; }, 2.0));
    }
    // Hits on the team mate until `enough` holds for his own soldier.
    void HurtMate(bool head, const std::function<bool(const StatesManager&)>& enough) {
        for (int sent = 0; sent < 20 && !enough(*Soldier(*mate)) && !HasFatalFailure(); ++sent)
            Hit(*enemies[0], *mate, head);
        ASSERT_TRUE(enough(*Soldier(*mate)));
    }
    // The enemy's client holds one of the worker's 99 mines (or grenades).
    bool EnemyHolds(bool mine) {
        const MultiplayerGameMode& g = *enemies[0]->entry.game;
        for (int32_t i = 0; i < 99; ++i) {
            const int32_t id = Actor(*worker) * 100 + i;
            if (mine ? g.HasMina(id) : g.HasGrenade(id)) return true;
        }
        return false;
    }
    size_t Refused() {
        size_t n = 0;
        for (SquadBot& b : squad->bots())
            n += b.entry.game->guard().refused();
        return n;
    }

    SquadBot* worker = nullptr;
    SquadBot* mate = nullptr;
    SquadBot* enemies[2] = {nullptr, nullptr};
    std::shared_ptr<NavGraph> nav;
};

TEST_F(BotToolScene, AMedicRevivesADownedTeamMateWithinTheWindowAndHealsHim) {
    StartScene(2, 5);
    if (HasFatalFailure()) return;
    Stage();
    if (HasFatalFailure()) return;
    HurtMate(true, [](const StatesManager& st) { return st.states.isDead; });
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Run(
        [&] { return Everywhere([&](SquadBot& o) { return On(o, *mate)->states.isDead; }); }, 5.0));
    worker->pilot->SetEnabled(true);
    float down = 0.0f;
    const bool revived =
        Run([&] { return Everywhere([&](SquadBot& o) { return !On(o, *mate)->states.isDead; }); },
            15.0, [&] { down += kBotFrame; });
    ASSERT_TRUE(revived) << "back on his feet";
    EXPECT_LT(down, static_cast<float>(mate->entry.game->resTime)) << "within the window";
    for (SquadBot& o : squad->bots())
        EXPECT_EQ(On(o, *worker)->countRes, 1) << "the medic's revive on every client";

    // He stands up hurt; the medic holds his kit on him once it has charge again.
    const float hurt = Soldier(*mate)->health;
    ASSERT_LT(hurt, kFullHealth);
    EXPECT_TRUE(Run([&] { return Soldier(*mate)->health >= hurt + 10.0f; }, 15.0))
        << "healed from " << hurt << " to " << Soldier(*mate)->health;
    EXPECT_TRUE(Run([&] { return Soldier(*worker)->countAddHp > 0; }, 5.0))
        << "his own client counts the heal as the medic's";
    EXPECT_EQ(Refused(), 0u);
}

TEST_F(BotToolScene, AnEngineerRepairsATeamMatesArmourAndLaysAMine) {
    StartScene(3, 6);
    if (HasFatalFailure()) return;
    Stage();
    if (HasFatalFailure()) return;
    HurtMate(false, [](const StatesManager& st) { return st.brone < 60.0f; });
    if (HasFatalFailure()) return;
    worker->pilot->SetEnabled(true);
    const float worn = Soldier(*mate)->brone;
    EXPECT_TRUE(Run([&] { return Soldier(*mate)->brone >= worn + 10.0f; }, 15.0))
        << "repaired from " << worn << " to " << Soldier(*mate)->brone;
    EXPECT_TRUE(Run([&] { return EnemyHolds(true); }, 15.0))
        << "the enemy's client holds the engineer's mine";
    EXPECT_EQ(Refused(), 0u);
}

TEST_F(BotToolScene, ABotThrowsAGrenadeAtTwoEnemiesStandingTogether) {
    StartScene(1, 7);
    if (HasFatalFailure()) return;
    const Vector3 w = Soldier(*worker)->transform()->position();
    const Vector3 ahead = worker->view.camera->camTrans->forward();
    const Vector3 flat = Vector3(ahead.x, 0.0f, ahead.z).normalized();
    // Two waypoints in the middle of its view, 10 to 18 m off and 1.5 to 3 m apart.
    auto inView = [&](const Vector3& p) {
        const Vector3 to = Vector3(p.x - w.x, 0.0f, p.z - w.z);
        const float d = to.magnitude();
        return d > 10.0f && d < 18.0f && Vector3::Angle(flat, to) < 20.0f && Sees(w, p);
    };
    const int32_t a = Node(inView);
    ASSERT_GE(a, 0);
    const int32_t b = Node([&](const Vector3& p) {
        const float d = Vector3::Distance(p, At(a));
        return d > 1.5f && d < 3.0f && inView(p);
    });
    ASSERT_GE(b, 0);
    Place(*enemies[0], At(a));
    Place(*enemies[1], At(b));
    worker->pilot->SetEnabled(true);
    ASSERT_TRUE(Run([&] { return EnemyHolds(false); }, 10.0))
        << "the enemy's client holds the bot's grenade";
    // From here on only the grenade's blast can hurt them.
    worker->pilot->SetEnabled(false);
    const float before[2] = {Soldier(*enemies[0])->health, Soldier(*enemies[1])->health};
    auto hurt = [&] {
        for (int i = 0; i < 2; ++i)
            if (Soldier(*enemies[i])->health < before[i] || Soldier(*enemies[i])->states.isDead)
                return true;
        return false;
    };
    EXPECT_TRUE(Run(hurt, 10.0)) << "the blast caught them";
    EXPECT_EQ(Soldier(*worker)->w_manager.dop4_weapon->curAmmo, 0) << "its one grenade";
}

}  // namespace
}  // namespace kravix::test
