/*
 * Supplies the scalar arithmetic that the vector, quaternion and matrix code builds on. Angle
 * helpers work in degrees and reduce to Repeat, which does the wrapping, while the interpolation
 * helpers rely on Clamp01 to hold t in range. The functions keep no state; SmoothDamp is the one
 * that writes to an argument, its velocity.
 */
#pragma once
// Scalar helpers with the conventions the game is written against (degrees, clamped lerps).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kravix {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float, not the gap between 1 and the next float, so x < Epsilon holds
    // only for zero and negative x.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static float Abs(float v) { return std::fabs(v); }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Sin(float v) { return std::sin(v); }
    static float Cos(float v) { return std::cos(v); }
    static float Tan(float v) { return std::tan(v); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Pow(float b, float e) { return std::pow(b, e); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }
    // Flooring comes before the cast because a cast alone truncates towards zero: -0.5 must give
    // -1, not 0.
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    // Non-negative values, zero included, give 1.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Also works for a descending range: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75. An empty
    // range gives 0 instead of dividing by zero.
    static float InverseLerp(float a, float b, float v) {
        return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    // Wraps t into [0, length).
    static float Repeat(float t, float length) {
        // Flooring the quotient makes negatives wrap upwards: t = -30 with length 360 gives -30 +
        // 360 = 330.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    static float PingPong(float t, float length) {
        // Wrapping over twice the length covers one trip up and back: t = 5 with length 3 stays 5,
        // then 3 - |5 - 3| gives 1.
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which the
        // next line turns into -20.
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    // Steps along the shorter arc without wrapping the result: 350 towards 10 by 15 gives 365. A
    // negative maxDelta moves away from the target.
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        if (-maxDelta < d && d < maxDelta) return target;
        return MoveTowards(current, current + d, maxDelta);
    }
    // Equal up to a relative tolerance scaled to the operands' size.
    static bool Approximately(float a, float b) {
        // The fixed floor of about 9.5e-7 takes over for operands below roughly 0.95, where a
        // purely relative tolerance would shrink to nothing near zero.
        return Abs(b - a) <
               Max(1e-6f * Max(Abs(a), Abs(b)), std::numeric_limits<float>::epsilon() * 8.0f);
    }
    // Halves round to the even neighbour (2.5 gives 2, 3.5 gives 4).
    static float Round(float v) { return std::nearbyint(v); }
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

    // Critically damped spring towards target; velocity is carried between calls.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Infinity);
};

}  // namespace kravix
