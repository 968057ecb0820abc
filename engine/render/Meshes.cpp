/*
 * Builds primitive meshes centred on the origin, with normals and UVs. Most shapes describe a
 * surface as a function of column and row, which AddGrid samples and joins into quads; Box and the
 * cylinder's caps place their vertices by hand. Triangles all pass through AddTriangle, which
 * settles the winding from the normals, so normals must be set before triangles are added. Finish
 * then applies the mesh so that its bounds are ready.
 */
#include "engine/render/Meshes.h"

#include <algorithm>

namespace kravix {
namespace {

constexpr float kTwoPi = Mathf::PI * 2.0f;

// Returns the new vertex's index. Positions, normals and UVs grow together here, which keeps them
// one per vertex.
uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Adds a triangle wound so that it faces along the vertices' normals.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    const Vector3 face =
        Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    // Only the sign of the dot product matters, so the sum of the normals need not be averaged.
    const Vector3 out = m.normals[a] + m.normals[b] + m.normals[c];
    if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (a pole)
    if (Vector3::Dot(face, out) >= 0.0f)
        m.triangles.insert(m.triangles.end(), {a, b, c});
    else
        m.triangles.insert(m.triangles.end(), {a, c, b});
}

// Corners go round the edge in either direction; the quad is split along the diagonal from a to c.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// A grid of (columns + 1) x (rows + 1) vertices from `at(column, row)`, joined into quads.
template <class F>
void AddGrid(Mesh& m, int columns, int rows, F at) {
    // Lets a grid be added to a mesh that already has vertices, as the six faces of RoundedBox
    // are. Both counts must be at least 1, since the UVs divide by them.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            auto [p, n] = at(c, r);
            AddVertex(m, p, n,
                      {static_cast<float>(c) / static_cast<float>(columns),
                       static_cast<float>(r) / static_cast<float>(rows)});
        }
    // Vertices lie row by row: with 2 columns a row holds 3 vertices, so column 1 of row 1 is base
    // + 4.
    const auto idx = [&](int c, int r) {
        return base + static_cast<uint32_t>(r * (columns + 1) + c);
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            AddQuad(m, idx(c, r), idx(c, r + 1), idx(c + 1, r + 1), idx(c + 1, r));
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->Apply();
    return m;
}

struct PointNormal {
    Vector3 p, n;
};

}  // namespace

// The radius is capped at the smallest half extent, so `inner` does not go negative and the clamps
// in `place` keep valid limits. A box 0.1 thick with a radius of 0.2 is rounded by 0.05.
std::shared_ptr<Mesh> Meshes::RoundedBox(const Vector3& size, float radius, int segments) {
    auto m = std::make_shared<Mesh>();
    const Vector3 half = size * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    const Vector3 inner = half - Vector3(r, r, r);
    // Each face is a grid on the unit cube; a point is pulled onto the rounded box by keeping
    // its clamp to the inner box and pushing out by the radius along the rest.
    const int n = std::max(1, segments) * 2 + 1;  // grid steps per face side
    // Takes a point on the unit cube. With half extents of 1 and a radius of 0.25, (1, 0.875, 0)
    // has its core at (0.75, 0.75, 0); the rest, (0.25, 0.125, 0), normalises to about (0.89,
    // 0.45, 0), which puts the point at about (0.97, 0.86, 0).
    const auto place = [&](Vector3 c) -> PointNormal {
        const Vector3 q{c.x * half.x, c.y * half.y, c.z * half.z};
        const Vector3 core{std::clamp(q.x, -inner.x, inner.x), std::clamp(q.y, -inner.y, inner.y),
                           std::clamp(q.z, -inner.z, inner.z)};
        Vector3 out = q - core;
        out = out.sqrMagnitude() > 1e-12f ? out.normalized() : c;
        return {core + out * r, out};
    };
    // For each face: its normal, then the directions of its columns and rows. Neighbouring faces
    // compute the same points along a shared edge, so they meet without a gap.
    const Vector3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    const int k = std::max(1, segments);
    // Grid steps: k across each rounded band, one across the flat middle.
    const auto step = [&](int i, float axisHalf) {
        // The radius as a share of the half extent, because steps are in unit-cube coordinates.
        // With k = 2, a half extent of 1 and a radius of 0.25, the steps are -1, -0.875, -0.75,
        // 0.75, 0.875 and 1.
        const float band = axisHalf > 0.0f ? r / axisHalf : 0.0f;
        if (i <= k) return -1.0f + band * static_cast<float>(i) / static_cast<float>(k);
        if (i >= n - k) return 1.0f - band * static_cast<float>(n - i) / static_cast<float>(k);
        return 0.0f;
    };
    // The axes are unit and axis-aligned, so this picks out the one matching half extent.
    const auto halfAlong = [&](const Vector3& axis) {
        return Mathf::Abs(axis.x) * half.x + Mathf::Abs(axis.y) * half.y +
               Mathf::Abs(axis.z) * half.z;
    };
    for (const auto& a : axes) {
        const float hu = halfAlong(a[1]), hv = halfAlong(a[2]);
        AddGrid(*m, n, n, [&](int c, int row) {
            return place(a[0] + a[1] * step(c, hu) + a[2] * step(row, hv));
        });
    }
    return Finish(m);
}

// Each face has its own four vertices, 24 in all, so that edges stay sharp and each face spans the
// whole 0..1 UV square.
std::shared_ptr<Mesh> Meshes::Box(const Vector3& size) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {Vector3::right(), Vector3::left(),    Vector3::up(),
                                Vector3::down(),  Vector3::forward(), Vector3::back()};
    for (const Vector3& n : normals) {
        // The top and bottom faces need another up direction: crossing the normal with a parallel
        // vector would give zero.
        const Vector3 up = Mathf::Abs(n.y) > 0.5f ? Vector3::forward() : Vector3::up();
        const Vector3 right = Vector3::Cross(n, up);
        const Vector3 c = Vector3::Scale(n, h);
        const Vector3 r = Vector3::Scale(right, h), u = Vector3::Scale(up, h);
        const uint32_t a = AddVertex(*m, c - r - u, n, {0, 0});
        const uint32_t b = AddVertex(*m, c - r + u, n, {0, 1});
        const uint32_t d = AddVertex(*m, c + r + u, n, {1, 1});
        const uint32_t e = AddVertex(*m, c + r - u, n, {1, 0});
        AddQuad(*m, a, b, d, e);
    }
    return Finish(m);
}

// Rows climb from the bottom pole at phi = 0 to the top one at phi = pi. A pole's row is a ring of
// vertices at practically one point, and AddTriangle drops the flat triangles there. The last
// column repeats the first one's place with u = 1, so the texture does not run backwards over the
// closing quad.
std::shared_ptr<Mesh> Meshes::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    AddGrid(*m, segments, rings, [&](int c, int r) {
        const float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        const float theta = kTwoPi * static_cast<float>(c) / static_cast<float>(segments);
        const Vector3 n{std::sin(phi) * std::cos(theta), -std::cos(phi),
                        std::sin(phi) * std::sin(theta)};
        return PointNormal{n * radius, n};
    });
    return Finish(m);
}

std::shared_ptr<Mesh> Meshes::Capsule(float radius, float height, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    // `height` includes the caps: a height of 2 with a radius of 0.5 leaves 0.5 on either side of
    // the centre. Below twice the radius this is 0, and the shape is a sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    // Rings 0..rings are the bottom cap up to the equator, rings+1..2*rings+1 the top cap from
    // its equator: the straight part is the band between the two equators.
    AddGrid(*m, segments, 2 * rings + 1, [&](int c, int r) {
        const bool top = r > rings;
        // Makes the equator appear twice: with 2 rings, rows 0 to 5 use k = 0, 1, 2, 2, 3, 4. The
        // two middle rows share their normals and differ only in height.
        const int k = top ? r - 1 : r;
        const float phi = Mathf::PI * static_cast<float>(k) / static_cast<float>(2 * rings);
        const float theta = kTwoPi * static_cast<float>(c) / static_cast<float>(segments);
        const Vector3 n{std::sin(phi) * std::cos(theta), -std::cos(phi),
                        std::sin(phi) * std::sin(theta)};
        return PointNormal{n * radius + Vector3(0, top ? half : -half, 0), n};
    });
    return Finish(m);
}

std::shared_ptr<Mesh> Meshes::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    const float half = height * 0.5f;
    AddGrid(*m, segments, 1, [&](int c, int r) {
        const float theta = kTwoPi * static_cast<float>(c) / static_cast<float>(segments);
        const Vector3 n{std::cos(theta), 0, std::sin(theta)};
        return PointNormal{n * radius + Vector3(0, r ? half : -half, 0), n};
    });
    // The caps get vertices of their own because their normals point along the axis, not outwards
    // like the side's. Both use the same index order, as AddTriangle turns each to face its
    // normal.
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 n{0, side, 0};
        const uint32_t centre = AddVertex(*m, n * half, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(m->vertices.size());
        for (int c = 0; c <= segments; ++c) {
            const float theta = kTwoPi * static_cast<float>(c) / static_cast<float>(segments);
            const float x = std::cos(theta), z = std::sin(theta);
            AddVertex(*m, {x * radius, side * half, z * radius}, n,
                      {0.5f + 0.5f * x, 0.5f + 0.5f * z});
        }
        for (int c = 0; c < segments; ++c)
            AddTriangle(*m, centre, first + static_cast<uint32_t>(c),
                        first + static_cast<uint32_t>(c + 1));
    }
    return Finish(m);
}

// Lies in the XZ plane facing up: a width of 4 with 2 subdivisions puts the columns at x = -2, 0
// and 2.
std::shared_ptr<Mesh> Meshes::Plane(float width, float depth, int subdivisions) {
    auto m = std::make_shared<Mesh>();
    subdivisions = std::max(subdivisions, 1);
    const float s = static_cast<float>(subdivisions);
    AddGrid(*m, subdivisions, subdivisions, [&](int c, int r) {
        return PointNormal{{(static_cast<float>(c) / s - 0.5f) * width, 0,
                            (static_cast<float>(r) / s - 0.5f) * depth},
                           Vector3::up()};
    });
    return Finish(m);
}

// A unit square in the XY plane facing back, with UV (0, 0) at its (-0.5, -0.5) corner.
std::shared_ptr<Mesh> Meshes::Quad() {
    auto m = std::make_shared<Mesh>();
    AddGrid(*m, 1, 1, [](int c, int r) {
        return PointNormal{{static_cast<float>(c) - 0.5f, static_cast<float>(r) - 0.5f, 0},
                           Vector3::back()};
    });
    return Finish(m);
}

}  // namespace kravix
