// The training ground played end to end through the controls' flags, as fingers or keys set
// them: walk, shoot a dummy down, reload, throw a grenade, lay a mine, heal oneself.
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/character/camera/CameraHandler.h"
#include "game/controls/hud/UI_UpdateText.h"
#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/PointerCapture.h"
#include "game/explosives/WayPoints.h"
#include "game/explosives/mina.h"
#include "game/match/training/MovePlatform.h"
#include "game/match/training/PolygonManager.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

// Each test builds its own ground, changes a control or injects a key, then steps game time in 20
// ms frames and reads the result from the soldier, his weapon, the HUD or the scene. Build comes
// before any use of g, and its argument picks the class whose weapons the test needs. A changed
// flag takes effect only in the frames that follow, so the waits between action and check are part
// of what is tested.
class TrainingGroundTest : public TrainingTest {};

TEST_F(TrainingGroundTest, TheAssaultSoldierWalksShootsADummyDownReloadsAndThrowsAGrenade) {
    Build(1);
    EXPECT_EQ(weaponType(), 0);
    FloatingJoystick* stick = g.controls.joysMove.get();
    const float startZ = st()->transform()->position().z;
    stick->act = true;
    stick->SetKeyInput({0.0f, 1.0f});
    Run(1.0f);
    stick->SetKeyInput({0.0f, 0.0f});
    stick->act = false;
    Run(0.3f);
    // Measured along z alone, so the check relies on the soldier starting out facing +z.
    const float walked = st()->transform()->position().z - startZ;
    EXPECT_GT(walked, 2.0f);

    // The dummy straight ahead.
    PolygonManager* dummy = g.dummies[1].get();
    // A dummy already down would end the firing loop before its first frame, and its fall would
    // prove nothing.
    ASSERT_FALSE(dummy->isInteracting);
    // Through the sight, where the shots scatter least.
    g.controls.aim->Click();
    Run(0.3f);
    ASSERT_TRUE(st()->states.isAiming);
    const int32_t ammo = weapon()->curAmmo;
    g.controls.fire->Press();
    // At most 400 frames, 8 seconds of fire. Leaving on the frame the dummy falls starts the
    // stand-up wait below from the fall itself.
    for (int i = 0; i < 400 && !dummy->isInteracting; ++i)
        Run(kFrame);
    g.controls.fire->Release();
    g.controls.aim->Click();
    EXPECT_TRUE(dummy->isInteracting);
    EXPECT_LT(weapon()->curAmmo, ammo);
    EXPECT_LE(dummy->health, 0.0f);
    // Two seconds after it fell it stands with its full health.
    Run(PolygonManager::kStandUpTime + 0.1f);
    EXPECT_FALSE(dummy->isInteracting);
    EXPECT_FLOAT_EQ(dummy->health, dummy->baseHP);

    g.controls.reload->Click();
    Run(0.1f);
    EXPECT_TRUE(st()->states.isInteracting);
    // Read from the weapon in hand, so a change to its reload time needs no change here; 0.3 s is
    // the margin.
    Run(weapon()->w_actual->stats.reloadTime + 0.3f);
    EXPECT_FALSE(st()->states.isInteracting);
    EXPECT_EQ(weapon()->curAmmo, weapon()->w_actual->stats.magAmmo);

    Select(5);
    ASSERT_EQ(weaponType(), kGrenade);
    g.controls.fire->Press();
    Run(1.0f);
    EXPECT_TRUE(in()->isShooting);
    EXPECT_EQ(in()->grenadeTime, InputHandler::kThrowSpeed);
    g.controls.fire->Release();
    Run(0.2f);
    GameObject* grenade = GameObject::Find("grenade");
    ASSERT_NE(grenade, nullptr);
    mina* body = grenade->GetComponentInChildren<mina>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->damage);
    const Vector3 thrownFrom = grenade->transform()->position();
    Run(0.5f);
    // Back to the main weapon, the grenade slot ready again.
    EXPECT_EQ(weaponType(), 0);
    EXPECT_FALSE(in()->isShooting);
    EXPECT_EQ(st()->w_manager.dop4_weapon->curAmmo, 1);
    EXPECT_GT((grenade->transform()->position() - thrownFrom).magnitude(), 1.0f);
    EXPECT_FALSE(body->exp->activeSelf());
    // The rest of the four-second fuse: about three seconds after the release.
    Run(2.6f);
    // The fuse counts from the press, not the release: 1.0 + 0.2 + 0.5 + 2.6 = 4.3 s have passed,
    // against 1.7 s at the check that found the blast still inactive.
    EXPECT_TRUE(body->exp->activeSelf());
    EXPECT_TRUE(body->end);
}

TEST_F(TrainingGroundTest, TheHudNamesTheWeaponInTheInterfaceLanguage) {
    // Set before Build, so that the first name written to the HUD is already the English one.
    gameData::local = 1;
    Build(1);
    ASSERT_TRUE(g.hud.weaponName && g.hud.weaponName->target);
    // Kept by reference because the checks below tell the weapons apart by address, not by name.
    const Weapon& rifle = *weapon()->w_actual;
    // With an empty name the HUD comparison could pass on a blank label.
    ASSERT_FALSE(rifle.weaponNameEn.empty());
    EXPECT_EQ(g.hud.weaponName->target->text(), rifle.weaponNameEn);
    // The pistol's English name replaces the rifle's when it is drawn.
    Select(1);
    ASSERT_NE(weapon()->w_actual.get(), &rifle);
    EXPECT_EQ(g.hud.weaponName->target->text(), weapon()->w_actual->weaponNameEn);
    // With Russian chosen, the next weapon written to the HUD is named in Russian.
    gameData::local = 0;
    Select(0);
    ASSERT_EQ(weapon()->w_actual.get(), &rifle);
    EXPECT_EQ(g.hud.weaponName->target->text(), rifle.weaponName);
}

TEST_F(TrainingGroundTest, KeysAndTheMouseDriveTheSameControls) {
    UiSystem::Install();
    Input::Reset();
    Build(1);
    PointerCapture::SetCaptured(true);
    const float startZ = st()->transform()->position().z;
    Input::InjectKey(KeyCode::W, true);
    Run(0.8f);
    Input::InjectKey(KeyCode::W, false);
    Run(0.3f);
    EXPECT_GT(st()->transform()->position().z - startZ, 1.5f);
    // The key stays down for exactly one frame, which has to be enough for the switch to notice
    // it.
    Input::InjectKey(KeyCode::Alpha2, true);
    Frames(1, kFrame);
    Input::InjectKey(KeyCode::Alpha2, false);
    Run(0.2f);
    ASSERT_EQ(weapon(), st()->w_manager.s_weapon.get());
    Run(weapon()->w_actual->stats.fireRate);
    const int32_t ammo = weapon()->curAmmo;
    Input::InjectMouseButton(0, true);
    Run(0.1f);
    Input::InjectMouseButton(0, false);
    Run(0.1f);
    // The button was down for five frames, yet just one round may go.
    EXPECT_EQ(weapon()->curAmmo, ammo - 1);
    PointerCapture::SetCaptured(false);
}

TEST_F(TrainingGroundTest, AGrenadeHeldForTheWholeFuseGoesOffInTheHand) {
    Build(1);
    Select(5);
    g.controls.fire->Press();
    // Stops 0.1 s short of the four-second fuse; the next 0.3 s carries it to 4.2 s with the
    // button still held.
    Run(3.9f);
    EXPECT_TRUE(in()->isShooting);
    Run(0.3f);
    EXPECT_EQ(in()->grenadeTime, 0.0f);
    EXPECT_FALSE(in()->isShooting);
    g.controls.fire->Release();
    Run(0.3f);
    // Nothing flew: the blast shows at the hand, the grenade's body hidden.
    GameObject* blast = GameObject::Find("exp");
    ASSERT_NE(blast, nullptr);
    // The blast and the grenade's body share a parent, so the body is reached through it; passing
    // true lets the search find the body although it is hidden.
    const mina* body =
        blast->transform()->parent()->gameObject()->GetComponentInChildren<mina>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->gameObject()->activeSelf());
    EXPECT_LT((blast->transform()->position() - st()->transform()->position()).magnitude(), 2.0f);
    EXPECT_EQ(weaponType(), 0);
}

TEST_F(TrainingGroundTest, TheEngineerLaysAHarmlessMineOnTheGroundAheadWithAMarker) {
    Build(3);
    Select(4);
    ASSERT_EQ(weaponType(), kMine);
    g.controls.fire->Press();
    Run(0.1f);
    GameObject* mine = GameObject::Find("mina");
    ASSERT_NE(mine, nullptr);
    const Vector3 at = mine->transform()->position();
    const Vector3 feet = st()->transform()->position();
    EXPECT_NEAR(at.y, 0.07f, 0.02f);
    // Height is dropped from both points, leaving the distance along the ground; the height has
    // its own check above.
    EXPECT_NEAR((Vector3(at.x, 0, at.z) - Vector3(feet.x, 0, feet.z)).magnitude(), 0.5f, 0.1f);
    mina* body = mine->GetComponentInChildren<mina>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->damage);
    ASSERT_TRUE(body->wp);
    EXPECT_EQ(body->wp->target.get(), mine->transform());
    // The test never releases the button: laying the mine has to clear the flag itself, or a held
    // finger would go on firing.
    EXPECT_FALSE(g.controls.fire->isFiring);
    Run(0.2f);
    EXPECT_EQ(weapon(), st()->w_manager.m_weapon.get());
    EXPECT_FALSE(IsShown(g.controls.switches[4]->gameObject()));
}

TEST_F(TrainingGroundTest, TheMedicHealsHimselfTenPointsPerHalfSecondAndTheKitRecharges) {
    Build(2);
    Select(2);
    ASSERT_EQ(weaponType(), kMedKit);
    // Starting 35 below the full 125 gives three whole steps of ten and a last one that the cap
    // cuts to five.
    st()->health = 90.0f;
    g.controls.aim->Hold(true);
    Run(0.05f);
    EXPECT_FLOAT_EQ(st()->health, 100.0f);
    // Ten went, and the recharge has put its first point back.
    EXPECT_EQ(st()->w_manager.dop1_weapon->curAmmo, 91);
    // Both kit weapons show the same charge, though only one was used.
    EXPECT_EQ(st()->w_manager.dop2_weapon->curAmmo, 91);
    Run(0.5f);
    EXPECT_FLOAT_EQ(st()->health, 110.0f);
    // About 1.65 s after the start two more steps have come: 110 to 120, then 130 held to 125.
    Run(1.1f);
    // Capped at the full 125.
    EXPECT_FLOAT_EQ(st()->health, 125.0f);
    g.controls.aim->Hold(false);
    const int32_t left = st()->w_manager.dop1_weapon->curAmmo;
    Run(1.5f);
    EXPECT_GT(st()->w_manager.dop1_weapon->curAmmo, left);
    EXPECT_FLOAT_EQ(st()->health, 125.0f);
}

TEST_F(TrainingGroundTest, DummiesStandUpTwoSecondsAfterFallingWithTheirBaseHealth) {
    Build(1);
    for (const Ref<PolygonManager>& d : g.dummies) {
        d->health = 0.0f;
        // Called directly, since setting the health to zero by hand goes round the hit that would
        // normally lead here.
        d->Death();
    }
    // 1.9 s and then 2.1 s bracket the two-second stand-up time, so rising too early fails as well
    // as rising too late.
    Run(1.9f);
    for (const Ref<PolygonManager>& d : g.dummies)
        EXPECT_TRUE(d->isInteracting);
    EXPECT_TRUE(g.dummies[0]->anim->down());
    Run(0.2f);
    for (const Ref<PolygonManager>& d : g.dummies) {
        EXPECT_FALSE(d->isInteracting);
        EXPECT_FLOAT_EQ(d->health, 250.0f);
    }
    EXPECT_FALSE(g.dummies[0]->anim->down());
}

TEST_F(TrainingGroundTest, ThePlatformSwingsBetween561And581) {
    Build(1);
    MovePlatform* p = g.platform.get();
    float lo = 1e9f, hi = -1e9f;
    // Ten seconds of play, which must take in both ends of the swing; a slower platform needs more
    // frames.
    for (int i = 0; i < 500; ++i) {
        Run(kFrame);
        const float x = p->trans->position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    // The position is sampled once a frame and the turn may fall between two samples, hence the
    // tolerance.
    EXPECT_NEAR(hi, 581.0f, 0.15f);
    EXPECT_NEAR(lo, 561.0f, 0.15f);
}

}  // namespace
}  // namespace kravix
