// The start scene's load-error panel drawn through SDL's offscreen driver in both languages and
// at three screen shapes: the panel, its texts and its buttons are on the screen and every
// label fits its box. The pictures go to KRAVIX_SHOT_DIR when it is set.
#include <cstdlib>
#include <fstream>

#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/match/scenes/load.h"
#include "game/profile/DataSaver.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

// Damages three save files, opens the start scene in a hidden window and measures the error panel
// in a captured frame. The fixture opens the window in the parameter's shape and sets the language
// before the scene exists, so the panel is laid out for both. Check then takes a picture and
// compares element corners and text sizes with it, first with the error shown and again after the
// reset button has been clicked.
struct Shape {
    const char* name;
    int width, height;
};

// The parameter is a pair: the language code comes first, then the screen shape. SetUp, Draw and
// the test body take their half by index, so the order must match the Combine call at the end.
class LoadDrawTest : public TrainingTest,
                     public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        // The last argument, 0, keeps a driver already set in the environment. The variable has to
        // be in place before RenderSystem::Start, where SDL picks its driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const Shape shape = std::get<1>(GetParam());
        RenderOptions o;
        o.headless = false;
        o.window.width = shape.width;
        o.window.height = shape.height;
        o.window.hidden = true;
        // A skip returns from SetUp at once, so the UI, scenes and language below are not set.
        // GoogleTest then leaves out the test body but still calls TearDown, which has to cope
        // with that half-done state.
        if (!RenderSystem::Start(o) || !RenderSystem::Get().hasGpu())
            GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        UiSystem::Install();
        RegisterGameScenes();
        SetDeviceLanguage(std::get<0>(GetParam()));
    }
    void TearDown() override {
        SetDeviceLanguage("");
        // The base teardown runs while the renderer is still up; shutting down the renderer comes
        // last.
        TrainingTest::TearDown();
        RenderSystem::Shutdown();
    }
    PixelImage Draw(const std::string& what) const {
        PixelImage img;
        // The capture is requested first and filled in by the frame that follows. The callback
        // writes to the local img by reference, so that frame has to run before this method
        // returns.
        RenderSystem::Get().CaptureNextFrame([&](const PixelImage& p) { img = p; });
        Frames(1, kFrame);
        // With "error", "ru" and the first shape the file is named load_error_ru_16x9.png, so the
        // runs do not overwrite each other's pictures.
        if (const char* dir = std::getenv("KRAVIX_SHOT_DIR"))
            WritePng(std::filesystem::path(dir) / ("load_" + what + "_" + std::get<0>(GetParam()) +
                                                   "_" + std::get<1>(GetParam()).name + ".png"),
                     img);
        return img;
    }
    // The element lies wholly on the screen.
    static void ExpectOnScreen(RectTransform* rt, const PixelImage& img) {
        Vector3 c[4];
        // World corners are compared directly with picture pixels, which holds for a canvas whose
        // units are screen pixels. Half a pixel of slack absorbs rounding: on a 1280 wide picture,
        // x may run from -0.5 to 1280.5.
        rt->GetWorldCorners(c);
        for (const auto& p : c) {
            EXPECT_GE(p.x, -0.5f) << rt->gameObject()->name;
            EXPECT_GE(p.y, -0.5f) << rt->gameObject()->name;
            EXPECT_LE(p.x, img.width + 0.5f) << rt->gameObject()->name;
            EXPECT_LE(p.y, img.height + 0.5f) << rt->gameObject()->name;
        }
    }
    // For a label on one line: the size the text asks for must fit its box both ways, or it would
    // spill or be cut.
    static void ExpectFits(Text* text) {
        const Vector2 box = text->rectTransform()->size();
        EXPECT_LE(text->preferredWidth(), box.x + 0.5f) << text->text();
        EXPECT_LE(text->preferredHeight(), box.y + 0.5f) << text->text();
    }
    // A wrapped text breaks its lines at the box's width, so its preferred width says nothing
    // here. Too much text shows as too much height.
    static void ExpectFitsWrapped(Text* text) {
        EXPECT_LE(text->preferredHeight(), text->rectTransform()->size().y + 0.5f) << text->text();
    }
    void Check(load* starter, const std::string& what) {
        const PixelImage img = Draw(what);
        // Catches a frame that was not captured. A failed ASSERT leaves just this helper; the test
        // that called it goes on.
        ASSERT_GT(img.width, 0);
        ExpectOnScreen(GameObject::Find("errorPanel")->GetComponent<RectTransform>(), img);
        ExpectFits(starter->errorTitle.get());
        ExpectFitsWrapped(starter->errorText.get());
        for (Button* b : {starter->retryBut.get(), starter->resetBut.get()}) {
            // The reset button is hidden once the reset is done, so the second pass measures the
            // retry button alone.
            if (!b->gameObject()->activeInHierarchy()) continue;
            ExpectOnScreen(b->gameObject()->GetComponent<RectTransform>(), img);
            ExpectFits(b->gameObject()->GetComponentInChildren<Text>());
        }
    }
};

TEST_P(LoadDrawTest, TheErrorPanelFitsTheScreenBeforeAndAfterAReset) {
    ASSERT_TRUE(DataSaver().Load());
    gameData::ResetToInitial();
    // Three damaged files at once give the panel a long list to fit. Truncation replaces the old
    // contents with the seven bytes of "damaged".
    for (const char* name : {"data.kravix", "set2.kravix", "set4.kravix"})
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << "damaged";
    SceneManager::LoadScene(kStartScene);
    Run(0.2f);
    GameObject* back = GameObject::Find("background");
    ASSERT_NE(back, nullptr);
    load* starter = back->GetComponent<load>();
    ASSERT_TRUE(starter->failed());
    // The parameter is a C string; without the std::string, == would compare addresses instead of
    // letters.
    const bool english = std::string(std::get<0>(GetParam())) == "en";
    EXPECT_EQ(starter->retryBut->gameObject()->GetComponentInChildren<Text>()->text(),
              english ? "Try again" : "Повторить");
    EXPECT_EQ(starter->resetBut->gameObject()->GetComponentInChildren<Text>()->text(),
              english ? "Reset damaged files" : "Сбросить повреждённые");
    Check(starter, "error");
    // Invoke runs the click handlers directly, with no pointer event. The text and buttons change
    // with the reset, so the panel is measured a second time.
    starter->resetBut->onClick.Invoke();
    Run(0.1f);
    Check(starter, "reset");
}

// Two languages times three shapes make six runs.
INSTANTIATE_TEST_SUITE_P(LanguagesAndShapes, LoadDrawTest,
                         ::testing::Combine(::testing::Values("ru", "en"),
                                            ::testing::Values(Shape{"16x9", 1280, 720},
                                                              Shape{"19x9", 1560, 720},
                                                              Shape{"4x3", 960, 720})),
                         [](const auto& info) {
                             // GoogleTest takes letters, digits and underscores in these names,
                             // hence "ru_16x9" with an x and not a colon.
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace kravix
