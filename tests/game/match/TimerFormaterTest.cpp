/*
 * Checks how a count of seconds becomes minute and second text, first through the free function
 * and then through the component, which reads a shared variable and hands the same text to its
 * callback.
 */
#include "game/match/TimerFormater.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

TEST(FormatTimerTest, MinutesAndSecondsWithLeadingZeros) {
    // 599 splits into 9 minutes and 59 seconds, and a negative count reads as zero.
    const std::pair<int, const char*> cases[] = {
        {125, "02:05"}, {600, "10:00"}, {0, "00:00"},    {59, "00:59"},
        {60, "01:00"},  {599, "09:59"}, {3599, "59:59"}, {-3, "00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatTimer(seconds), text) << seconds;
}

class TimerFormaterTest : public CoreTest {};

TEST_F(TimerFormaterTest, ShowsItsVariableThroughItsText) {
    auto* display = GameObject::Create("clock")->AddComponent<TimerFormater>();
    display->timer = std::make_shared<IntVariable>();
    display->timer->value = 125;
    std::string shown;
    display->setText = [&shown](const std::string& s) { shown = s; };
    display->SetTextForTimer();
    EXPECT_EQ(shown, "02:05");
    EXPECT_EQ(display->text(), "02:05");
}

}  // namespace
}  // namespace kravix
