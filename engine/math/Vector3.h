/*
 * Provides the 3D vector used for points, directions and scales, and the base that rotations and
 * matrices are computed from. Operations return new values, apart from the compound assignments,
 * Normalize, the mutable index operator and SmoothDamp's velocity argument. Cross order and the
 * axis constants fix the handedness, so changing either would alter rotations built on them.
 */
#pragma once
// Left-handed, Y up: x right, y up, z forward.
#include <cmath>

#include "engine/math/Mathf.h"

namespace kravix {

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    // Index 0 is x and 1 is y; any other value selects z, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Zero for vectors too short to have a direction.
    Vector3 normalized() const {
        // Quaternion code compares this result with zero() to detect an unusable axis or
        // direction, so the zero fallback must stay.
        const float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Equal when closer than 1e-5.
    bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Operand order matters, as swapping them flips the sign. Right x up gives forward and up x
    // forward gives right, which LookRotation relies on to build its axes.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return a + (b - a) * t;
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        const Vector3 d = target - current;
        const float m = d.magnitude();
        // The first test also covers a zero distance unless maxDelta is negative; the second then
        // prevents dividing by zero. From the origin to (3, 4, 0) by 2.5, the step is (1.5, 2, 0).
        if (m <= maxDelta || m == 0.0f) return target;
        return current + d / m * maxDelta;
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        const float m = v.magnitude();
        return m > maxLength ? v / m * maxLength : v;
    }
    // Works per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1,
    // 2, 0).
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Dividing by the squared length means onNormal need not be unit: projecting (3, 4, 0) onto
    // (0, 2, 0) gives 8 / 4 = 2 times the normal, or (0, 4, 0). A squared length of zero gives
    // zero.
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        const float s = onNormal.sqrMagnitude();
        return s < Mathf::Epsilon ? zero() : onNormal * (Dot(v, onNormal) / s);
    }
    // Removes the part along the normal, leaving (3, 0, 0) in the same example; with a zero normal
    // v comes back unchanged.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - Project(v, planeNormal);
    }
    // Needs a unit normal, since its length enters the result squared. Direction (1, -1, 0)
    // against (0, 1, 0) has dot -1 and leaves as (1, 1, 0).
    static Vector3 Reflect(const Vector3& dir, const Vector3& normal) {
        return dir - normal * (2.0f * Dot(normal, dir));
    }
    // Unsigned angle in degrees between two directions.
    static float Angle(const Vector3& a, const Vector3& b) {
        const float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // If either vector is close to zero the angle is undefined, so 0 is returned before the
        // division.
        if (d < 1e-15f) return 0.0f;
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle from a to b, positive when the turn is clockwise looking along axis.
    static float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
        // Only the sign depends on axis, so its length does not matter. A zero dot product, as
        // when axis lies in the plane of a and b, counts as positive.
        return Angle(a, b) * Mathf::Sign(Dot(axis, Cross(a, b)));
    }
    // The caller must keep velocity between steps and pass the same variable back, because the
    // spring's momentum lives there.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                              float smoothTime, float deltaTime, float maxSpeed = Mathf::Infinity);
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

}  // namespace kravix
