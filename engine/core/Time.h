#pragma once
// Frame timing, written by the engine's loop and read by everyone.
#include <cstdint>

namespace kravix {

struct Time {
    // Scaled seconds of this frame (the physics step while inside one).
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    // Scaled seconds since start-up.
    static inline double time = 0.0;
    static inline double unscaledTime = 0.0;
    // Real seconds since start-up (the clock's, so virtual runs stay reproducible).
    static inline double realtimeSinceStartup = 0.0;
    static inline float fixedDeltaTime = 0.02f;
    static inline double fixedTime = 0.0;
    static inline float timeScale = 1.0f;
    // No frame lasts longer than this in game time; a long stall does not explode physics.
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline uint64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;
};

}  // namespace kravix
