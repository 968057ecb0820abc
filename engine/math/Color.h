/*
 * Holds colours as four floats or as four bytes, with implicit conversion both ways. Arithmetic on
 * the float form does not clamp, so sums may pass 1; values are limited to 0..1 only on conversion
 * to bytes.
 */
#pragma once
#include <cstdint>

#include "engine/math/Mathf.h"

namespace kravix {

// Declared early because Color has a constructor from it; that constructor's body must wait until
// Color32 is complete.
struct Color32;

// Linear colour with alpha, each channel 0..1.
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Color(const Color32& c);  // NOLINT(google-explicit-constructor): colours convert both ways

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // t is clamped, so values outside 0..1 give one of the two ends and never extrapolate.
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Compares with a tolerance that absorbs rounding yet keeps neighbouring 8-bit levels apart,
    // as these differ by about 0.0039. Such equality is not transitive.
    bool operator==(const Color& o) const {
        return Mathf::Abs(r - o.r) < 1e-4f && Mathf::Abs(g - o.g) < 1e-4f &&
               Mathf::Abs(b - o.b) < 1e-4f && Mathf::Abs(a - o.a) < 1e-4f;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

// 8-bit colour; converts to and from Color by rounding.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    Color32(const Color& c)  // NOLINT(google-explicit-constructor)
        : r(Channel(c.r)), g(Channel(c.g)), b(Channel(c.b)), a(Channel(c.a)) {}
    bool operator==(const Color32&) const = default;

  private:
    // Adding 0.5 before the cut rounds to nearest: 0.5 gives 127.5, then 128. The clamp comes
    // first because casting an out-of-range float to uint8_t is undefined.
    static uint8_t Channel(float v) {
        return static_cast<uint8_t>(Mathf::Clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

// Byte values survive the round trip: 128 becomes about 0.50196 and converts back to 128.
inline Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace kravix
