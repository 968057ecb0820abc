/*
 * Generates repeatable pseudo-random numbers: a seed is spread over two state words, and each
 * Range call advances them through NextUInt.
 */
#include "engine/math/Random.h"

namespace kravix {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void RandomSource::InitState(uint32_t seed) {
    uint64_t x = seed;
    // SplitMix advances x, so the two words differ and cannot both be zero, a state the generator
    // would never leave.
    state_[0] = SplitMix(x);
    state_[1] = SplitMix(x);
}

// xorshift128+: fast, and good enough for gameplay.
uint32_t RandomSource::NextUInt() {
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return static_cast<uint32_t>((state_[1] + s0) >> 32);
}

float RandomSource::Range(float min, float max) {
    const double u = NextUInt() / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

int RandomSource::Range(int min, int max) {
    if (max <= min) return min;
    // Widening first avoids int overflow. The high half of the product scales the draw: span 10
    // and draw 2^31 give 5.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>((NextUInt() * span) >> 32));
}

RandomSource& Random::Source() {
    static RandomSource source;
    return source;
}

}  // namespace kravix
