/*
 * Checks the process-wide quality settings: what a level brings with it, how shadow choices turn
 * into a map size, and how values out of range are brought back to supported ones. The setters
 * change static state that the getters read back, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"

namespace kravix {
namespace {

class QualityTest : public ::testing::Test {
  protected:
    // Without the reset a level or frame rate set here would leak into the next test, and the
    // check for the default of -1 depends on a clean start.
    void TearDown() override { QualitySettings::Reset(); }
};

TEST_F(QualityTest, EachLevelBringsItsShadowAndAntiAliasingDefaults) {
    const auto& levels = QualitySettings::levels();
    ASSERT_GE(levels.size(), 3u);
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        QualitySettings::SetQualityLevel(i);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), i);
        EXPECT_EQ(QualitySettings::shadows(), levels[static_cast<size_t>(i)].shadows);
        EXPECT_EQ(QualitySettings::shadowResolution(),
                  levels[static_cast<size_t>(i)].shadowResolution);
        EXPECT_EQ(QualitySettings::antiAliasing(), levels[static_cast<size_t>(i)].antiAliasing);
    }
    EXPECT_EQ(QualitySettings::names().size(), levels.size());
    // Levels out of range are clamped to the nearest end: 99 gives the last one and -3 gives 0.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(levels.size()) - 1);
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(QualityTest, ChangingTheLevelOverridesEarlierShadowChoices) {
    QualitySettings::SetQualityLevel(2);
    QualitySettings::SetShadows(ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::shadowMapSize(), 0);
    // The level is already 2, so setting it again must not be skipped as no change.
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly)
        << "a level brings its own shadows; the settings screen re-applies the player's";
}

TEST_F(QualityTest, ShadowMapFollowsTheResolution) {
    // Shadows have to be on first, since the map size is 0 while they are disabled, whatever the
    // resolution.
    QualitySettings::SetShadows(ShadowQuality::HardOnly);
    const std::pair<ShadowResolution, int> cases[] = {{ShadowResolution::Low, 512},
                                                      {ShadowResolution::Medium, 1024},
                                                      {ShadowResolution::High, 2048},
                                                      {ShadowResolution::VeryHigh, 4096}};
    for (const auto& [res, size] : cases) {
        QualitySettings::SetShadowResolution(res);
        EXPECT_EQ(QualitySettings::shadowMapSize(), size);
    }
    // The resolution is still VeryHigh here, and the size must drop to 0 all the same.
    QualitySettings::SetShadows(ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::shadowMapSize(), 0);
}

TEST_F(QualityTest, TargetFrameRateAndAntiAliasingTakeOnlyWhatTheyCanDo) {
    EXPECT_EQ(QualitySettings::targetFrameRate(), -1);
    QualitySettings::SetTargetFrameRate(30);
    EXPECT_EQ(QualitySettings::targetFrameRate(), 30);
    QualitySettings::SetTargetFrameRate(60);
    EXPECT_EQ(QualitySettings::targetFrameRate(), 60);
    // Zero is no usable rate and reads back as -1, the same as the default.
    QualitySettings::SetTargetFrameRate(0);
    EXPECT_EQ(QualitySettings::targetFrameRate(), -1);
    // Requests are rounded down to 0, 2, 4 or 8 samples: 3 gives 2, 6 gives 4, and 16 stops at 8.
    const std::pair<int, int> aa[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2},
                                      {4, 4}, {6, 4}, {8, 8}, {16, 8}};
    for (const auto& [in, out] : aa) {
        QualitySettings::SetAntiAliasing(in);
        EXPECT_EQ(QualitySettings::antiAliasing(), out) << in;
    }
}

}  // namespace
}  // namespace kravix
