// The real clock holds a frame rate when nothing else throttles the frames; the virtual clock
// never waits.
#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

using Wall = std::chrono::steady_clock;

// Stops the loop once `seconds` of wall time have passed; frames take `workMs` each.
class WallTimer : public MonoBehaviour {
  public:
    double seconds = 0.5;
    int workMs = 0;
    Wall::time_point start = Wall::now();
    void Update() override {
        if (workMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(workMs));
        if (std::chrono::duration<double>(Wall::now() - start).count() >= seconds) Engine::Quit();
    }
};

class FramePacing : public CoreTest {
  protected:
    // Frames an idle scene runs on the real clock in `seconds`.
    static uint64_t FramesIn(RealClock& clock, double seconds, int workMs = 0) {
        auto* timer = GameObject::Create("timer")->AddComponent<WallTimer>();
        timer->seconds = seconds;
        timer->workMs = workMs;
        Engine::Run(clock);
        return Time::frameCount;
    }
};

struct RateCase {
    int clockTarget;      // the clock's own target; 0 follows the engine's limit
    double engineLimit;   // 0 leaves the default
    double expectedRate;  // frames per second
};

TEST_F(FramePacing, AnIdleRealClockLoopKeepsToItsRate) {
    const RateCase cases[] = {{20, 0, 20},
                              {50, 0, 50},
                              {0, 0, Engine::kDefaultFrameRateLimit},
                              {0, 30, 30},
                              {25, 90, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clockTarget) + " / " + std::to_string(c.engineLimit));
        Engine::Reset();
        if (c.engineLimit > 0) Engine::SetFrameRateLimit(c.engineLimit);
        RealClock clock;
        clock.SetTargetFrameRate(c.clockTarget);
        const double seconds = 0.5;
        const auto frames = static_cast<double>(FramesIn(clock, seconds));
        // Never far more than the rate (one slot of slack at the start); a busy machine may give
        // fewer.
        EXPECT_LE(frames, c.expectedRate * seconds * 1.1 + 2);
        EXPECT_GE(frames, c.expectedRate * seconds * 0.4);
    }
}

// Frames slower than the rate are not held back any further.
TEST_F(FramePacing, SlowFramesAreNotDelayed) {
    RealClock clock;
    clock.SetTargetFrameRate(100);
    const auto frames = static_cast<double>(FramesIn(clock, 0.5, 25));
    // 25 ms of work a frame allows at most 20 frames in 0.5 s; the pacer must not cut that.
    EXPECT_GE(frames, 14);
    EXPECT_LE(frames, 21);
}

// Tests, bots and benchmarks run on the virtual clock as fast as the CPU goes, whatever rate
// the real clock would hold.
TEST_F(FramePacing, TheVirtualClockNeverWaits) {
    Engine::SetFrameRateLimit(1);
    VirtualClock clock(1.0f / 60.0f);
    const auto start = Wall::now();
    Engine::Run(clock, 2000);
    const double elapsed = std::chrono::duration<double>(Wall::now() - start).count();
    EXPECT_EQ(Time::frameCount, 2000u);
    EXPECT_LT(elapsed, 1.0);
    EXPECT_NEAR(Time::time, 2000.0 / 60.0, 1e-3);
}

}  // namespace
}  // namespace kravix
