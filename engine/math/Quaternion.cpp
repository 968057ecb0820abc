/*
 * Converts rotations between quaternions, Euler degrees, axis-angle form and direction pairs, and
 * interpolates between them. Most paths end in normalized, because the matrix conversion and the
 * rotation of vectors hold only for unit quaternions. Degenerate input, such as a zero axis or
 * direction, generally falls back to the identity. Since q and -q are the same rotation, the
 * comparing and blending functions correct for the sign of the dot product.
 */
#include "engine/math/Quaternion.h"

namespace kravix {
namespace {

// Rotation matrix rows of a unit quaternion.
struct Basis {
    float m[3][3];
};

Basis ToBasis(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// A tiny negative angle such as -1e-9 rounds to exactly 360 inside Repeat; folding that to 0 keeps
// the range half-open.
float Wrap360(float deg) {
    float r = Mathf::Repeat(deg, 360.0f);
    return r >= 360.0f ? 0.0f : r;
}

}  // namespace

// The rightmost factor acts on a vector first, so this product sets the Z, X, Y order that
// eulerAngles must undo.
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) *
           AngleAxis(ez, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
    const Basis b = ToBasis(normalized());
    // In this rotation order the cell equals minus the sine of the pitch. Clamping stops rounding
    // from pushing it outside the domain of asin.
    const float sx = Mathf::Clamp(-b.m[1][2], -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about a quarter degree of vertical, the cells used for yaw and roll below nearly
    // vanish, so only their combination can be recovered: pitch 90, yaw 30, roll 10 comes back as
    // 90, 20, 0.
    if (Mathf::Abs(sx) > 0.99999f) {
        // Looking straight up or down: fold the roll into the yaw.
        ex = sx > 0 ? 90.0f : -90.0f;
        ey = std::atan2(-b.m[2][0], b.m[0][0]) * Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sx) * Mathf::Rad2Deg;
        ey = std::atan2(b.m[0][2], b.m[2][2]) * Mathf::Rad2Deg;
        ez = std::atan2(b.m[1][0], b.m[1][1]) * Mathf::Rad2Deg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    // Quaternions store half the angle: 90 degrees about up gives y = w = 0.7071.
    const float h = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r == Vector3::zero()) {
        // Up is parallel to forward: any right vector will do.
        r = Vector3::Cross(Mathf::Abs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f)
                .normalized();
    }
    // Already unit length, since f and r are perpendicular unit vectors.
    const Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the square root for a component that is large enough to divide by; using w
    // alone would fail for half turns. Facing (0, 0, -1) gives diagonal -1, 1, -1, so the third
    // branch runs with s = 4 and yields (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized(), b = to.normalized();
    const float d = Vector3::Dot(a, b);
    if (d > 1.0f - 1e-6f) return identity();
    // Opposite vectors have no unique turning axis and a cross product near zero, so a
    // perpendicular one is picked, with up replacing right when a lies along x.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // Normalizing (cross, 1 + cos) yields the half-angle form without trigonometry: at 90 degrees
    // both parts are 1 and become 0.7071.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// Differences below about 0.16 degrees report exactly 0, which RotateTowards tests before
// dividing.
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion e = b;
    float cosHalf = Dot(a, b);
    // Negating b keeps the same rotation but makes the blend take the shorter arc.
    if (cosHalf < 0.0f) {
        e = {-b.x, -b.y, -b.z, -b.w};
        cosHalf = -cosHalf;
    }
    // For nearly equal rotations the sine below approaches zero, so a normalized straight blend
    // replaces the division.
    if (cosHalf > 0.9995f) {
        return Quaternion{a.x + (e.x - a.x) * t, a.y + (e.y - a.y) * t, a.z + (e.z - a.z) * t,
                          a.w + (e.w - a.w) * t}
            .normalized();
    }
    const float half = std::acos(cosHalf);
    const float s = std::sin(half);
    const float wa = std::sin((1.0f - t) * half) / s, wb = std::sin(t * half) / s;
    return Quaternion{a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb,
                      a.w * wa + e.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quaternion{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                      a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The ratio turns degrees into a blend factor: 30 of 90 degrees gives t = 1/3, and the cap at
    // 1 prevents passing the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Expects a unit quaternion; sharing t between the terms needs just two cross products.
Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

}  // namespace kravix
