/*
 * Checks how the KRAVIX_ADS variable becomes a fill probability, first the text parser by itself
 * and then the settings read from the environment.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "services/ads/AdSettings.h"

namespace kravix {
namespace {

struct FillCase {
    const char* text;
    std::optional<double> fill;
};

class AdFillText : public ::testing::TestWithParam<FillCase> {};

TEST_P(AdFillText, Parses) {
    // Text that is refused gives nullopt, which differs from a valid 0.0. Accepted numbers lie
    // from 0 to 1 and must use up the whole text, so "0.5x" fails, and the words are
    // case-sensitive.
    EXPECT_EQ(ParseAdFill(GetParam().text), GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AdFillText,
    ::testing::Values(FillCase{"always", 1.0}, FillCase{"never", 0.0}, FillCase{"0.5", 0.5},
                      FillCase{"0", 0.0}, FillCase{"1", 1.0}, FillCase{"0.25", 0.25},
                      FillCase{"", std::nullopt}, FillCase{"sometimes", std::nullopt},
                      FillCase{"1.5", std::nullopt}, FillCase{"-0.1", std::nullopt},
                      FillCase{"0.5x", std::nullopt}, FillCase{"nan", std::nullopt},
                      FillCase{"Always", std::nullopt}));

class AdEnvironment : public ::testing::Test {
  protected:
    // The variable belongs to the whole process, so it is removed even when a test stops early.
    void TearDown() override { unsetenv("KRAVIX_ADS"); }
};

TEST_F(AdEnvironment, ChoosesTheFill) {
    setenv("KRAVIX_ADS", "never", 1);
    EXPECT_EQ(AdSettingsFromEnvironment().fillProbability, 0.0);
    setenv("KRAVIX_ADS", "0.3", 1);
    EXPECT_DOUBLE_EQ(AdSettingsFromEnvironment().fillProbability, 0.3);
    unsetenv("KRAVIX_ADS");
    // Without the variable every request is filled.
    EXPECT_EQ(AdSettingsFromEnvironment().fillProbability, 1.0);
}

TEST_F(AdEnvironment, BadValueIsReportedAndIgnored) {
    setenv("KRAVIX_ADS", "often", 1);
    // Must exist before the call below, so that the warning lands in it.
    Log::Capture cap;
    EXPECT_EQ(AdSettingsFromEnvironment().fillProbability, 1.0);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, LogLevel::Warning);
    // The warning has to quote the refused value.
    EXPECT_NE(cap.lines()[0].text.find("often"), std::string::npos);
}

TEST(AdUnits, AreBuildSettings) {
    EXPECT_FALSE(kInterstitialAdUnitId.empty());
    EXPECT_FALSE(kRewardedAdUnitId.empty());
    EXPECT_NE(kInterstitialAdUnitId, kRewardedAdUnitId);
}

}  // namespace
}  // namespace kravix
