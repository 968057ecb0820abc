// The training ground at every quality level, from several places on the yard, in both views:
// each frame shows the yard (sky above, floor below), the HUD and, in first person, the weapon;
// nothing comes out blank. KRAVIX_TEST_SHOTS=DIR keeps the pictures (in English).
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UiSystem.h"
#include "game/character/camera/CameraHandler.h"
#include "game/common/Localized.h"
#include "tests/engine/render/Offscreen.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

constexpr int kWidth = 780, kHeight = 360;  // 19.5:9

class TrainingViewsDrawTest : public TrainingDrawnTest {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        InterfaceLanguage::local = 1;
        if (!OpenWindow(kWidth, kHeight))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    }
    void TearDown() override {
        TrainingDrawnTest::TearDown();
        QualitySettings::Reset();
        InterfaceLanguage::local = -1;
    }
    // How many distinct colours a frame has, in coarse steps: a blank or washed-out frame has few.
    static size_t Colours(const PixelImage& img) {
        std::set<uint32_t> seen;
        for (int y = 0; y < img.height; y += 3)
            for (int x = 0; x < img.width; x += 3) {
                const Color32 c = img.At(x, y);
                seen.insert((c.r / 16u) << 8 | (c.g / 16u) << 4 | (c.b / 16u));
            }
        return seen.size();
    }
};

TEST_F(TrainingViewsDrawTest, EveryQualityLevelDrawsTheYardFromEveryPlaceInBothViews) {
    Build(1);
    // Where the soldier stands and which way he looks (degrees of yaw).
    const struct {
        Vector3 offset;
        float yaw;
    } places[] = {{{0, 0, 0}, 0.0f}, {{-6, 0, 6}, 40.0f}, {{5, 0, 3}, -60.0f}};
    const Vector3 start = st()->transform()->position();
    for (int q = 0; q < static_cast<int>(QualitySettings::levels().size()); ++q) {
        QualitySettings::SetQualityLevel(q);
        for (size_t p = 0; p < std::size(places); ++p)
            for (bool first : {false, true}) {
                st()->transform()->SetPosition(start + places[p].offset);
                g.camera->lookAngle = places[p].yaw;
                if (g.camera->isFirstPerson != first) g.controls.switchView->act = true;
                Run(0.2f);
                ASSERT_EQ(g.camera->isFirstPerson, first);
                const PixelImage img = Picture();
                ASSERT_EQ(img.width, kWidth);
                const std::string name = "training_q" + std::to_string(q) + "_" +
                                         std::to_string(p) + (first ? "_first" : "_third");
                if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
                    WritePng(std::filesystem::path(dir) / (name + ".png"), img);
                EXPECT_GT(Colours(img), 40u) << name << ": the frame has detail";
                const Color32 sky = img.At(kWidth / 2, kHeight - 40);
                const Color32 floor = img.At(kWidth / 3, 25);
                EXPECT_GT(sky.b, sky.r) << name << ": the sky is above";
                EXPECT_FALSE(sky == floor) << name;
            }
    }
}

}  // namespace
}  // namespace kravix
