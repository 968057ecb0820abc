// Every control and readout of the training ground's HUD lies on the screen, from a small 4:3
// window to a wide 21:9 one and a 4K screen.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/character/looks/Character.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/controls/settings/Settinhs.h"
#include "game/controls/touch/ControlSprites.h"
#include "game/controls/touch/pauseBut.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

// Builds the training ground at a given screen size and compares the corners of what is drawn with
// the screen's edges. The size has to be set before the ground is built, and some time has to run
// before corners are read. Outside walks an object tree and collects the names of graphics that
// stick out; the tests join them into one message, so a failure shows all the offenders of that
// size. Two further tests use the plain fixture and check the scoreboard and the change of class
// from the pause screen.
struct ScreenCase {
    int width, height;
};

class ScreenFitTest : public TrainingTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    // The screen size is shared by the whole program, so it is put back for the tests that follow.
    void TearDown() override {
        TrainingTest::TearDown();
        Screen::SetSize(1920, 1080);
    }
};

// Names of the drawn graphics (under screen-space canvases) that stick out of the screen.
void Outside(Transform* t, int w, int h, std::vector<std::string>& out) {
    // An inactive object is not drawn and neither are its children, so the whole branch is left
    // out.
    if (!t->gameObject()->activeInHierarchy()) return;
    for (Graphic* g : t->gameObject()->GetComponents<Graphic>()) {
        // A disabled or transparent graphic is passed over by itself; its children are still
        // visited below.
        if (!g->enabled() || g->color.a < 0.01f) continue;
        Vector3 c[4];
        g->rectTransform()->GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other. Taking the smaller and the larger value keeps
        // the box right for an element that is mirrored or turned.
        const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
        const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
        // Anything thinner than a pixel, such as a bar filled to nothing, has no visible part to
        // stick out.
        if (x1 - x0 < 1.0f || y1 - y0 < 1.0f) continue;
        // Backdrops that cover the whole screen on purpose.
        if (x1 - x0 >= static_cast<float>(w) - 1.0f && y1 - y0 >= static_cast<float>(h) - 1.0f)
            continue;
        // One pixel of slack: on a screen 800 wide, a right edge at 800.6 passes and one at 802 is
        // reported.
        if (x0 < -1.0f || y0 < -1.0f || x1 > static_cast<float>(w) + 1.0f ||
            y1 > static_cast<float>(h) + 1.0f) {
            char box[96];
            std::snprintf(box, sizeof box, " [%.0f..%.0f x %.0f..%.0f]", x0, x1, y0, y1);
            out.push_back(t->gameObject()->name + box);
        }
    }
    // The children are measured on their own because a child may reach beyond its parent's box.
    for (int i = 0; i < t->childCount(); ++i)
        Outside(t->GetChild(i), w, h, out);
}

TEST_P(ScreenFitTest, EveryHudElementIsOnTheScreen) {
    const ScreenCase s = GetParam();
    Screen::SetSize(s.width, s.height);
    UiSystem::Install();
    Build(1);
    Run(0.3f);
    std::vector<std::string> outside;
    int canvases = 0;
    for (Canvas* c : Canvas::roots()) {
        // An overlay canvas is laid out in screen pixels, so its corners can be compared with the
        // screen's size. Canvases in other modes use other units.
        if (c->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        ++canvases;
        Outside(c->transform(), s.width, s.height, outside);
    }
    // With no canvas found the list would be empty too, and the test would pass without having
    // looked at anything.
    EXPECT_GT(canvases, 0);
    std::string list;
    for (const std::string& n : outside)
        list += "\n  " + n;
    EXPECT_TRUE(outside.empty()) << s.width << "x" << s.height << ":" << list;
}

TEST_P(ScreenFitTest, TheOpenSettingsFitTheScreenOverADimmedHud) {
    const ScreenCase s = GetParam();
    Screen::SetSize(s.width, s.height);
    UiSystem::Install();
    Build(1);
    // OpenSetting is a toggle: this call opens the settings, and the same call at the end of the
    // test closes them.
    g.settings->OpenSetting();
    Run(0.2f);
    ASSERT_TRUE(g.settings->setFrame->activeInHierarchy());
    ASSERT_TRUE(g.settings->backdrop->activeInHierarchy());
    std::vector<std::string> outside;
    Outside(g.settings->setFrame->transform(), s.width, s.height, outside);
    std::string list;
    for (const std::string& n : outside)
        list += "\n  " + n;
    EXPECT_TRUE(outside.empty()) << s.width << "x" << s.height << ":" << list;
    // The gear above the dimming still closes them.
    const Transform* backdrop = g.settings->backdrop->transform();
    // Of two siblings, the one with the lower index is drawn first. The gear therefore lies over
    // the backdrop and can still be pressed.
    EXPECT_LT(backdrop->GetSiblingIndex(), g.settings->setBut->transform()->GetSiblingIndex());
    g.settings->OpenSetting();
    Run(0.1f);
    EXPECT_FALSE(g.settings->backdrop->activeSelf());
}

TEST_F(TrainingTest, TheTabScoreboardShowsThePlayer) {
    // The name is set before the ground is built, so it is there when the row is filled in.
    gameData::nikname = "Курсант";
    Build(2);
    ASSERT_TRUE(g.hud.team1Rows);
    // The argument true includes inactive objects, so the rows are found without opening the
    // scoreboard.
    const auto rows = g.hud.team1Rows->gameObject()->GetComponentsInChildren<playerInfoTab>(true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->nik->text(), "Курсант");
    EXPECT_TRUE(
        g.hud.team2Rows->gameObject()->GetComponentsInChildren<playerInfoTab>(true).empty());
}

TEST_F(TrainingTest, ThePauseScreensClassIconsChangeTheClass) {
    Build(1);
    pauseBut* pause = g.controls.pause.get();
    ASSERT_NE(pause, nullptr);
    pause->Click();
    Run(0.1f);
    // The icons count from 0 and the classes from 1, so icon 2 stands for class 3.
    Image* medic = pause->clases[2].get();
    ASSERT_NE(medic, nullptr);
    medic->gameObject()->GetComponent<Button>()->onClick.Invoke();
    // The change replaces the soldier and takes time. The checks below call st() anew instead of
    // keeping a pointer from before.
    Run(0.6f);
    EXPECT_EQ(gameData::gameClass, 3);
    EXPECT_EQ(st()->character->gCl, 3);
    ASSERT_TRUE(st()->activeModel);
    EXPECT_TRUE(st()->states.onGround) << "the new soldier stands";
    // Without this check, a sprite that failed to load on both sides would compare as equal on the
    // next line.
    EXPECT_NE(medic->sprite, nullptr);
    EXPECT_EQ(medic->sprite, ControlSprites::Load("UI/3activ")) << "the chosen class is lit";
}

// The shapes run from 4:3 (800x600) to about 2.37 to 1 (2560x1080), and each one runs both
// parameterised tests.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest,
                         ::testing::Values(ScreenCase{800, 600}, ScreenCase{1024, 768},
                                           ScreenCase{1280, 720}, ScreenCase{2340, 1080},
                                           ScreenCase{2560, 1080}, ScreenCase{3840, 2160}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace kravix
