// The training ground drawn through SDL's offscreen driver: the crosshair, the health bar and a
// aim button are on the screen, over the yard.
#include <unistd.h>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "game/controls/hud/UIHealthBar.h"
#include "tests/engine/render/Offscreen.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

constexpr int kWidth = 960, kHeight = 540;

class TrainingDrawTest : public TrainingTest {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        if (!StartOffscreen(kWidth, kHeight))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        UiSystem::Install();
    }
    void TearDown() override {
        TrainingTest::TearDown();
        RenderSystem::Shutdown();
    }
    static PixelImage Draw() { return DrawFrame(kFrame); }
    // Pixels of a box around a UI element's pivot that differ between the two frames.
    static int Changed(const PixelImage& a, const PixelImage& b, const Vector3& at, int half) {
        int n = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
                if (!(a.At(x, y) == b.At(x, y))) ++n;
            }
        return n;
    }
};

TEST_F(TrainingDrawTest, TheHudIsDrawnOverTheYard) {
    Build(1);
    Run(0.5f);
    const PixelImage withHud = Draw();
    ASSERT_EQ(withHud.width, kWidth);
    WritePng(std::filesystem::path(::testing::TempDir()) / "training_ground.png", withHud);
    for (Canvas* c : std::vector<Canvas*>(Canvas::roots()))
        c->gameObject()->SetActive(false);
    const PixelImage bare = Draw();
    ASSERT_EQ(bare.width, kWidth);
    const Vector3 cross = g.hud.crosshair->transform()->position();
    EXPECT_NEAR(cross.x, kWidth / 2.0f, 2.0f);
    EXPECT_NEAR(cross.y, kHeight / 2.0f, 2.0f);
    EXPECT_GT(Changed(withHud, bare, cross, 12), 8);
    const Vector3 health = g.hud.health->healthBar->transform()->position();
    EXPECT_GT(Changed(withHud, bare, health, 3), 8);
    const Vector3 aim = g.controls.aim->transform()->position();
    EXPECT_GT(Changed(withHud, bare, aim, 10), 40);
    // The yard itself is drawn: the sky above, the floor below differ.
    EXPECT_FALSE(bare.At(kWidth / 2, kHeight - 5) == bare.At(kWidth / 2, 5));
}

}  // namespace
}  // namespace kravix
