/*
 * Runs the match clock in small fixed steps and counts the events it raises. Real listeners are
 * registered on its three events, each adding to a counter in the fixture, so a test can compare
 * the shown value with how often each event fired. Tick moves the time, while the synchronisation
 * mark is tested only when the caller runs CheckTime after a change.
 */
#include "game/common/M_TimeManager.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class ClockTest : public CoreTest {
  protected:
    M_TimeManager clock;
    int changes = 0, belows = 0, zeros = 0;

    void SetUp() override {
        CoreTest::SetUp();
        Count(clock.OnTimerChange, changes);
        Count(clock.OnTimerBelow, belows);
        Count(clock.OnTimerZero, zeros);
    }
    void Count(const std::shared_ptr<GameEvent>& e, int& counter) {
        auto* l = GameObject::Create("listener")->AddComponent<GameEventListener>();
        l->response.AddListener([&counter] { ++counter; });
        e->Register(l);
    }
    // Ticks like the frame loop, checking the synchronisation mark after each change as the
    // master does.
    void Run(float seconds, float dt = 0.02f) {
        for (float s = 0; s < seconds; s += dt) {
            const int before = clock.timer_actual->value;
            clock.Tick(dt);
            if (clock.timer_actual->value != before) clock.CheckTime();
        }
    }
};

TEST_F(ClockTest, InitStartsFromStartTimer) {
    clock.startTimer = 125;
    clock.isStopped = true;
    clock.Init();
    EXPECT_FALSE(clock.isStopped);
    EXPECT_EQ(clock.timer_actual->value, 125);
    // The first mark lies 10 below the start: 125 - 10 = 115.
    EXPECT_EQ(clock.nextSend, 115);
    EXPECT_FLOAT_EQ(clock.t, 1.0f);
    EXPECT_EQ(changes, 1);
}

TEST_F(ClockTest, CountsDownOneSecondAtATime) {
    clock.startTimer = 30;
    clock.Init();
    // Ending on a half second keeps rounding in the summed steps from deciding whether a fifth or
    // sixth second has passed.
    Run(5.5f);
    EXPECT_EQ(clock.timer_actual->value, 25);
    // One change comes from Init and five from the seconds counted down.
    EXPECT_EQ(changes, 6);
}

TEST_F(ClockTest, ZeroStopsTheClockAndRaisesItsEventOnce) {
    clock.startTimer = 2;
    clock.Init();
    Run(10.0f);
    EXPECT_EQ(clock.timer_actual->value, 0);
    EXPECT_TRUE(clock.isStopped);
    EXPECT_EQ(zeros, 1);
    const int changesAtZero = changes;
    Run(3.0f);
    EXPECT_EQ(changes, changesAtZero);
}

TEST_F(ClockTest, SynchronisationMarksComeEverySendRatePlusOne) {
    clock.startTimer = 60;
    clock.Init();
    Run(11.5f);  // shown value 49: below the first mark of 50
    EXPECT_EQ(belows, 1);
    // The next mark is counted from the value that crossed the last one, 49 - 10 = 39. A mark is
    // crossed only below it, at 38, hence 11 seconds between events.
    EXPECT_EQ(clock.nextSend, 39);
    Run(11.0f);  // 38
    EXPECT_EQ(belows, 2);
}

TEST_F(ClockTest, StoppedClockHoldsAndSetTimeRestartsTheSecond) {
    clock.startTimer = 100;
    clock.Init();
    clock.isStopped = true;
    Run(5.0f);
    EXPECT_EQ(clock.timer_actual->value, 100);
    clock.isStopped = false;
    clock.t = 0.1f;
    clock.SetTime(42);
    EXPECT_EQ(clock.timer_actual->value, 42);
    EXPECT_FLOAT_EQ(clock.t, 1.0f);
    // Init and SetTime raise one change each; the five stopped seconds add none.
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace kravix
