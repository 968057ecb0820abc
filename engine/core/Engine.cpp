/*
 * Drives the frame: Step advances the clocks, then calls World, the routines and the registered
 * systems in a fixed order, and Run repeats that with times from a Clock. The system list and the
 * destruction queue live in one function-local static that these calls share. Scheduled
 * destruction is queued by object id and carried out after drawing.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace kravix {
namespace {

struct PendingDestroy {
    ObjectId id;
    double due;
};

struct LoopState {
    std::vector<EngineSystem*> systems;
    std::vector<PendingDestroy> destroys;
    // Holds the entries being destroyed right now; kept between frames so that its memory is
    // reused.
    std::vector<PendingDestroy> dueNow;
};

LoopState& Loop() {
    static LoopState s;
    return s;
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

RealClock::RealClock() : lastNs_(NowNs()) {}

float RealClock::NextFrame() {
    const double fps = targetFps_ > 0 ? targetFps_ : Engine::frameRateLimit();
    const auto periodNs = static_cast<int64_t>(1e9 / fps);
    int64_t now = NowNs();
    // Slots a period apart hold the average rate; after a stall longer than a period the slots
    // start over from now rather than letting frames race to catch up.
    if (dueNs_ == 0 || now - dueNs_ > periodNs) dueNs_ = now;
    if (dueNs_ > now) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(dueNs_ - now));
        now = NowNs();
    }
    // The next slot counts from this slot and not from now: at 100 fps, a call that comes 4 ms
    // late leaves 6 ms to the next slot instead of 10.
    dueNs_ += periodNs;
    const float dt = static_cast<float>(now - lastNs_) * 1e-9f;
    lastNs_ = now;
    return dt;
}

// Systems may come and go while they are told something (a network notification that makes the
// first animator installs the animation system), so the list is walked by index.
namespace {
template <class F>
void EachSystem(F&& f) {
    auto& v = Loop().systems;
    // The size is read again each round, so a system added during the walk is still reached by it.
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i]) f(*v[i]);
}
}  // namespace

void Engine::AddSystem(EngineSystem* system) {
    auto& v = Loop().systems;
    if (std::find(v.begin(), v.end(), system) == v.end()) v.push_back(system);
}

// Leaves a null in the system's place so that the indices of a walk in progress stay valid; Step
// erases the nulls at the end of the frame.
void Engine::RemoveSystem(EngineSystem* system) {
    auto& v = Loop().systems;
    std::replace(v.begin(), v.end(), system, static_cast<EngineSystem*>(nullptr));
}

void Engine::Step(float realSeconds) {
    LoopState& loop = Loop();
    ++Time::frameCount;
    Time::unscaledDeltaTime = realSeconds;
    Time::realtimeSinceStartup += realSeconds;
    Time::unscaledTime += realSeconds;
    // The cap applies before the scale and only to game time. With a maximumDeltaTime of 0.1 and a
    // timeScale of 0.5, a 0.3 s frame adds 0.05 s here, while the unscaled clocks take the full
    // 0.3.
    const float scaled = std::min(realSeconds, Time::maximumDeltaTime) * Time::timeScale;
    Time::time += scaled;

    EachSystem([&](EngineSystem& s) { s.OnFrameBegin(); });

    World::RunStarts();
    fixedAccumulator_ += scaled;
    Time::inFixedTimeStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    // Runs as many whole steps as have built up and carries the rest over: 0.05 s at a step of
    // 0.02 gives two steps and leaves 0.01. A step of zero or less skips the loop, which would
    // otherwise never end.
    while (Time::fixedDeltaTime > 0.0f && fixedAccumulator_ >= Time::fixedDeltaTime) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        World::RunFixedUpdate();
        EachSystem([&](EngineSystem& s) { s.OnPhysicsStep(Time::fixedDeltaTime); });
    }
    Time::inFixedTimeStep = false;
    Time::deltaTime = scaled;

    World::RunStarts();
    World::RunUpdate();
    RoutineScheduler::Tick();
    EachSystem([&](EngineSystem& s) { s.OnAfterUpdate(); });
    World::RunLateUpdate();
    EachSystem([&](EngineSystem& s) { s.OnDraw(); });
    EndOfFrameDestroy();
    World::CompactLists();
    SceneManager::ProcessLoads();
    std::erase(loop.systems, nullptr);
}

void Engine::Run(Clock& clock, int64_t frames) {
    quitRequested_ = false;
    for (int64_t i = 0; (frames < 0 || i < frames) && !quitRequested_; ++i)
        Step(clock.NextFrame());
}

// A negative delay counts as zero. The due time is in game time, so a delayed destruction waits
// while timeScale is 0.
void Engine::ScheduleDestroy(Object* obj, float delay) {
    if (!obj) return;
    Loop().destroys.push_back({obj->GetInstanceId(), Time::time + std::max(0.0f, delay)});
}

// A null object matches neither cast, so nothing happens.
void Engine::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj))
        World::DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj))
        World::DestroyNow(c);
}

void Engine::EndOfFrameDestroy() {
    LoopState& loop = Loop();
    if (loop.destroys.empty()) return;
    auto& due = loop.dueNow;
    auto& v = loop.destroys;
    // Entries still waiting stay in front, and due ones move to the back in the order they were
    // scheduled. Up to a microsecond ahead counts as due.
    auto split = std::stable_partition(
        v.begin(), v.end(), [](const PendingDestroy& p) { return p.due > Time::time + 1e-6; });
    due.assign(split, v.end());
    v.erase(split, v.end());
    // The due entries have already left the queue, so a destruction callback may schedule more
    // without disturbing this loop; those wait for a later frame.
    for (const PendingDestroy& p : due)
        DestroyNow(ObjectRegistry::Get(p.id));
    due.clear();
}

void Engine::NotifySceneUnloading(Scene& scene) {
    EachSystem([&](EngineSystem& s) { s.OnSceneUnloading(scene); });
}

void Engine::NotifySceneLoaded(Scene& scene) {
    EachSystem([&](EngineSystem& s) { s.OnSceneLoaded(scene); });
}

void Engine::Reset() {
    LoopState& loop = Loop();
    SceneManager::CancelLoads();
    RoutineScheduler::Clear();
    World::Reset();
    // Cleared a second time to catch routines started while World::Reset was ending the objects.
    RoutineScheduler::Clear();
    loop.destroys.clear();
    Time::deltaTime = Time::unscaledDeltaTime = 0.0f;
    Time::time = Time::unscaledTime = Time::realtimeSinceStartup = Time::fixedTime = 0.0;
    Time::timeScale = 1.0f;
    Time::fixedDeltaTime = 0.02f;
    Time::frameCount = 0;
    fixedAccumulator_ = 0.0;
    frameRateLimit_ = kDefaultFrameRateLimit;
    quitRequested_ = false;
    EachSystem([&](EngineSystem& s) { s.OnReset(); });
}

}  // namespace kravix
