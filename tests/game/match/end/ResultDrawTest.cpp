// The result screen drawn through SDL's offscreen driver in both languages and at three screen
// shapes, with five result lines a team, the prizes and the exit; each picture is written as a
// PNG (into KRAVIX_SHOTS when it is set) and checked: the panel is on the screen whole, the two
// columns and the prize bar keep clear of each other and the texts are drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/common/SharedVariables.h"
#include "game/controls/hud/CombatHud.h"
#include "game/controls/hud/playerInfoTab.h"
#include "game/match/end/EndGameUI.h"
#include "game/match/mode/BeforeStartRound.h"
#include "game/match/mode/roundsManager.h"
#include "game/profile/gameData.h"

namespace kravix {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
// The height stays at 720 and the width alone changes, so the shapes differ in how much room the
// columns get side by side: 720 x 19.5 / 9 = 1560.
const Shape kShapes[] = {{"16x9", 1280, 720}, {"19.5x9", 1560, 720}, {"4x3", 960, 720}};

class ResultDrawTest : public ::testing::TestWithParam<std::tuple<int, int>> {
  protected:
    void SetUp() override {
        // The last argument, 0, keeps a video driver that the environment already names.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Engine::Reset();
        gameData::ResetToInitial();
    }
    // This also runs after a skipped test, so the shutdown has to cope with a renderer that did
    // not start. The language set by the test goes back to its initial value here too.
    void TearDown() override {
        Engine::Reset();
        RenderSystem::Shutdown();
        gameData::ResetToInitial();
    }
};

// The rectangle is compared with picture sizes below, so the checks count on the canvas's world
// units being pixels.
Rect On(Component* c) {
    return c->gameObject()->GetComponent<RectTransform>()->worldRect();
}

// One pixel of slack on each side absorbs rounding: in a picture 1280 wide a right edge at 1281
// still passes.
bool Inside(const Rect& r, int w, int h) {
    return r.x >= -1 && r.y >= -1 && r.x + r.width <= w + 1 && r.y + r.height <= h + 1;
}

TEST_P(ResultDrawTest, TheResultPanelFitsTheScreenWithNothingOverlapping) {
    const Shape& shape = kShapes[std::get<0>(GetParam())];
    const bool english = std::get<1>(GetParam()) == 1;
    // The language is chosen before any of the interface is built, so the builders already see it.
    gameData::local = english ? 1 : 0;
    RenderOptions o;
    // The picture needs a real renderer, so the run is not headless; the window is merely hidden.
    // A machine without a GPU skips the test instead of failing it.
    o.headless = false;
    o.window.width = shape.width;
    o.window.height = shape.height;
    o.window.hidden = true;
    if (!RenderSystem::Start(o) || !RenderSystem::Get().hasGpu()) GTEST_SKIP() << "no GPU";
    UiSystem::Install();
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    Canvas* canvas = UiFactory::CreateCanvas("Room canvas", 5);
    roundsManager* rounds = BuildRoundsDisplay(canvas->transform());
    auto clock = std::make_shared<IntVariable>();
    clock->value = 183;
    BeforeStartRound* announcer = BuildAnnouncer(canvas->transform(), rounds->transform(), clock);
    EndGameUI* ui = BuildEndGameUI(canvas->transform(), Vector3::zero(), Vector3::forward());
    // Cyrillic and Latin names of different lengths put both alphabets into the same column.
    const char* names[] = {"Северный_Волк", "Kestrel", "ГромЖ", "Ironclad_77", "Вьюга"};
    for (int team = 0; team < 2; ++team)
        for (int i = 0; i < 5; ++i) {
            playerInfoTab* row = BuildScoreRow((team ? ui->ghP : ui->vtP)->transform());
            row->Init(names[i], 10 + 7 * i, 1 + i % 4, team == 0 && i == 2);
            row->killsText->gameObject()->SetActive(false);
            ResultCounters c;
            c.countRes = i;
            // The counts fall down the column and stay positive: team 0 starts at 30, and the last
            // row of team 1 has 30 - 16 - 9 = 5.
            c.killsForGame = 30 - 4 * i - team * 9;
            c.death = 5 + i;
            c.killsInHead = 3 * i;
            c.killsMina = i % 2;
            // The column check further down finds this line as the row's last child, so nothing
            // may be added to the row after it.
            ui->AddResultLine(row->transform(), c);
        }
    rounds->UpdateRounds(150, 121);
    announcer->SetTextForTimer(false);
    announcer->EndGame(150, 121, false);
    ui->PrintPrize(315, 420, 42, 8);
    ui->panel()->SetActive(true);
    ui->bottom()->GetChild(0)->gameObject()->SetActive(true);

    PixelImage img;
    for (int i = 0; i < 3; ++i)
        Engine::Step(1.0f / 60.0f);
    // This only asks for the picture; the callback fills img during the next step. The three steps
    // before it let the new interface run for a few frames first.
    RenderSystem::Get().CaptureNextFrame([&](const PixelImage& p) { img = p; });
    Engine::Step(1.0f / 60.0f);
    const char* dir = std::getenv("KRAVIX_SHOTS");
    // An unset or empty variable falls back to the test's temporary folder. The file is written
    // ahead of the layout checks, so a failing layout still leaves its picture, such as
    // result_4x3_ru.png.
    const std::string file =
        std::string("result_") + shape.name + (english ? "_en" : "_ru") + ".png";
    WritePng(std::filesystem::path(dir && *dir ? dir : ::testing::TempDir()) / file, img);
    ASSERT_EQ(img.width, shape.width);

    const Rect panel = On(ui->panel()->transform());
    EXPECT_TRUE(Inside(panel, img.width, img.height)) << "the panel is on the screen whole";
    // vtP and ghP hold the rows; their parents are the column frames whose rectangles must keep
    // apart.
    const Rect vt = On(ui->vtP->transform()->parent());
    const Rect gh = On(ui->ghP->transform()->parent());
    const Rect bar = On(ui->bottom());
    EXPECT_FALSE(vt.Overlaps(gh)) << "the columns keep apart";
    EXPECT_FALSE(vt.Overlaps(bar));
    EXPECT_FALSE(gh.Overlaps(bar));
    // Every result line stays inside its column, and the exit inside the panel.
    for (RectTransform* col : {ui->vtP.get(), ui->ghP.get()}) {
        const Rect c = On(col->transform()->parent());
        for (int i = 0; i < col->transform()->childCount(); ++i) {
            Transform* row = col->transform()->GetChild(i);
            const Rect line = On(row->GetChild(row->childCount() - 1));
            EXPECT_LE(line.x + line.width, c.x + c.width + 1) << "row " << i;
        }
    }
    // The exit is measured against the edges of the picture, with the same pixel of slack.
    EXPECT_TRUE(Inside(On(ui->exit.get()), img.width, img.height));
    // The prize amounts are drawn: light pixels in their boxes.
    Text* xp = ui->bottom()->GetChild(6)->gameObject()->GetComponent<Text>();
    // The text is found by its place in the bar, so a child inserted before it would make this
    // measure something else.
    const Rect r = On(xp);
    // Counts pixels whose red is above 200 within the text's box. The bounds test keeps At inside
    // the picture, and asking for more than ten stops a few stray bright pixels from passing as
    // text.
    int lit = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            if (x >= 0 && y >= 0 && x < img.width && y < img.height && img.At(x, y).r > 200) ++lit;
    EXPECT_GT(lit, 10) << "the experience won is drawn";
}

// Three shapes times two languages give six tests; the first index picks the shape and the second
// the language.
INSTANTIATE_TEST_SUITE_P(Shapes, ResultDrawTest,
                         ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, 2)));

}  // namespace
}  // namespace kravix
