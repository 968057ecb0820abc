// A soldier's death and return between four real clients in plant-the-bomb, seen from his own
// view: the kill camera turns to the killer and marks him, the death panel follows, a medic
// revives within the window and cannot once the body is gone, a dead player watches his living
// team mates, and the next round gives him his own view back.
#include "game/character/camera/CameraHandler.h"
#include "game/character/combat/DamageRules.h"
#include "game/character/rig/AnimatorHook.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/hud/PlayerUI.h"
#include "game/controls/input/InputHandler.h"
#include "game/controls/touch/SimpleButtons.h"
#include "tests/integration/FieldRoom.h"

namespace kravix::test {
namespace {

// The plant-the-bomb map.
constexpr uint8_t kPtbMap = 2;

class LifeTest : public FieldRoom {
  protected:
    // `killer` shoots `victim` down at his weapon's pace.
    void Kill(Player& killer, Player& victim) {
        StatesManager* gun = SoldierOf(killer, killer);
        const WeaponStat& s = gun->w_manager.m_weapon->w_actual->stats;
        const float hit = BulletDamage(s, 0, 5.0f, false);
        for (int sent = 0; sent < 100 && !SoldierOf(victim, victim)->states.isDead; ++sent) {
            Game(killer).SendDamage(hit, killer.actor(), kSlotMain, kKillBody, victim.actor());
            RunFor(s.fireRate);
        }
        ASSERT_TRUE(RunUntil([&] {
            return Everywhere([&](Player& p) { return SoldierOf(p, victim)->states.isDead; });
        }));
    }
    static Transform* PivotOf(const StatesManager& st) {
        const auto* h = dynamic_cast<const AnimatorHook*>(st.a_hook.get());
        return h ? h->aimPivot.get() : nullptr;
    }
    CameraHandler& Cam() { return *view.camera; }
    GameObject* DeathBar(Player& p) { return Game(p).deathBar.get(); }
};

TEST_F(LifeTest, TheKillCameraShowsTheKillerThenTheDeathPanelThenTheDeadWatchTheirTeamMates) {
    StartField(1, kPtbMap);
    Player& victim = *mates.first;
    Player& mate = *mates.second;
    Player& killer = *enemies.first;
    Place(victim, {0, 0, 0});
    Place(mate, {-6, 0, 0});
    Place(killer, {0, 0, 8});
    Place(*enemies.second, {0, 0, 40});
    ViewOf(victim);
    ASSERT_NE(DeathBar(victim), nullptr);
    // A short revive window, so that the body goes during the kill camera.
    Game(victim).resTime = 2;
    Kill(killer, victim);
    Play(0.2f);

    StatesManager* killerHere = SoldierOf(victim, killer);
    EXPECT_TRUE(Cam().killerKamera);
    EXPECT_EQ(Cam().target.get(), PivotOf(*killerHere)) << "the camera looks at the killer";
    auto* plate = dynamic_cast<PlayerUI*>(killerHere->pUI.get());
    ASSERT_NE(plate, nullptr);
    EXPECT_TRUE(Shown(plate->killer.get())) << "the killer is marked";
    EXPECT_FALSE(Shown(DeathBar(victim))) << "no panel during the kill camera";

    Play(InputHandler::kKillCameraTime);
    EXPECT_FALSE(Cam().killerKamera);
    EXPECT_FALSE(plate->killer->activeSelf());
    // The window closed during the kill camera: the body is gone on every client, and
    // plant-the-bomb keeps him out for the round, so the panel opens on spectating.
    ASSERT_TRUE(
        Everywhere([&](Player& p) { return !SoldierOf(p, victim)->activeModel->activeSelf(); }));
    ASSERT_TRUE(Shown(DeathBar(victim)));
    EXPECT_FALSE(DeathBar(victim)->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(DeathBar(victim)->transform()->GetChild(1)->gameObject()->activeSelf());
    RunFor(0.1);
    EXPECT_EQ(Cam().target.get(), PivotOf(*SoldierOf(victim, mate))) << "watching the team mate";
    EXPECT_NE(Cam().target.get(), PivotOf(*killerHere)) << "never an enemy";
    // The next press finds no other living team mate and stays.
    view.input->SwitchCamera();
    EXPECT_EQ(Cam().target.get(), PivotOf(*SoldierOf(victim, mate)));

    // The watched mate dies and his body goes too: nobody is left to watch, nothing changes.
    Game(mate).resTime = 1;
    Kill(killer, mate);
    ASSERT_TRUE(RunUntil([&] { return !SoldierOf(victim, mate)->activeModel->activeSelf(); }, 5.0));
    RunFor(0.1);
    EXPECT_EQ(Cam().target.get(), PivotOf(*SoldierOf(victim, mate)));

    // The next round: everybody stands again and the camera is the player's own.
    Game(*ps[0]).WaitForNewRound();
    ASSERT_TRUE(RunUntil([&] { return !SoldierOf(victim, victim)->states.isDead; }));
    // The modes raise the round's restart for the view.
    Game(victim).restartRound->Raise();
    Play(0.1f);
    EXPECT_EQ(Cam().target.get(), PivotOf(*SoldierOf(victim, victim)));
    EXPECT_EQ(view.input->curP, -1);
    EXPECT_FALSE(Shown(DeathBar(victim)));
    EXPECT_TRUE(Shown(view.controls.switches[0]->gameObject())) << "the weapons are back";
    EXPECT_TRUE(Shown(view.hud.crosshair.get()));
    for (Player* p : ps)
        EXPECT_EQ(Game(*p).guard().refused(), 0u);
}

TEST_F(LifeTest, AMedicRevivesATeamMateWithinTheWindowAndNotOnceHisBodyIsGone) {
    StartField(2, kPtbMap);
    Player& victim = *mates.first;
    Player& medic = *mates.second;
    Player& killer = *enemies.first;
    Place(victim, {0, 0, 0});
    Place(medic, {1.5f, 0, 0});
    Place(killer, {0, 0, 8});
    Place(*enemies.second, {0, 0, 40});
    ViewOf(victim);
    Kill(killer, victim);
    RunFor(1.0);

    SoldierOf(medic, victim)->ResCharactrer(medic.actor());
    ASSERT_TRUE(RunUntil([&] {
        return Everywhere([&](Player& p) { return !SoldierOf(p, victim)->states.isDead; });
    }));
    RunFor(0.2);
    for (Player* p : ps) {
        EXPECT_EQ(SoldierOf(*p, medic)->countRes, 1);
        EXPECT_EQ(Game(*p).guard().refused(), 0u);
    }
    EXPECT_FALSE(Cam().killerKamera) << "the kill camera ends with the revive";
    EXPECT_EQ(Cam().target.get(), PivotOf(*SoldierOf(victim, victim)));
    EXPECT_FALSE(Shown(DeathBar(victim)));
    Play(InputHandler::kKillCameraTime);
    EXPECT_FALSE(Shown(DeathBar(victim))) << "no death panel for the living";

    Game(victim).resTime = 1;
    Kill(killer, victim);
    ASSERT_TRUE(RunUntil(
        [&] {
            return Everywhere(
                [&](Player& p) { return !SoldierOf(p, victim)->activeModel->activeSelf(); });
        },
        5.0));
    SoldierOf(medic, victim)->ResCharactrer(medic.actor());
    ASSERT_TRUE(RunUntil([&] {
        return Everywhere(
            [&](Player& p) { return Game(p).guard().refusedFrom(medic.actor()) == 1; });
    }));
    for (Player* p : ps) {
        EXPECT_TRUE(SoldierOf(*p, victim)->states.isDead) << "too late";
        EXPECT_EQ(SoldierOf(*p, medic)->countRes, 1);
    }
}

}  // namespace
}  // namespace kravix::test
