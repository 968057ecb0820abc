// The main menu drawn through SDL's offscreen driver: the soldier preview shows in the middle of
// the screen, lit, between the menu's columns, in front of the sky.
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "game/menus/main.h"
#include "game/menus/skyMove.h"
#include "tests/engine/render/Offscreen.h"
#include "tests/game/menus/MenuFixture.h"

namespace kravix {
namespace {

constexpr int kWidth = 960, kHeight = 540;

class MainDrawTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        if (!StartOffscreen(kWidth, kHeight))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        UiSystem::Install();
    }
    void TearDown() override {
        MenuTest::TearDown();
        RenderSystem::Shutdown();
    }
    static PixelImage Draw() { return DrawFrame(kFrame); }
};

TEST_F(MainDrawTest, ThePreviewSoldierIsDrawnInTheMiddleOfTheMenu) {
    LoadProfile();
    gameData::nikname = "Volk";
    Open("main");
    Frames(10, kFrame);
    main* m = GameObject::Find("main")->GetComponent<main>();
    ASSERT_TRUE(m->character);
    // The sky holds still between the two pictures.
    GameObject::Find("sky")->GetComponent<skyMove>()->SetEnabled(false);
    const PixelImage with = Draw();
    ASSERT_EQ(with.width, kWidth);
    WritePng(std::filesystem::path(::testing::TempDir()) / "main_menu.png", with);
    m->character->SetActive(false);
    const PixelImage without = Draw();
    ASSERT_EQ(without.width, kWidth);

    // In the middle third of the screen, the soldier covers a good share of the pixels.
    int changed = 0, total = 0, lit = 0;
    for (int y = kHeight / 5; y < kHeight * 4 / 5; ++y)
        for (int x = kWidth / 3; x < kWidth * 2 / 3; ++x) {
            ++total;
            const Color32 a = with.At(x, y), b = without.At(x, y);
            if (a == b) continue;
            ++changed;
            // Lit, not a black cut-out.
            if (a.r + a.g + a.b > 120) ++lit;
        }
    EXPECT_GT(changed, total / 12);
    EXPECT_GT(lit, changed / 2);
    // The columns on either side are not covered by him.
    int sideChanged = 0;
    for (int y = kHeight / 5; y < kHeight * 4 / 5; ++y)
        for (int x : {kWidth / 12, kWidth * 11 / 12})
            if (!(with.At(x, y) == without.At(x, y))) ++sideChanged;
    EXPECT_EQ(sideChanged, 0);
}

}  // namespace
}  // namespace kravix
