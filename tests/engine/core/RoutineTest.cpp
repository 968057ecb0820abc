/*
 * Checks when coroutines start, wait, resume and end. A Runner component owns the routines, which
 * append to the fixture's log as they pass each stage, and the tests step frames of known length
 * and compare the log. StartCoroutine runs a routine up to its first wait straight away; after
 * that, progress comes only from stepping frames.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Empty on purpose: starting a routine takes a behaviour to own it, and nothing more.
class Runner : public MonoBehaviour {};

class RoutineTest : public CoreTest {
  protected:
    std::vector<std::string> log;
    Runner* runner = nullptr;
    void SetUp() override {
        CoreTest::SetUp();
        runner = GameObject::Create("runner")->AddComponent<Runner>();
    }
    // Passes through a timed wait and then a one-frame wait, so the log's length tells how far it
    // has come.
    Routine Steps(float wait) {
        log.push_back("begin");
        co_await WaitForSeconds{wait};
        log.push_back("after wait");
        co_await NextFrame{};
        log.push_back("end");
    }
};

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenOnScaledTime) {
    runner->StartCoroutine(Steps(0.1f));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    // The wait ends in the fifth frame, at 5 x 0.02 = 0.1 s. NextFrame then holds "end" back until
    // the sixth.
    Frames(5, 0.02f);  // 0.1 s
    EXPECT_EQ(log.size(), 2u);
    Frames(1, 0.02f);
    EXPECT_EQ(log.back(), "end");
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, PausedGameTimeHoldsGameWaitsButNotRealOnes) {
    Time::timeScale = 0.0f;
    // The lambda is kept in a variable because a coroutine lambda reads its captures from the
    // closure object, which has to outlive the routine's last resume.
    auto real = [this]() -> Routine {
        co_await WaitForSecondsRealtime{0.05f};
        log.push_back("real");
    };
    runner->StartCoroutine(Steps(0.05f));
    runner->StartCoroutine(real());
    // 0.2 s of real time go by, well past both waits of 0.05 s, but scaled time stands still and
    // so Steps stays at "begin".
    Frames(10, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "real"}));
    Time::timeScale = 1.0f;
    Frames(4, 0.02f);
    EXPECT_EQ(log.back(), "end");
}

TEST_F(RoutineTest, ZeroWaitStillLastsUntilTheNextFrame) {
    auto r = [this]() -> Routine {
        co_await WaitForSeconds{0.0f};
        log.push_back("resumed");
    };
    runner->StartCoroutine(r());
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(RoutineTest, WaitUntilAndNestedRoutines) {
    bool flag = false;
    auto inner = [this]() -> Routine {
        log.push_back("inner");
        co_await NextFrame{};
        log.push_back("inner done");
    };
    // The condition becomes true and inner starts within one frame. In the next frame inner
    // finishes and outer carries on at once, without losing a frame at the handover.
    auto outer = [&, inner]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        co_await inner();
        log.push_back("outer done");
    };
    runner->StartCoroutine(outer());
    Frames(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(RoutineTest, StopByNameEndsEveryInstanceOfThatName) {
    // The tag is taken by value and so lives in the coroutine's own frame, which lets one lambda
    // serve three routines with different tags.
    auto ticker = [this](std::string tag) -> Routine {
        for (;;) {
            co_await NextFrame{};
            log.push_back(tag);
        }
    };
    runner->StartCoroutine(ticker("a"), "tick");
    runner->StartCoroutine(ticker("b"), "tick");
    runner->StartCoroutine(ticker("c"), "other");
    Frames(1);
    EXPECT_EQ(log.size(), 3u);
    runner->StopCoroutine("tick");
    log.clear();
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "c"}));
    runner->StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RoutineTest, EndWithDeactivationAndDestructionButNotWithDisabling) {
    auto ticker = [this]() -> Routine {
        for (;;) {
            co_await NextFrame{};
            log.push_back("t");
        }
    };
    runner->StartCoroutine(ticker());
    runner->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(log.size(), 1u);  // a disabled behaviour keeps its routines
    runner->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(log.size(), 1u);
    // Reactivating does not bring the old routine back. Only the one started next ticks, once,
    // before the deferred destruction; a surviving first routine would make the count 3.
    runner->gameObject()->SetActive(true);
    runner->StartCoroutine(ticker());
    Object::Destroy(runner->gameObject());  // at the end of the frame, after one more tick
    Frames(3);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, InactiveObjectRefusesNewRoutines) {
    runner->gameObject()->SetActive(false);
    Log::Capture cap;
    EXPECT_FALSE(runner->StartCoroutine(Steps(0.1f)));
    // Creating the Routine runs none of its body, since "begin" would be in the log otherwise; it
    // is StartCoroutine that sets it going.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(cap.lines().size(), 1u);
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    auto self = [this]() -> Routine {
        log.push_back("before");
        co_await NextFrame{};
        // Stopping does not cut the routine off in the middle: it runs on to its next co_await and
        // is never resumed from there.
        runner->StopCoroutine("self");
        log.push_back("after stop");
        co_await NextFrame{};
        log.push_back("never");
    };
    runner->StartCoroutine(self(), "self");
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after stop"}));
}

}  // namespace
}  // namespace kravix
