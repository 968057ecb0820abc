/*
 * Hashes integer lattice points and builds value, fractal and cellular noise from the hashes.
 * Value and Worley wrap cell numbers before hashing, so cells one period apart get the same random
 * values and the result tiles. Nothing is stored between calls, and both periods must be above
 * zero.
 */
#include "engine/render/Noise.h"

#include <cmath>

namespace kravix {
namespace {

// The % operator keeps the sign of v, so a negative remainder is moved up: Wrap(-1, 4) gets -1,
// then 3.
int Wrap(int v, int period) {
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// Slope and curvature are zero at t = 0 and t = 1, so neighbouring cells join without a crease.
float Smooth(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

uint32_t Noise::Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

float Noise::Random(int x, int y, uint32_t seed) {
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float Noise::Value(float x, float y, int px, int py, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const int xa = Wrap(x0, px), xb = Wrap(x0 + 1, px);
    const int ya = Wrap(y0, py), yb = Wrap(y0 + 1, py);
    const float a = Random(xa, ya, seed), b = Random(xb, ya, seed);
    const float c = Random(xa, yb, seed), d = Random(xb, yb, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Noise::Fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain) {
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += Value(x, y, px, py, seed + static_cast<uint32_t>(i) * 101u) * amplitude;
        total += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // The periods grow with the coordinates, or finer octaves would repeat inside one tile:
        // with px 4, the second octave spans 8 cells.
        px *= 2;
        py *= 2;
    }
    // Three octaves at gain 0.5 total 1.75. At least one octave is needed, or the total is zero.
    return sum / total;
}

Noise::Cell Noise::Worley(float x, float y, int px, int py, uint32_t seed) {
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    Cell best{1e9f, 1e9f, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            const int wx = Wrap(gx, px), wy = Wrap(gy, py);
            // The point lies in the unwrapped cell while its offset comes from the wrapped one, so
            // distances hold across the tile's edge. These names hide the periods from here on, so
            // the wrapping has to come first.
            const float px = static_cast<float>(gx) + Random(wx, wy, seed);
            const float py = static_cast<float>(gy) + Random(wx, wy, seed + 7u);
            const float d = std::hypot(px - x, py - y);
            if (d < best.distance) {
                best.second = best.distance;
                best.distance = d;
                best.id = Hash(wx, wy, seed + 13u);
            } else if (d < best.second) {
                best.second = d;
            }
        }
    return best;
}

}  // namespace kravix
