/*
 * Puts fingers on the movement stick and checks its direction, its run and slide zones, and which
 * other controls it hides meanwhile. A touch brings the ring and both zones; dragging onto a zone
 * marks it, and lifting the finger there locks the run or starts the slide until the next touch.
 * Crouch, aim and fire act back on the stick, so the tests use a second finger or call those
 * buttons directly. Finger 0 is the one on the stick, and a check often depends on whether it is
 * still down.
 */
#include "tests/game/controls/touch/TouchFixture.h"

namespace kravix {
namespace {

using JoystickTest = TouchTest;

TEST_F(JoystickTest, DragFollowsTheFingerWithinTheRing) {
    TouchDown(0, kStick);
    EXPECT_TRUE(joy().act);
    EXPECT_TRUE(Shown(joy().background.get()));
    // The ring comes to the finger.
    EXPECT_NEAR(CentreOf(joy().background.get()).x, kStick.x, 0.01f);
    const float radius = joy().background->size().x * 0.5f;
    // Input is measured in ring radii from the point where the finger came down, so half a radius
    // to the right reads 0.5.
    TouchMove(0, kStick + Vector2{radius * 0.5f, 0});
    EXPECT_NEAR(joy().Horizontal(), 0.5f, 1e-3f);
    EXPECT_NEAR(joy().Vertical(), 0.0f, 1e-3f);
    // Beyond the ring the input is at most 1 long.
    TouchMove(0, kStick + Vector2{radius * 3.0f, radius * 3.0f});
    EXPECT_NEAR(joy().input().magnitude(), 1.0f, 1e-3f);
    TouchUp(0, kStick);
    EXPECT_FALSE(joy().act);
    EXPECT_EQ(joy().input(), Vector2::zero());
    EXPECT_FALSE(Shown(joy().background.get()));
}

TEST_F(JoystickTest, ReleasingOnTheRunZoneLocksTheRunUntilTheNextTouch) {
    TouchDown(0, kStick);
    EXPECT_TRUE(Shown(joy().runPos));
    EXPECT_TRUE(Shown(joy().slidePos));
    EXPECT_NEAR(CentreOf(joy().runPos.get()).y, RunZone().y, 0.01f);
    TouchMove(0, RunZone());
    EXPECT_TRUE(joy().runAct);
    EXPECT_TRUE(Lit(joy().butRun->im));
    EXPECT_FALSE(Shown(c.sit.get()));
    // On the zone runAct is up and the crouch button is already gone. Lifting the finger here adds
    // the lock, isRunning, and hides the fire button and the slide zone as well.
    TouchUp(0, RunZone());
    EXPECT_TRUE(joy().isRunning);
    EXPECT_TRUE(joy().runAct);
    EXPECT_FALSE(Shown(c.sit.get()));
    EXPECT_FALSE(Shown(c.fire.get()));
    EXPECT_FALSE(Shown(joy().slidePos));

    // The next touch ends the run and brings the controls back.
    TouchDown(0, kStick);
    EXPECT_FALSE(joy().isRunning);
    EXPECT_FALSE(joy().runAct);
    EXPECT_TRUE(Dim(joy().butRun->im));
    EXPECT_TRUE(Shown(c.sit.get()));
    EXPECT_TRUE(Shown(joy().slidePos));
}

TEST_F(JoystickTest, LeavingTheRunZoneWhileHeldStopsTheSprint) {
    TouchDown(0, kStick);
    TouchMove(0, RunZone());
    ASSERT_TRUE(joy().runAct);
    // The finger leaves the zone before it is lifted. Where it is at the release decides about the
    // lock, so this release locks nothing.
    TouchMove(0, kStick);
    EXPECT_FALSE(joy().runAct);
    EXPECT_TRUE(Dim(joy().butRun->im));
    EXPECT_TRUE(Shown(c.sit.get()));
    TouchUp(0, kStick);
    EXPECT_FALSE(joy().isRunning);
    EXPECT_FALSE(Shown(joy().runPos));
}

TEST_F(JoystickTest, ReleasingOnTheSlideZoneSlidesUntilTheNextTouch) {
    TouchDown(0, kStick);
    TouchMove(0, SlideZone());
    EXPECT_TRUE(joy().slideAct);
    TouchUp(0, SlideZone());
    EXPECT_TRUE(joy().isSliding);
    EXPECT_FALSE(Shown(c.sit.get()));
    // The slide hides the other zone and the crouch button. The next touch has to undo both as
    // well as end the slide.
    EXPECT_FALSE(Shown(joy().runPos));

    TouchDown(0, kStick);
    EXPECT_FALSE(joy().isSliding);
    EXPECT_FALSE(joy().slideAct);
    EXPECT_TRUE(Shown(c.sit.get()));
    EXPECT_TRUE(Shown(joy().runPos));
}

TEST_F(JoystickTest, SlideDeactivateEndsTheSlideAndHidesItsZone) {
    TouchDown(0, kStick);
    TouchMove(0, SlideZone());
    TouchUp(0, SlideZone());
    // This ends a slide without a touch. Nobody holds the stick at this point, so the slide zone
    // is hidden, while the crouch button comes back.
    joy().SlideDeactivate();
    EXPECT_FALSE(joy().isSliding);
    EXPECT_FALSE(joy().slideAct);
    EXPECT_FALSE(Shown(joy().slidePos));
    EXPECT_TRUE(Shown(c.sit.get()));
}

TEST_F(JoystickTest, HeldSecondFireButtonBlocksTheStick) {
    UseSecondFire();
    const Vector2 fire1 = CentreOf(c.fire1.get());
    // The order of the fingers is the point: the second fire button is held first, and the stick
    // then refuses a touch. Further down the stick comes first, and it is the button that gives
    // way.
    TouchDown(1, fire1);
    ASSERT_TRUE(c.fire1->isFiring);
    TouchDown(0, kStick);
    EXPECT_FALSE(joy().act);
    EXPECT_FALSE(Shown(joy().background.get()));
    TouchUp(0, kStick);
    TouchUp(1, fire1);
    EXPECT_FALSE(c.fire1->isFiring);
    // Free again: the stick takes the finger and the second fire button makes way.
    TouchDown(0, kStick);
    EXPECT_TRUE(joy().act);
    EXPECT_FALSE(Shown(c.fire1.get()));
    TouchUp(0, kStick);
    EXPECT_TRUE(Shown(c.fire1.get()));
}

TEST_F(JoystickTest, AnotherFingerNeitherMovesNorReleasesTheStick) {
    TouchDown(0, kStick);
    // The second finger lands to the right of the stick while finger 0 holds it. Only the finger
    // that took the stick may move or release it.
    TouchDown(1, kStick + Vector2{200, 0});
    TouchUp(1, kStick + Vector2{200, 0});
    EXPECT_TRUE(joy().act);
    EXPECT_EQ(joy().holder(), 0);
    TouchUp(0, kStick);
    EXPECT_FALSE(joy().act);
}

TEST_F(JoystickTest, FiringCancelsTheSprintAndReleasingShowsTheZonesAgain) {
    // A static fire button is visible before any look touch, which gives the second finger a known
    // place to press.
    StaticFire();
    TouchDown(0, kStick);
    TouchMove(0, RunZone());
    ASSERT_TRUE(joy().runAct);
    const Vector2 fire = CentreOf(c.fire.get());
    TouchDown(1, fire);
    EXPECT_TRUE(c.fire->isFiring);
    EXPECT_FALSE(joy().runAct);
    EXPECT_FALSE(Shown(joy().runPos));
    TouchUp(1, fire);
    EXPECT_FALSE(c.fire->isFiring);
    // The zones return because finger 0 is still on the stick; firing has only hidden them for a
    // while.
    EXPECT_TRUE(Shown(joy().runPos));
    EXPECT_TRUE(Shown(joy().slidePos));
}

// The state the player is in when the shot ends, and whether the zones may then be shown again.
struct ZoneCase {
    bool aiming;
    bool crouched;
    bool zonesBack;
};

TEST_F(JoystickTest, ZonesComeBackAfterFiringOnlyWhenNeitherAimingNorCrouched) {
    const ZoneCase cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
    StaticFire();
    for (const ZoneCase& zc : cases) {
        // The flags are set directly and not through Click, which would hide the zones by itself.
        // What is checked is thus the decision taken when firing ends.
        c.aim->act = zc.aiming;
        c.sit->act = zc.crouched;
        TouchDown(0, kStick);
        const Vector2 fire = CentreOf(c.fire.get());
        TouchDown(1, fire);
        TouchUp(1, fire);
        EXPECT_EQ(Shown(joy().runPos), zc.zonesBack) << zc.aiming << zc.crouched;
        EXPECT_EQ(Shown(joy().slidePos), zc.zonesBack) << zc.aiming << zc.crouched;
        // Lifting the stick finger lets the next case begin with a new touch and newly shown
        // zones.
        TouchUp(0, kStick);
    }
}

TEST_F(JoystickTest, DeactivateLetsGoAndEndsRunLockAndSlide) {
    TouchDown(0, kStick);
    TouchMove(0, RunZone());
    TouchUp(0, RunZone());
    ASSERT_TRUE(joy().isRunning);
    joy().Deactivate();
    EXPECT_FALSE(joy().isRunning);
    EXPECT_FALSE(joy().runAct);
    EXPECT_FALSE(joy().act);
    EXPECT_TRUE(Shown(c.sit.get()));

    TouchDown(0, kStick);
    TouchMove(0, kStick + Vector2{50, 0});
    // A non-zero value is put in by hand to show that Deactivate sets it back to 0 along with the
    // stick and its input.
    joy().moveStopped = 1;
    joy().Deactivate();
    EXPECT_FALSE(joy().act);
    EXPECT_EQ(joy().moveStopped, 0);
    EXPECT_EQ(joy().input(), Vector2::zero());
    // The finger still down lets go without effect.
    TouchUp(0, kStick);
    EXPECT_FALSE(joy().act);
}

TEST_F(JoystickTest, AimingHidesTheZonesWhileTheStickIsHeld) {
    TouchDown(0, kStick);
    TouchMove(0, RunZone());
    // Aiming ends the sprint although the finger still rests on the run zone. The second Click
    // finds the stick held and so shows the zone again.
    c.aim->Click();
    EXPECT_TRUE(c.aim->act);
    EXPECT_TRUE(c.aim->click);
    EXPECT_FALSE(joy().runAct);
    EXPECT_FALSE(Shown(joy().runPos));
    EXPECT_FALSE(Shown(joy().slidePos));
    c.aim->Click();
    EXPECT_FALSE(c.aim->act);
    EXPECT_TRUE(Shown(joy().runPos));
}

}  // namespace
}  // namespace kravix
