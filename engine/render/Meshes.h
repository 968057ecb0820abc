#pragma once
// Procedural primitives, centred on the origin, with the sizes of the usual editor primitives by
// default: a unit box, a sphere of diameter 1, a capsule and a cylinder of height 2 and radius
// 0.5 along Y, a 10 x 10 plane facing up.
#include <memory>

#include "engine/render/Mesh.h"

namespace kravix {

struct Meshes {
    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one());
    // A box of `size` with every edge and corner rounded to `radius` (clamped to half the
    // smallest side): bevelled props and body parts.
    static std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments = 3);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f,
                                         int segments = 24, int rings = 8);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f,
                                          int segments = 24);
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f,
                                       int subdivisions = 10);
    // A unit square in the XY plane facing -Z (towards a camera looking along +Z).
    static std::shared_ptr<Mesh> Quad();
};

}  // namespace kravix
