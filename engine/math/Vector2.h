/*
 * Provides 2D vector arithmetic as small value operations, with lengths and angles derived from
 * sqrMagnitude and Dot. Equality is approximate, so two vectors that compare equal may still
 * differ in their bits.
 */
#pragma once
#include <cmath>

#include "engine/math/Mathf.h"

namespace kravix {

struct Vector2 {
    float x = 0.0f, y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 right() { return {1, 0}; }
    static constexpr Vector2 left() { return {-1, 0}; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Vectors of length 1e-5 or less give zero instead of magnifying rounding noise into a
    // direction.
    Vector2 normalized() const {
        const float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Compares squared distance, so the tolerance is a length of 1e-5, whatever the size of the
    // operands.
    bool operator==(const Vector2& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return a + (b - a) * Mathf::Clamp01(t);
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        const float m = v.magnitude();
        // With a non-negative limit, the division runs only when m is above zero: (3, 4) limited
        // to 2.5 becomes (1.5, 2).
        return m > maxLength ? v / m * maxLength : v;
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
        const Vector2 d = target - current;
        const float m = d.magnitude();
        // Returning target itself makes arrival exact, and the zero test protects the division
        // when maxDelta is negative.
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    static float Angle(const Vector2& a, const Vector2& b) {
        // One square root of the product replaces two separate lengths.
        const float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors slightly past 1, where acos would
        // return NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Positive for a counter-clockwise turn from a to b.
    static float SignedAngle(const Vector2& a, const Vector2& b) {
        // The 2D cross product supplies the sign; when it is zero Sign gives 1, so opposite
        // vectors usually report 180, not -180.
        return Angle(a, b) * Mathf::Sign(a.x * b.y - a.y * b.x);
    }
};

constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

}  // namespace kravix
