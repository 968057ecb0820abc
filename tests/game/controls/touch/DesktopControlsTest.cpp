/*
 * Drives the match controls with keys and mouse and expects what fingers would have caused. Each
 * key or mouse change is injected and followed by a frame, in which the desktop input is turned
 * into presses on the same controls the touch tests use. The mouse has two modes: captured, it
 * looks, fires and aims; free, it behaves like a finger. Keys that stay down are read again in
 * later frames, so several tests depend on what is still held.
 */
#include <functional>

#include "engine/input/Input.h"
#include "tests/game/controls/touch/TouchFixture.h"

namespace kravix {
namespace {

class DesktopControlsTest : public TouchTest {
  protected:
    void Key(KeyCode k, bool down) {
        Input::InjectKey(k, down);
        Frames(1);
    }
    // Down and up each get a frame of their own, so that the controls see the key held before they
    // see it released.
    void Press(KeyCode k) {
        Key(k, true);
        Key(k, false);
    }
    void Mouse(int button, bool down) {
        Input::InjectMouseButton(button, down);
        Frames(1);
    }
};

// One key and the flag it must raise; flag reads that flag from the controls, so that one loop can
// check buttons of different types.
struct KeyCase {
    const char* name;
    KeyCode key;
    std::function<bool(const TouchControls&)> flag;
};

// Each key leaves the flag that a tap on its control leaves.
TEST_F(DesktopControlsTest, KeysRaiseTheFlagsOfTheirControls) {
    // Flags are not lowered between the cases, so the order counts: jump comes before crouch,
    // because crouching hides the jump button and Space would then do nothing. The check before
    // each press also shows that no earlier key has raised that flag.
    const KeyCase cases[] = {
        {"reload", KeyCode::R, [](const TouchControls& t) { return t.reload->isClick; }},
        {"jump", KeyCode::Space, [](const TouchControls& t) { return t.jump->act; }},
        {"crouch", KeyCode::C, [](const TouchControls& t) { return t.sit->act; }},
        {"slot 2", KeyCode::Alpha2, [](const TouchControls& t) { return t.switches[1]->click; }},
        {"slot 6", KeyCode::Alpha6, [](const TouchControls& t) { return t.switches[5]->click; }},
        {"view", KeyCode::V, [](const TouchControls& t) { return t.switchView->act; }},
        {"shoulder", KeyCode::Q, [](const TouchControls& t) { return t.pivot->act; }},
    };
    for (const KeyCase& kc : cases) {
        ASSERT_FALSE(kc.flag(c)) << kc.name;
        Press(kc.key);
        EXPECT_TRUE(kc.flag(c)) << kc.name;
    }
    // Slot 1 is selected already: like a tap on it, the key asks for nothing.
    Press(KeyCode::Alpha1);
    EXPECT_FALSE(c.switches[0]->click);
}

TEST_F(DesktopControlsTest, KeysOfHiddenControlsDoNothing) {
    c.sit->Click();  // crouched: both jumps are hidden
    Press(KeyCode::Space);
    EXPECT_FALSE(c.jump->act);
    // The number keys count from 1 and the slots from 0, so Alpha3 belongs to switches[2].
    c.switches[2]->gameObject()->SetActive(false);
    Press(KeyCode::Alpha3);
    EXPECT_FALSE(c.switches[2]->click);
}

TEST_F(DesktopControlsTest, TabHoldsTheScoreboardOpen) {
    Key(KeyCode::Tab, true);
    EXPECT_TRUE(scoreboard->activeSelf());
    Key(KeyCode::Tab, false);
    EXPECT_FALSE(scoreboard->activeSelf());
}

TEST_F(DesktopControlsTest, WasdHoldsTheStickAsAFingerWould) {
    Key(KeyCode::W, true);
    EXPECT_TRUE(joy().act);
    // The keyboard holds the stick under a pointer id of its own, which tells it apart from finger
    // 0.
    EXPECT_EQ(joy().holder(), kKeyboardPointer);
    EXPECT_FLOAT_EQ(joy().Vertical(), 1.0f);
    EXPECT_TRUE(Shown(joy().runPos));
    Key(KeyCode::D, true);
    // Two keys together do not move faster than one: the direction (1, 1) is brought to length 1,
    // which gives 1 / sqrt(2) = 0.7071 on each axis.
    EXPECT_NEAR(joy().Horizontal(), 0.7071f, 1e-3f);
    EXPECT_NEAR(joy().Vertical(), 0.7071f, 1e-3f);
    Key(KeyCode::W, false);
    Key(KeyCode::D, false);
    EXPECT_FALSE(joy().act);
    EXPECT_EQ(joy().input(), Vector2::zero());
}

TEST_F(DesktopControlsTest, ShiftIsTheRunZoneAndLettingGoLocksNothing) {
    Key(KeyCode::W, true);
    Key(KeyCode::LeftShift, true);
    EXPECT_TRUE(joy().runAct);
    EXPECT_FALSE(Shown(c.sit.get()));
    Key(KeyCode::LeftShift, false);
    EXPECT_FALSE(joy().runAct);
    EXPECT_TRUE(Shown(c.sit.get()));
    Key(KeyCode::LeftShift, true);
    // W goes up while Shift is still down. A finger lifted on the run zone would lock the run
    // here; the keys must leave isRunning false.
    Key(KeyCode::W, false);
    EXPECT_FALSE(joy().act);
    EXPECT_FALSE(joy().runAct);
    EXPECT_FALSE(joy().isRunning);
}

TEST_F(DesktopControlsTest, CrouchWhileSprintingSlidesAndHeldKeysRideItOut) {
    Key(KeyCode::W, true);
    Key(KeyCode::LeftShift, true);
    // With W and Shift down, C starts a slide and does not crouch. The stick is let go at the same
    // time, though W is still held.
    Press(KeyCode::C);
    EXPECT_TRUE(joy().isSliding);
    EXPECT_FALSE(c.sit->act);
    EXPECT_FALSE(joy().act);
    Frames(5);
    EXPECT_TRUE(joy().isSliding) << "W still held does not end the slide";
    // The controller ends the slide; the held key walks on.
    joy().SlideDeactivate();
    // The held W takes the stick again only when a frame reads the keys, so the check needs one
    // after the slide has ended.
    Frames(1);
    EXPECT_TRUE(joy().act);
    EXPECT_FLOAT_EQ(joy().Vertical(), 1.0f);
}

TEST_F(DesktopControlsTest, FingerOnTheStickWinsOverTheKeys) {
    TouchDown(0, kStick);
    Key(KeyCode::W, true);
    EXPECT_EQ(joy().holder(), 0);
    // The finger has not moved since it touched, so the stick reads 0 even with W down. The key
    // gets its turn once the finger is lifted.
    EXPECT_FLOAT_EQ(joy().Vertical(), 0.0f);
    TouchUp(0, kStick);
    Frames(1);
    EXPECT_EQ(joy().holder(), kKeyboardPointer);
    EXPECT_FLOAT_EQ(joy().Vertical(), 1.0f);
}

TEST_F(DesktopControlsTest, CapturedMouseLooksFiresAndAims) {
    PointerCapture::SetCaptured(true);
    // The first move gives the second a known start: from (900, 500) to (930, 480) is (30, -20).
    MouseMove({900, 500});
    MouseMove({930, 480});
    EXPECT_EQ(c.look->TouchDist, Vector2(30, -20));
    Mouse(0, true);
    EXPECT_TRUE(c.fire->isFiring);
    Mouse(0, false);
    EXPECT_FALSE(c.fire->isFiring);
    Mouse(1, true);
    EXPECT_TRUE(c.aim->act);
    EXPECT_TRUE(c.aim->click);
    // For a weapon both edges of the right button count as a click on the aim button. Clearing the
    // flag here shows that the release raises it anew.
    c.aim->click = false;
    Mouse(1, false);
    EXPECT_FALSE(c.aim->act);
    EXPECT_TRUE(c.aim->click);
}

TEST_F(DesktopControlsTest, CapturedMouseDoesNotPressTheControlUnderTheHiddenCursor) {
    PointerCapture::SetCaptured(true);
    Click(CentreOf(c.sit.get()));
    EXPECT_FALSE(c.sit->act);
    EXPECT_FALSE(c.look->Pressed);
}

TEST_F(DesktopControlsTest, AClickOnTheLookPadCapturesAndEscapeLetsGo) {
    // This point lies on the look pad. The click is used up by the capture, so it neither holds
    // the pad nor fires.
    Click({1300, 700});
    EXPECT_TRUE(PointerCapture::captured());
    EXPECT_FALSE(c.look->Pressed);
    EXPECT_FALSE(c.fire->isFiring) << "the capturing click does not fire";
    Press(KeyCode::Escape);
    EXPECT_FALSE(PointerCapture::captured());
    // Uncaptured, the mouse is a finger.
    Click(CentreOf(c.sit.get()));
    EXPECT_TRUE(c.sit->act);
}

TEST_F(DesktopControlsTest, OpeningTheClassPanelFreesTheMouse) {
    PointerCapture::SetCaptured(true);
    Mouse(0, true);
    ASSERT_TRUE(c.fire->isFiring);
    // The left button is still down when the panel opens. Firing must stop with the loss of the
    // capture and not wait for the button to come up.
    c.pause->Click();
    Frames(1);
    EXPECT_FALSE(PointerCapture::captured());
    EXPECT_FALSE(c.fire->isFiring);
    Mouse(0, false);
    Click({1600, 900});  // the look pad, beside the panel
    EXPECT_FALSE(PointerCapture::captured()) << "no capture while the panel is open";
    c.pause->Click();
    // Forty frames are two thirds of a second, longer than the half second for which the button
    // stays after a look touch.
    Frames(40);  // the floating fire button that came under the cursor has gone
    Click({1600, 900});
    EXPECT_TRUE(PointerCapture::captured());
}

TEST_F(DesktopControlsTest, ToolAimIsHeldWithTheRightButton) {
    PointerCapture::SetCaptured(true);
    // For a tool the right button is followed as held: click is up while it is down, and act never
    // toggles.
    c.aim->weap = false;
    Mouse(1, true);
    EXPECT_TRUE(c.aim->click);
    EXPECT_FALSE(c.aim->act);
    Mouse(1, false);
    EXPECT_FALSE(c.aim->click);
}

}  // namespace
}  // namespace kravix
