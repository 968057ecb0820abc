#pragma once
// The parts list a kit appends to, in the weapon's frame: x right, y up, z along the barrel, the
// firing hand's grip at the origin.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "game/character/weapons/WeaponModel.h"

namespace kravix {

class Parts {
  public:
    explicit Parts(std::vector<WeaponModelPart>& out) : out_(out) {}
    void Box(const Vector3& size, const Vector3& at, const char* paint, const Vector3& rot = {}) {
        Add(WeaponModelPart::Shape::Box, size, at, paint, rot);
    }
    void Round(const Vector3& size, const Vector3& at, const char* paint, const Vector3& rot = {}) {
        Add(WeaponModelPart::Shape::Rounded, size, at, paint, rot);
    }
    // A cylinder of `diameter` lying along z.
    void Tube(float diameter, float length, const Vector3& at, const char* paint,
              const Vector3& rot = {}) {
        Add(WeaponModelPart::Shape::Cylinder, {diameter, diameter, length}, at, paint, rot);
    }
    // A cylinder of `diameter` from one point to another: a cable's stretch, a rod.
    void Span(float diameter, const Vector3& from, const Vector3& to, const char* paint) {
        const Vector3 d = to - from;
        const float len = d.magnitude();
        if (len < 1e-5f) return;
        const float pitch = -std::asin(std::clamp(d.y / len, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        const float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
        Tube(diameter, len, (from + to) * 0.5f, paint, {pitch, yaw, 0.0f});
    }

  private:
    void Add(WeaponModelPart::Shape shape, const Vector3& size, const Vector3& at,
             const char* paint, const Vector3& rot) {
        WeaponModelPart p;
        p.shape = shape;
        p.size = size;
        p.center = at;
        p.rot = rot;
        p.paint = paint;
        out_.push_back(std::move(p));
    }
    std::vector<WeaponModelPart>& out_;
};

}  // namespace kravix
