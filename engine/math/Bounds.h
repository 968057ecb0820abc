#pragma once
// An axis-aligned box from its centre and half size (extents).
#include "engine/math/Matrix4x4.h"

namespace kravix {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    // From the centre and the full size, as colliders and renderers report boxes.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
        return Bounds((lo + hi) * 0.5f, hi - lo);
    }
    static Bounds FromCenterExtents(const Vector3& c, const Vector3& e) {
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const {
        const Vector3 d = p - center;
        return Mathf::Abs(d.x) <= extents.x && Mathf::Abs(d.y) <= extents.y &&
               Mathf::Abs(d.z) <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    void Encapsulate(const Vector3& p) {
        *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p));
    }
    // The box around this box after `m`.
    Bounds Transformed(const Matrix4x4& m) const {
        const Vector3 c = m.MultiplyPoint3x4(center);
        Vector3 e;
        for (int row = 0; row < 3; ++row)
            e[row] = Mathf::Abs(m.at(row, 0)) * extents.x + Mathf::Abs(m.at(row, 1)) * extents.y +
                     Mathf::Abs(m.at(row, 2)) * extents.z;
        return FromCenterExtents(c, e);
    }
};

}  // namespace kravix
