/*
 * Checks the frame meter's once-a-second figures and the choice of a quality level from a measured
 * frame time, including which level a reset returns to.
 */
#include <gtest/gtest.h>

#include "engine/render/FrameMeter.h"
#include "engine/render/QualitySettings.h"

namespace kravix {
namespace {

TEST(FrameMeterTest, ReportsEachWholeSecond) {
    FrameMeter m;
    int reports = 0;
    // These 59 frames add up to 0.983 s, just short of a report. The slower frame of 1/30 s brings
    // the total to 1.017 s, so 60 frames give about 59.02 per second.
    for (int i = 0; i < 59; ++i)
        reports += m.Add(1.0 / 60.0);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(m.Add(1.0 / 30.0));
    EXPECT_NEAR(m.framesPerSecond(), 60.0 / (59.0 / 60.0 + 1.0 / 30.0), 0.01);
    EXPECT_NEAR(m.worstMilliseconds(), 33.33, 0.01);
    EXPECT_NEAR(m.meanMilliseconds(), 1000.0 / m.framesPerSecond(), 0.01);
    EXPECT_NE(m.Line().find("fps 59"), std::string::npos) << m.Line();
    EXPECT_FALSE(m.Add(-1.0)) << "a clock that runs back adds nothing";
    EXPECT_FALSE(m.Add(0.5));
    EXPECT_NEAR(m.worstMilliseconds(), 33.33, 0.01) << "figures stay until the next second";
}

TEST(FrameMeterTest, TheWarmUpPicksALevelAndTheDeviceKeepsIt) {
    const std::pair<double, int> cases[] = {{-1.0, 0}, {1.0, 3},  {4.0, 3},
                                            {6.0, 2},  {12.0, 1}, {40.0, 0}};
    for (const auto& [ms, level] : cases)
        EXPECT_EQ(QualitySettings::LevelForFrameTime(ms), level) << ms;
    QualitySettings::SetDeviceLevel(1);
    QualitySettings::SetQualityLevel(3);
    QualitySettings::Reset();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "reset goes back to the device's level";
    // The device level is static and outlives this test, so later tests start from 2 instead of
    // the 1 used here.
    QualitySettings::SetDeviceLevel(2);
    QualitySettings::Reset();
}

}  // namespace
}  // namespace kravix
