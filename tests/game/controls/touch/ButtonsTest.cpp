/*
 * Presses the on-screen action buttons and checks the flags, colours, sprites and visibility they
 * leave behind. A press goes in either as an injected touch at the button's centre or as a direct
 * call of Click(). The test then stands in for the match code and calls the methods that answer
 * the press, such as Deactivate, Act, stClick or EndClick. Several buttons only record a request
 * on the press and keep it until such a call, so the order of press, answer and check matters.
 * Each test gets its own freshly built controls in c.
 */
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/profile/gameData.h"
#include "tests/game/controls/touch/TouchFixture.h"

namespace kravix {
namespace {

using ButtonsTest = TouchTest;

TEST_F(ButtonsTest, CrouchingHidesBothJumpsAndStandingBringsThemBack) {
    // The first round has the second jump button switched off, the second has it on. Standing up
    // must bring that button back only in the second round, so it follows isEnabled and is not
    // simply shown again. Each round ends standing, which leaves the next one a clean start.
    for (bool secondEnabled : {false, true}) {
        c.jump2->isEnabled = secondEnabled;
        c.jump2->gameObject()->SetActive(secondEnabled);
        TouchDown(0, CentreOf(c.sit.get()));
        TouchUp(0, CentreOf(c.sit.get()));
        EXPECT_TRUE(c.sit->act);
        EXPECT_TRUE(Lit(c.sit->spr));
        EXPECT_FALSE(Shown(c.jump.get()));
        EXPECT_FALSE(Shown(c.jump2.get()));
        c.sit->Click();
        EXPECT_FALSE(c.sit->act);
        EXPECT_TRUE(Dim(c.sit->spr));
        EXPECT_TRUE(Shown(c.jump.get()));
        EXPECT_EQ(Shown(c.jump2.get()), secondEnabled);
    }
}

TEST_F(ButtonsTest, CrouchingWithTheStickHeldHidesTheRunAndSlideZones) {
    // Finger 0 is never lifted in this test. The zones belong to a held stick, so it is the
    // toggling of the crouch that hides them and brings them back.
    TouchDown(0, kStick);
    ASSERT_TRUE(Shown(joy().runPos));
    c.sit->Click();
    EXPECT_FALSE(Shown(joy().runPos));
    EXPECT_FALSE(Shown(joy().slidePos));
    c.sit->Click();
    EXPECT_TRUE(Shown(joy().runPos));
    EXPECT_TRUE(Shown(joy().slidePos));
    // The controller's reset stands up without bringing the zones.
    c.sit->Click();
    // The click before has crouched again and hidden the zones. Deactivate lowers act and returns
    // the jump button, but the run zone stays hidden although the stick is still held; a second
    // Click would have shown it.
    c.sit->Deactivate();
    EXPECT_FALSE(c.sit->act);
    EXPECT_TRUE(Shown(c.jump.get()));
    EXPECT_FALSE(Shown(joy().runPos));
}

TEST_F(ButtonsTest, JumpIsRequestedOnceUntilTheControllerClearsIt) {
    c.jump->Click();
    EXPECT_TRUE(c.jump->act);
    EXPECT_TRUE(Lit(c.jump->spr));
    // The end of the press and the end of the request are two steps: EndJump only dims the button,
    // while act stays up until Deactivate.
    c.jump->EndJump();
    EXPECT_TRUE(c.jump->act);
    EXPECT_TRUE(Dim(c.jump->spr));
    c.jump->Deactivate();
    EXPECT_FALSE(c.jump->act);
}

TEST_F(ButtonsTest, ATapOnTheSelectedSlotDoesNothing) {
    switchBut& first = *c.switches[0];
    switchBut& second = *c.switches[1];
    // Slot 0 is selected from the start, and the test depends on it: only a tap on a slot that is
    // not selected raises click.
    ASSERT_TRUE(first.act);
    TouchDown(0, CentreOf(&first));
    TouchUp(0, CentreOf(&first));
    EXPECT_FALSE(first.click);
    TouchDown(0, CentreOf(&second));
    TouchUp(0, CentreOf(&second));
    EXPECT_TRUE(second.click);
    // The tap only asks for the change. Act and Deact carry it out and paint the slots: the
    // selected one gets the darker backing (alpha 0.5 against 0.3) and a fully opaque icon.
    second.Act();
    first.Deact();
    EXPECT_EQ(second.img->color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(second.weapIcon->color, Color::white());
    EXPECT_EQ(first.img->color, Color(0, 0, 0, 0.3f));
    EXPECT_EQ(first.weapIcon->color, Color(1, 1, 1, 0.5f));
}

TEST_F(ButtonsTest, ReloadProgressCountsDownAndFills) {
    c.reload->Click();
    EXPECT_TRUE(c.reload->isClick);
    // Lowering the flag by hand plays the reader that takes the request. The next Click must still
    // be refused, so the refusal cannot rest on isClick alone.
    c.reload->isClick = false;
    c.reload->Click();
    EXPECT_FALSE(c.reload->isClick) << "a running reload takes no second press";
    c.reload->stClick(2.5f);
    EXPECT_TRUE(c.reload->progressBar->activeSelf());
    EXPECT_EQ(c.reload->progressT->text(), "2.5");
    // One second of 2.5 has passed: the text shows the 1.5 left, while the bar fills with the part
    // done, 1.0 / 2.5 = 0.4.
    c.reload->Tick(1.0f);
    EXPECT_EQ(c.reload->progressT->text(), "1.5");
    EXPECT_FLOAT_EQ(c.reload->barImg->fillAmount, 0.4f);
    c.reload->endClick();
    EXPECT_FALSE(c.reload->act);
    EXPECT_FALSE(c.reload->progressBar->activeSelf());
}

// One run of the bar: StClick gets duration, a single Tick gets elapsed, and text and width are
// what must show afterwards.
struct InfoCase {
    float duration;
    float elapsed;
    const char* text;
    float width;
};

TEST_F(ButtonsTest, InfoBarCountsDownWithOneDecimalAndGrowsTo196) {
    // The text is the time left and the width is 196 * elapsed / duration. For 3.5 and 1.0 that
    // gives "2.5" and 196 / 3.5 = 56; for 2.0 and 0.25 the 1.75 left is rounded to "1.8" and the
    // width is 24.5.
    const InfoCase cases[] = {{7.0f, 0.0f, "7.0", 0.0f},
                              {7.0f, 3.5f, "3.5", 98.0f},
                              {3.5f, 1.0f, "2.5", 56.0f},
                              {2.0f, 0.25f, "1.8", 24.5f},
                              {2.0f, 2.0f, "0.0", 196.0f}};
    InfoTextBar& bar = *c.infoBar;
    for (const InfoCase& ic : cases) {
        // There is no EndClick between the cases, so StClick must restart a bar that is still
        // showing the previous one: the width goes back to 0 and the time counts from the new
        // duration.
        bar.StClick(ic.duration, 0);
        EXPECT_TRUE(bar.gameObject()->activeSelf());
        EXPECT_EQ(bar.textName->text(), "Перезарядка");
        EXPECT_EQ(bar.bar2Img->rectTransform()->sizeDelta, Vector2(0, 8));
        bar.Tick(ic.elapsed);
        EXPECT_EQ(bar.progressT->text(), ic.text) << ic.duration << " " << ic.elapsed;
        EXPECT_NEAR(bar.bar2Img->rectTransform()->sizeDelta.x, ic.width, 1e-3f);
        EXPECT_FLOAT_EQ(bar.bar2Img->rectTransform()->sizeDelta.y, 8.0f);
    }
    // Ending hides the bar but keeps the elapsed time, here the 2.0 of the last case.
    bar.EndClick();
    EXPECT_FALSE(bar.gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(bar.currentAmount, 2.0f);
}

TEST_F(ButtonsTest, InfoBarCaptionsByKind) {
    // The index is the kind given to StClick as its second argument; kind 0 is the caption that
    // the countdown test above expects.
    const char* captions[] = {"Перезарядка", "Установка бомбы", "Разминирование бомбы", ""};
    for (int b = 0; b < 4; ++b) {
        c.infoBar->StClick(1.0f, b);
        EXPECT_EQ(c.infoBar->textName->text(), captions[b]);
    }
}

TEST_F(ButtonsTest, TargetBarsFillByValueOverMaximum) {
    // The fraction must survive the division: 62.5 / 125 = 0.5. A value equal to the maximum fills
    // the bar completely.
    c.hb->SetBar(62.5f, 125);
    EXPECT_FLOAT_EQ(c.hb->bar->fillAmount, 0.5f);
    c.bb->SetBar(100.0f, 100);
    EXPECT_FLOAT_EQ(c.bb->bar->fillAmount, 1.0f);
}

TEST_F(ButtonsTest, BombButtonFlagsPressAndReleaseAndDrivesTheLookPad) {
    BombActivatorManager& b = *c.bombActivateBut;
    b.Activate();
    const Vector2 at = CentreOf(&b);
    TouchDown(0, at);
    EXPECT_TRUE(b.click);
    EXPECT_TRUE(b.isClick);
    EXPECT_TRUE(c.look->Pressed);
    // The press alone starts no timing. StClick does, and currentAmount then counts up from 0, so
    // one Tick of 0.5 leaves 0.5 of the 7 seconds.
    b.StClick(7.0f);
    b.Tick(0.5f);
    EXPECT_TRUE(b.act);
    EXPECT_FLOAT_EQ(b.currentAmount, 0.5f);
    TouchUp(0, at);
    EXPECT_TRUE(b.endClick);
    EXPECT_FALSE(b.isClick);
    EXPECT_FALSE(c.look->Pressed);
    // The field endClick and the method EndClick differ only in case: the release raises the
    // field, and the method lowers it together with act and click.
    b.EndClick();
    EXPECT_FALSE(b.act || b.click || b.endClick);
    b.ChangeSprite(1);
    EXPECT_EQ(b.img->sprite, b.icons[1]);
    // This call changes nothing: the sprite stays the one that index 1 has set.
    b.ChangeSprite(5);
    EXPECT_EQ(b.img->sprite, b.icons[1]);
    b.Deactivate();
    EXPECT_FALSE(Shown(&b));
}

TEST_F(ButtonsTest, DropBombTapCallsWhatTheSceneBound) {
    int drops = 0;
    auto* drop = c.dropBut->GetComponent<bombDropBut>();
    // The listener holds a reference to the local counter, so the click has to happen while this
    // test body runs. The button is made active before it is clicked, as a hidden control takes no
    // press.
    drop->onClick.AddListener([&drops] { ++drops; });
    c.dropBut->SetActive(true);
    Click(CentreOf(drop));
    EXPECT_EQ(drops, 1);
}

TEST_F(ButtonsTest, ScoreboardShowsWhileHeld) {
    // The scoreboard is the object that the fixture hands to BuildTouchControls. It starts hidden
    // and is visible only between press and release.
    const Vector2 at = CentreOf(c.tab.get());
    TouchDown(0, at);
    EXPECT_TRUE(scoreboard->activeSelf());
    EXPECT_TRUE(Lit(c.tab->spr));
    TouchUp(0, at);
    EXPECT_FALSE(scoreboard->activeSelf());
    EXPECT_TRUE(Dim(c.tab->spr));
}

TEST_F(ButtonsTest, PausePanelTogglesAndMarksTheCurrentClass) {
    pauseBut& p = *c.pause;
    p.Click();
    EXPECT_TRUE(p.panel->activeSelf());
    EXPECT_TRUE(Lit(p.spr));
    // Classes count from 1 and the pictures in clases from 0, so class 3 is clases[2]. The class
    // is set before StartRound, whose marking is checked below.
    gameData::gameClass = 3;
    p.StartRound();
    EXPECT_EQ(p.clases[2]->sprite, ControlSprites::Load("UI/3activ"));
    EXPECT_EQ(p.clases[0]->sprite, ControlSprites::Load("UI/1"));
    // The marked and the plain picture must be different sprites; otherwise the first comparison
    // above would prove nothing.
    EXPECT_NE(p.clases[2]->sprite, ControlSprites::Load("UI/3"));
    EXPECT_FLOAT_EQ(p.line->anchoredPosition().x,
                    p.clases[2]->rectTransform()->anchoredPosition().x);
    EXPECT_FLOAT_EQ(p.line->anchoredPosition().y, 2.0f);
    p.Click();
    EXPECT_FALSE(p.panel->activeSelf());
    EXPECT_TRUE(Dim(p.spr));
    // gameClass is shared by the whole program and outlives this test, so it is set to 1 for the
    // tests that follow.
    gameData::gameClass = 1;
}

TEST_F(ButtonsTest, FireFramesFollowTheToolAndIgnoreUnknownFrames) {
    c.fire->ChangeFrame(2);
    EXPECT_EQ(c.fire->spr->sprite, c.fire->frames[2]);
    // No frame is chosen for 9, and the button keeps the picture of frame 2.
    c.fire->ChangeFrame(9);
    EXPECT_EQ(c.fire->spr->sprite, c.fire->frames[2]);
    c.aim->ChangeFrame(1);
    EXPECT_EQ(c.aim->spr->sprite, c.aim->frames[1]);
}

TEST_F(ButtonsTest, ToolAimButtonIsHeldAndDrivesTheLookPad) {
    // With weap false the button serves a tool: click is true for as long as the finger is down,
    // and act stays false. With a weapon, Click toggles act instead.
    c.aim->weap = false;
    const Vector2 at = CentreOf(c.aim.get());
    TouchDown(0, at);
    EXPECT_TRUE(c.aim->click);
    EXPECT_FALSE(c.aim->act);
    EXPECT_TRUE(c.look->Pressed);
    TouchUp(0, at);
    EXPECT_FALSE(c.aim->click);
    EXPECT_FALSE(c.look->Pressed);
    c.aim->Click();
    EXPECT_FALSE(c.aim->act) << "a tool's aim button is no toggle";
}

}  // namespace
}  // namespace kravix
