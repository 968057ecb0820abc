/*
 * Drives the engine with made-up frame times and checks how many fixed steps and how much clock
 * time come out. A component counts its own fixed updates while the tests step frames by hand or
 * through a virtual clock. Time and the engine are shared global state, so a second run within a
 * test begins with a reset.
 */
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class Counter : public MonoBehaviour {
  public:
    int fixed = 0;
    float fixedDelta = 0.0f;
    void FixedUpdate() override {
        ++fixed;
        // Read inside the fixed step, where it must show the step's length and not the frame's.
        fixedDelta = Time::deltaTime;
    }
};

class TimeTest : public CoreTest {};

struct StepCase {
    float frameTime;
    int frames;
    float timeScale;
    int expectedFixedSteps;
};

TEST_F(TimeTest, PhysicsStepsFollowScaledTime) {
    const StepCase cases[] = {
        {0.02f, 10, 1.0f, 10},  // one step a frame
        {0.01f, 10, 1.0f, 5},   // one every other frame
        {0.05f, 4, 1.0f, 10},   // several per frame
        {0.02f, 10, 0.5f, 5},   // slow motion
        {0.02f, 10, 0.0f, 0},   // paused
        {1.0f, 1, 1.0f, 16},    // a long stall is capped at a third of a second
    };
    for (const StepCase& c : cases) {
        Engine::Reset();
        auto* counter = GameObject::Create("c")->AddComponent<Counter>();
        Time::timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i)
            Engine::Step(c.frameTime);
        EXPECT_EQ(counter->fixed, c.expectedFixedSteps) << "frame time " << c.frameTime;
        // The paused case runs no fixed step, so the delta would still be its initial zero.
        if (counter->fixed > 0) {
            EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
        }
    }
}

TEST_F(TimeTest, ClocksAdvance) {
    Time::timeScale = 0.5f;
    Frames(10, 0.1f);
    EXPECT_EQ(Time::frameCount, 10u);
    EXPECT_NEAR(Time::time, 0.5, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.05f);
}

TEST_F(TimeTest, VirtualClockRunsAGivenNumberOfFramesAndQuitStops) {
    VirtualClock clock(0.25f);
    Engine::Run(clock, 8);
    EXPECT_EQ(Time::frameCount, 8u);
    EXPECT_NEAR(Time::time, 2.0, 1e-6);
    struct Quitter : MonoBehaviour {
        void Update() override {
            if (Time::frameCount == 3) Engine::Quit();
        }
    };
    // The count stands at 8 here, past the 3 that Quitter waits for, and the next run has no frame
    // limit to end it.
    Engine::Reset();
    GameObject::Create("q")->AddComponent<Quitter>();
    Engine::Run(clock, -1);
    EXPECT_EQ(Time::frameCount, 3u);
}

}  // namespace
}  // namespace kravix
