/*
 * Checks the look pad, which turns the movement of one pointer into TouchDist for the current
 * frame, and the fire button that floats with that pointer. The pad remembers who pressed it in
 * PointerId and looks that finger up in each frame; with no such finger it follows the mouse. The
 * timing checks count frames, at 60 to the second.
 */
#include "engine/input/Input.h"
#include "tests/game/controls/touch/TouchFixture.h"

namespace kravix {
namespace {

using LookPadTest = TouchTest;

// A touch at this point falls on the look pad, away from the stick.
constexpr Vector2 kLook{1300.0f, 700.0f};

TEST_F(LookPadTest, TouchDistIsTheFingersMovementThisFrame) {
    TouchDown(0, kLook);
    EXPECT_TRUE(c.look->Pressed);
    EXPECT_EQ(c.look->PointerId, 0);
    TouchMove(0, kLook + Vector2{12, -5});
    EXPECT_EQ(c.look->TouchDist, Vector2(12, -5));
    // TouchDist is no running total: a frame in which the finger rests brings it back to zero.
    Frames(1);
    EXPECT_EQ(c.look->TouchDist, Vector2::zero());
    TouchUp(0, kLook);
    EXPECT_FALSE(c.look->Pressed);
    EXPECT_EQ(c.look->TouchDist, Vector2::zero());
}

TEST_F(LookPadTest, FloatingFireButtonFollowsTheLookFingerAndGoesHalfASecondAfter) {
    TouchDown(0, kLook);
    ASSERT_TRUE(Shown(c.fire.get()));
    TouchMove(0, kLook + Vector2{40, 30});
    EXPECT_EQ(CentreOf(c.fire.get()), (kLook + Vector2{40, 30}));
    TouchUp(0, kLook + Vector2{40, 30});
    Frames(20);  // a third of a second
    EXPECT_TRUE(Shown(c.fire.get()));
    // A tap on it in time fires and keeps looking with the same finger.
    TouchDown(1, kLook + Vector2{40, 30});
    EXPECT_TRUE(c.fire->isFiring);
    EXPECT_TRUE(c.look->Pressed);
    // A full second passes with the finger down. The half second runs from the release, so the
    // button must still be there.
    Frames(60);
    EXPECT_TRUE(Shown(c.fire.get()));
    TouchUp(1, kLook + Vector2{40, 30});
    EXPECT_FALSE(c.fire->isFiring);
    Frames(20);
    EXPECT_TRUE(Shown(c.fire.get()));
    // With the 20 frames before, this makes 35 since the release, past the 30 that half a second
    // takes.
    Frames(15);
    EXPECT_FALSE(Shown(c.fire.get()));
}

TEST_F(LookPadTest, StaticFireButtonStaysPut) {
    StaticFire();
    const Vector2 home = CentreOf(c.fire.get());
    TouchDown(0, kLook);
    TouchMove(0, kLook + Vector2{40, 30});
    TouchUp(0, kLook);
    Frames(60);
    EXPECT_TRUE(Shown(c.fire.get()));
    EXPECT_EQ(CentreOf(c.fire.get()), home);
}

TEST_F(LookPadTest, RunLockKeepsTheFloatingFireButtonAway) {
    TouchDown(0, kStick);
    TouchMove(0, RunZone());
    TouchUp(0, RunZone());
    ASSERT_TRUE(joy().runAct);
    TouchDown(1, kLook);
    EXPECT_TRUE(c.look->Pressed);
    EXPECT_FALSE(Shown(c.fire.get()));
}

TEST_F(LookPadTest, LookFingerIsFoundByItsIdAfterAnEarlierFingerLifts) {
    TouchDown(0, kStick);
    TouchDown(1, kLook);
    ASSERT_EQ(c.look->PointerId, 1);
    TouchUp(0, kStick);
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // One touch is left, and its id is 1. Using the id as a position in the list of touches would
    // miss it.
    TouchMove(1, kLook + Vector2{7, 3});
    EXPECT_EQ(c.look->TouchDist, Vector2(7, 3));
}

TEST_F(LookPadTest, PointerThatIsNoTouchReadsTheMouse) {
    Input::InjectMouseMove({500, 500});
    Frames(1);
    PointerEventData e;
    e.pointerId = 3;  // no such finger
    e.position = {480, 490};
    c.look->ActivateRotate(e, false);
    Frames(1);
    // The first movement is measured from the press position in the event: (500, 500) - (480, 490)
    // = (20, 10). After that each frame is measured from the one before.
    EXPECT_EQ(c.look->TouchDist, Vector2(20, 10));
    MouseMove({510, 500});
    EXPECT_EQ(c.look->TouchDist, Vector2(10, 0));
}

TEST_F(LookPadTest, AnotherFingersReleaseDoesNotLetGoOfThePad) {
    StaticFire();
    TouchDown(0, kLook);
    const Vector2 fire = CentreOf(c.fire.get());
    TouchDown(1, fire);
    TouchUp(1, fire);
    EXPECT_TRUE(c.look->Pressed);
    EXPECT_EQ(c.look->PointerId, 0);
    // The pad is let go by the call alone; finger 0 is still down.
    c.look->CanselTouch();
    EXPECT_FALSE(c.look->Pressed);
}

}  // namespace
}  // namespace kravix
