#pragma once
// The frame loop. One frame: systems' input, Start of new components, physics steps
// (FixedUpdate, then the systems' step), Start of components enabled meanwhile, Update,
// routines, the systems' after-update (animation), LateUpdate, draw, end-of-frame destruction,
// scene loading.
#include <cstdint>
#include <memory>
#include <vector>

namespace kravix {

class Object;
class Scene;

// A module that hooks into the loop (physics, drawing, sound, input, network dispatch).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameBegin() {}
    virtual void OnPhysicsStep(float /*dt*/) {}
    // After Update and routines, before LateUpdate: where animators pose their rigs.
    virtual void OnAfterUpdate() {}
    virtual void OnDraw() {}
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
    virtual void OnReset() {}
};

// Where frame times come from.
class Clock {
  public:
    virtual ~Clock() = default;
    // Waits as needed and returns the real seconds since the previous frame.
    virtual float NextFrame() = 0;
};

// Steps a fixed time per frame, never sleeps: tests, bots, benchmarks.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(float frameTime = 1.0f / 60.0f) : frameTime_(frameTime) {}
    float NextFrame() override { return frameTime_; }

  private:
    float frameTime_;
};

// Measures the wall clock and holds a frame rate: its own target when one is set, else the
// engine's frame-rate limit. Frames that come slower than the rate (vertical sync, heavy
// scenes) are never delayed further; frames that come faster (an idle screen without vertical
// sync) wait for their slot, so no screen runs the CPU flat out.
class RealClock : public Clock {
  public:
    RealClock();
    float NextFrame() override;
    // Frames per second to hold; 0 or less follows Engine::frameRateLimit().
    void SetTargetFrameRate(int fps) { targetFps_ = fps; }

  private:
    int64_t lastNs_;
    int64_t dueNs_ = 0;
    int targetFps_ = 0;
};

class Engine {
  public:
    static void AddSystem(EngineSystem* system);
    static void RemoveSystem(EngineSystem* system);

    // Runs one frame that lasted `realSeconds`.
    static void Step(float realSeconds);
    // Runs frames from the clock until `frames` have run (negative: until Quit).
    static void Run(Clock& clock, int64_t frames = -1);
    static void Quit() { quitRequested_ = true; }

    // The most frames per second a real-clock run draws when its clock has no target of its
    // own; the render system sets it from the target frame rate or the display. A virtual
    // clock never waits, whatever this says.
    static void SetFrameRateLimit(double fps) {
        frameRateLimit_ = fps > 0.0 ? fps : kDefaultFrameRateLimit;
    }
    static double frameRateLimit() { return frameRateLimit_; }
    static constexpr double kDefaultFrameRateLimit = 60.0;
    static bool quitRequested() { return quitRequested_; }

    static void ScheduleDestroy(Object* obj, float delay);
    static void DestroyNow(Object* obj);

    // Ends every object, scene, routine and pending load and zeroes the clocks. Systems stay
    // registered and hear OnReset. Tests start from here.
    static void Reset();

    static void NotifySceneUnloading(Scene& scene);
    static void NotifySceneLoaded(Scene& scene);

  private:
    static void EndOfFrameDestroy();
    static inline bool quitRequested_ = false;
    static inline double frameRateLimit_ = kDefaultFrameRateLimit;
    static inline double fixedAccumulator_ = 0.0;
};

}  // namespace kravix
