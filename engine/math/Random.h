#pragma once
// Seedable random numbers. `Random` is the process-wide source; `RandomSource` objects give
// independent, reproducible sequences (bots, tests).
#include <cstdint>

namespace kravix {

class RandomSource {
  public:
    explicit RandomSource(uint32_t seed = 5489u) { InitState(seed); }
    void InitState(uint32_t seed);
    uint32_t NextUInt();
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);
    // Uniform in [0, 1].
    float value() { return Range(0.0f, 1.0f); }

  private:
    uint64_t state_[2];
};

struct Random {
    static void InitState(uint32_t seed) { Source().InitState(seed); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    static int Range(int min, int max) { return Source().Range(min, max); }
    static float value() { return Source().value(); }
    static RandomSource& Source();
};

}  // namespace kravix
