// The mission view on its own scene: Movement drives the soldier under the follow camera, he
// turns towards the point dragged over the scene, walks in the camera's axes, and the world
// crosshair marks where he aims.
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/character/camera/CamHandler.h"
#include "game/character/camera/SniperScope.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/common/PlayerReferences.h"
#include "game/controls/hud/Crosshair.h"
#include "game/controls/input/Movement.h"
#include "game/controls/layout/UISettings.h"
#include "game/controls/touch/ZoneButtons.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

// Plays the mission scene in short stretches of game time and checks how the soldier, follow
// camera, HUD and touch controls answer. A test builds the ground into m, then moves the camera's
// rotatePos or works a control, and calls Run so that frames pass before state is read. The
// derived fixtures add cases for the saved layout, aiming and the run lock. The UI layout is one
// shared object that cases overwrite, so it is copied before each test and put back afterwards.
class MissionTest : public TrainingTest {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        savedLayout = *UISettings::Shared();
    }
    void TearDown() override {
        *UISettings::Shared() = savedLayout;
        TrainingTest::TearDown();
    }
    void BuildMission(int32_t cls = 1) {
        // The class goes in before the ground is built, because the weapon the soldier holds
        // depends on it: the aiming cases expect a sniper sight for class 4 and none for class 1.
        gameData::gameClass = cls;
        m = BuildMissionGround();
        // Movement sets itself up over the first frames, so isInit can be relied on only after
        // this stretch.
        Run(0.6f);
        ASSERT_TRUE(m.input && m.input->isInit);
        ASSERT_TRUE(m.camera);
    }
    StatesManager& soldier() { return *m.soldier; }
    RuntimeWeapon* held() { return soldier().w_manager.GetCurrent(); }
    static Vector2 SizeOf(Component* c) { return RectTransform::Of(c->gameObject())->size(); }
    static Vector2 PlaceOf(Component* c) {
        return RectTransform::Of(c->gameObject())->anchoredPosition();
    }
    const Camera* view() const { return m.camera->cam.get(); }
    // The finger slides up onto the run zone and lets go there: the run lock.
    void LockRun() {
        // All three calls carry one pointer id, so they read as a single finger. Position and
        // press position are equal, so the event itself holds no drag; entering butRun between
        // down and up is what sets the lock.
        FloatingJoystick* j = m.controls.joysMove.get();
        PointerEventData e;
        e.pointerId = 3;
        e.position = e.pressPosition = {200.0f, 200.0f};
        j->OnPointerDown(e);
        j->butRun->OnPointerEnter(e);
        j->OnPointerUp(e);
    }

    UISettings savedLayout;
    MissionGround m;
};

TEST_F(MissionTest, TheSoldierTurnsToTheDraggedPointAndTheCrosshairMarksHisAim) {
    BuildMission();
    EXPECT_TRUE(m.input->room()->isMission) << "moves and animates in world axes";
    EXPECT_EQ(m.camera->target.get(), soldier().transform());
    Run(1.5f);
    Vector3 toAim = Movement::kStartAim - soldier().transform()->position();
    // Dropping the height leaves only the heading to compare.
    toAim.y = 0.0f;
    EXPECT_LT(Vector3::Angle(soldier().transform()->forward(), toAim), 10.0f);
    // A point picked to the right: he turns there.
    m.camera->rotatePos = soldier().transform()->position() + Vector3(10.0f, 1.0f, 0.0f);
    Run(1.5f);
    // The picked point is offset by (10, 1, 0), so without its height it lies straight along +x,
    // which is the heading expected here.
    EXPECT_LT(Vector3::Angle(soldier().transform()->forward(), Vector3::right()), 10.0f);
    const Camera* cam = m.camera->cam.get();
    ASSERT_NE(cam, nullptr);
    // The crosshair's transform is compared in screen coordinates, so the world aim point has to
    // be projected through the same camera first.
    const Vector3 aim = cam->WorldToScreenPoint(soldier().inp.aimPosition);
    const Vector3 cross = m.hud.crosshair->transform()->position();
    EXPECT_NEAR(cross.x, aim.x, 1.0f);
    EXPECT_NEAR(cross.y, aim.y, 1.0f);
}

TEST_F(MissionTest, TheJoystickMovesTheSoldierInTheCamerasAxesWhereverHeFaces) {
    BuildMission();
    // He faces the right-hand wall while the stick pushes forward, away from the camera.
    m.camera->rotatePos = soldier().transform()->position() + Vector3(10.0f, 1.0f, 0.0f);
    // He finishes turning before the stick is pushed, so a walk along his own facing would show up
    // as movement to the right.
    Run(1.0f);
    const Vector3 from = soldier().transform()->position();
    m.controls.joysMove->SetKeyInput({0.0f, 1.0f});
    Run(1.0f);
    m.controls.joysMove->SetKeyInput({0.0f, 0.0f});
    const Vector3 moved = soldier().transform()->position() - from;
    Vector3 ahead = m.camera->camPos->forward();
    // The camera may look downwards, so its forward is flattened before it is compared with a walk
    // over the ground.
    ahead.y = 0.0f;
    // This also gives the angle check a meaning, since a tiny movement has no dependable
    // direction.
    EXPECT_GT(moved.magnitude(), 1.0f);
    EXPECT_LT(Vector3::Angle(Vector3(moved.x, 0.0f, moved.z), ahead), 20.0f);
}

// A saved layout, as the player left it in the editor.
struct LayoutCase {
    bool fireStatic;
    float fireSize, aimSize, jumpSize;
    IntPair firePos, aimPos, jumpPos;
};

class MissionLayoutTest : public MissionTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(MissionLayoutTest, TheSavedLayoutPlacesTheControlsButKeepsTheirSizes) {
    const LayoutCase c = GetParam();
    UISettings& saved = *UISettings::Shared();
    saved.fire2Static = c.fireStatic;
    saved.fire2Size = c.fireSize;
    saved.aimSize = c.aimSize;
    saved.jumpSize = c.jumpSize;
    saved.fire2Pos = c.firePos;
    saved.aimPos = c.aimPos;
    saved.jumpPos = c.jumpPos;
    gameData::gameClass = 1;
    // BuildMission is not used here because it runs frames at once, and the sizes below must be
    // measured before the layout has been applied.
    m = BuildMissionGround();
    fireBut* fire = m.controls.fire.get();
    aimBut* aim = m.controls.aim.get();
    jumpBut* jump = m.controls.jump.get();
    const Vector2 fireSize = SizeOf(fire), aimSize = SizeOf(aim), jumpSize = SizeOf(jump);
    // The first frame's creation step applies the layout.
    Run(0.2f);
    EXPECT_EQ(SizeOf(fire), fireSize);
    EXPECT_EQ(SizeOf(aim), aimSize);
    EXPECT_EQ(SizeOf(jump), jumpSize);
    EXPECT_EQ(PlaceOf(fire), ToAnchored(c.firePos)) << "placed also when saved as floating";
    EXPECT_EQ(PlaceOf(aim), ToAnchored(c.aimPos));
    EXPECT_EQ(PlaceOf(jump), ToAnchored(c.jumpPos));
    // Expected in both cases, although the first one saves fire2Static as false.
    EXPECT_TRUE(fire->isStatic);
    EXPECT_FALSE(fire->isRight) << "a press on it does not turn the look pad";
    EXPECT_TRUE(fire->gameObject()->activeSelf());
}

// Fire and jump are each saved once larger and once smaller than 1, so a saved size that did get
// applied would change the rectangle in either direction.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MissionLayoutTest,
    ::testing::Values(LayoutCase{false, 1.5f, 2.0f, 0.5f, {-420, 300}, {-160, 420}, {-140, 200}},
                      LayoutCase{true, 0.7f, 1.3f, 1.25f, {-600, 250}, {-300, 520}, {-220, 160}}));

// Aiming in the mission view moves no camera: a sniper rifle raises its scope over the follow
// camera's view, other sights show the aim crosshair; either way of leaving puts it all back.
struct AimCase {
    int32_t cls;
    bool sniper;
    // True leaves aiming through ResetInputs, false through a second click on the aim button.
    bool leaveByReset;
};

class MissionAimTest : public MissionTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(MissionAimTest, AimingShowsTheScopeOrTheAimCrosshairAndLeavingPutsTheViewBack) {
    const AimCase c = GetParam();
    BuildMission(c.cls);
    const WeaponPricel* sight = held()->w_hook->w_scope.get();
    // A weapon may have no sight at all, which counts as not sniper. Once this holds, sight is
    // known to be non-null wherever c.sniper is true, so its FOV can be read below.
    ASSERT_EQ(sight && sight->sniper, c.sniper);
    GameObject* cross = m.hud.crosshair.get();
    GameObject* crossAim = m.hud.crosshairAim.get();
    ASSERT_NE(view(), nullptr);
    ASSERT_TRUE(m.input->sc);
    GameObject* scopeView = m.input->sc->overlay();
    ASSERT_NE(scopeView, nullptr);

    m.controls.aim->Click();
    Run(0.5f);
    EXPECT_TRUE(soldier().states.isAiming);
    EXPECT_FALSE(cross->activeSelf());
    // Exactly one of the two overlays is up: the scope for a sniper sight, the aim crosshair for
    // any other.
    EXPECT_EQ(scopeView->activeSelf(), c.sniper);
    EXPECT_EQ(crossAim->activeSelf(), !c.sniper);
    if (c.sniper)
        EXPECT_NEAR(view()->fieldOfView, static_cast<float>(sight->FOV), 1.0f);
    else
        EXPECT_EQ(view()->fieldOfView, 60.0f) << "an ordinary sight does not zoom this camera";

    // No frames run after the reset, so it has to restore the view within the call itself; the
    // button gets 0.3 seconds to do the same.
    if (c.leaveByReset) {
        m.input->ResetInputs(true);
    } else {
        m.controls.aim->Click();
        Run(0.3f);
        EXPECT_FALSE(soldier().states.isAiming);
    }
    EXPECT_TRUE(cross->activeSelf());
    EXPECT_FALSE(scopeView->activeSelf());
    EXPECT_FALSE(crossAim->activeSelf());
    EXPECT_EQ(view()->fieldOfView, 60.0f);
    EXPECT_EQ(view()->cullingMask, LayerMask::Everything());
}

INSTANTIATE_TEST_SUITE_P(Sights, MissionAimTest,
                         ::testing::Values(AimCase{4, true, false}, AimCase{4, true, true},
                                           AimCase{1, false, false}, AimCase{1, false, true}));

// Fire held under the run lock: the shot ends the lock; with nothing to fire the soldier runs on.
struct RunLockCase {
    int32_t ammo;
    bool shot;
};

class MissionRunLockTest : public MissionTest, public ::testing::WithParamInterface<RunLockCase> {};

TEST_P(MissionRunLockTest, AShotEndsTheRunLockAndHeldFireAloneDoesNot) {
    const RunLockCase c = GetParam();
    BuildMission();
    // A point ahead at chest height: he faces it and may fire.
    m.camera->rotatePos = soldier().transform()->position() + Vector3(0.0f, 1.4f, 10.0f);
    Run(1.5f);
    held()->curAmmo = c.ammo;
    // Both counts are emptied so that there is nothing to fire for as long as the button is held.
    if (c.ammo == 0) held()->curCarrying = 0;
    LockRun();
    Run(0.3f);
    // The lock must be on first, or finding it off later would prove nothing about the shot.
    ASSERT_TRUE(m.controls.joysMove->isRunning);
    EXPECT_TRUE(soldier().states.isRunning) << "only the lock sprints in the mission view";
    m.controls.fire->Press();
    Run(0.1f);
    EXPECT_EQ(soldier().states.isRunning, !c.shot) << "while fire is held";
    m.controls.fire->Release();
    Run(0.3f);
    // With 30 rounds a shot leaves fewer than 30, so the comparison is true; with 0 it stays 0 <
    // 0, which is false and matches no shot.
    EXPECT_EQ(held()->curAmmo < c.ammo, c.shot);
    // Checked after the release as well: a shot ends the lock for good and does not just pause it
    // while fire is held.
    EXPECT_EQ(m.controls.joysMove->isRunning, !c.shot);
    EXPECT_EQ(soldier().states.isRunning, !c.shot);
}

INSTANTIATE_TEST_SUITE_P(Magazines, MissionRunLockTest,
                         ::testing::Values(RunLockCase{30, true}, RunLockCase{0, false}));

TEST_F(MissionTest, ThePivotButtonFlipsTheShoulderOncePerPress) {
    BuildMission();
    const BoolVariable* left = m.input->refs()->isLeftPivot.get();
    ASSERT_NE(left, nullptr);
    // The starting shoulder is read and not assumed, so the test holds whichever side is the
    // default.
    const bool from = left->value;
    m.controls.pivot->Click();
    Run(0.2f);
    EXPECT_EQ(left->value, !from);
    // The press has been used up; were act still set, later frames could flip the shoulder again
    // without a new click.
    EXPECT_FALSE(m.controls.pivot->act);
    m.controls.pivot->Click();
    Run(0.2f);
    EXPECT_EQ(left->value, from);
}

TEST_F(MissionTest, ARoundRestartBringsBackTheSeventhHudGroupAndKeepsTheCameraOnTheSoldier) {
    BuildMission();
    Transform* group = m.hud.crosshair->transform()->parent()->parent();
    // Guards the GetChild index on the next line.
    ASSERT_GT(group->childCount(), Movement::kRoundChild);
    GameObject* seventh = group->GetChild(Movement::kRoundChild)->gameObject();
    // Hidden by hand, so only RestartRound can make it active again; no frames run in between.
    seventh->SetActive(false);
    m.input->RestartRound();
    EXPECT_TRUE(seventh->activeSelf());
    EXPECT_EQ(m.camera->target.get(), soldier().transform());
    EXPECT_TRUE(m.hud.crosshair->activeSelf());
}

TEST_F(MissionTest, TheMatchEndStopsTheSoldierAndHidesTheControlsButLeavesTheCamera) {
    BuildMission();
    const Vector3 camAt = m.camera->camPos->position();
    m.input->EndGame();
    EXPECT_FALSE(m.input->isInit);
    EXPECT_FALSE(m.input->room()->controller->enabled());
    EXPECT_FALSE(m.controls.weaponPanel->activeSelf());
    // It is the panel's parent that gets hidden, so the parent's own flag is the one to read.
    EXPECT_FALSE(m.controls.actionPanel->transform()->parent()->gameObject()->activeSelf());
    EXPECT_TRUE(m.camera->enabled());
    const Vector3 from = soldier().transform()->position();
    // The same push carries him more than 1 unit in a second in the walking test; here he may
    // shift by less than 0.05 in half a second.
    m.controls.joysMove->SetKeyInput({0.0f, 1.0f});
    Run(0.5f);
    EXPECT_LT(Vector3::Distance(soldier().transform()->position(), from), 0.05f);
    // The camera stays enabled and may still settle a little, hence the wider allowance than for
    // the soldier.
    EXPECT_LT(Vector3::Distance(m.camera->camPos->position(), camAt), 0.5f);
}

}  // namespace
}  // namespace kravix
