/*
 * Checks mesh geometry by walking index lists: generated primitives must be well formed, wound
 * outward and as large as asked, and merged meshes must keep the placement, colour and facing of
 * their parts. The primitive checks run once per table entry, and each entry carries a factory and
 * the size expected from it. The same winding rule recurs in several tests: the cross product of
 * two edges is compared with a direction known to point outward. The combiner tests go from
 * explicit instances to a hierarchy of game objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Holds a factory instead of a finished mesh, so the mesh is built inside the test body and not
// while gtest puts the parameter table together.
struct PrimitiveCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;  // of the bounds
};

// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// PrimitiveCase. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsWellFormedFacesOutwardAndHasItsSize) {
    const auto mesh = GetParam().make();
    // Fatal, because the loops below would pass without checking anything on an empty mesh.
    ASSERT_GT(mesh->triangleCount(), 0);
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
    // The face loop reads indices t, t + 1 and t + 2, so it relies on whole triples.
    EXPECT_EQ(mesh->triangles.size() % 3, 0u);
    // Every index is proved in range before the face loop uses it to read a vertex.
    for (uint32_t i : mesh->triangles)
        ASSERT_LT(i, mesh->vertices.size());

    const Vector3 centre = mesh->bounds().center;
    for (size_t t = 0; t < mesh->triangles.size(); t += 3) {
        const Vector3 a = mesh->vertices[mesh->triangles[t]];
        const Vector3 b = mesh->vertices[mesh->triangles[t + 1]];
        const Vector3 c = mesh->vertices[mesh->triangles[t + 2]];
        // Clockwise seen from outside: the cross product points away from the centre (convex
        // shapes), and so do the normals.
        const Vector3 face = Vector3::Cross(b - a, c - a);
        // From the centre of the bounds to the triangle's centroid; on a convex shape this lies on
        // the outer side of the face.
        const Vector3 out = (a + b + c) / 3.0f - centre;
        // Strictly greater, so a degenerate triangle fails too: its cross product is zero.
        ASSERT_GT(Vector3::Dot(face, out), 0.0f) << GetParam().name << " triangle " << t / 3;
        // Looks at the first corner's normal only, and accepts one at right angles to the outward
        // direction.
        ASSERT_GE(Vector3::Dot(mesh->normals[mesh->triangles[t]], out), 0.0f);
    }
    const Vector3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, GetParam().size.x, 1e-4f);
    EXPECT_NEAR(size.y, GetParam().size.y, 1e-4f);
    EXPECT_NEAR(size.z, GetParam().size.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"box",
                                    [] {
                                        // Three different sides, so that swapped axes would show
                                        // up in the size check.
                                        return Meshes::Box({1, 2, 3});
                                    },
                                    {1, 2, 3}},
                      PrimitiveCase{"sphere", [] { return Meshes::Sphere(); }, {1, 1, 1}},
                      PrimitiveCase{"capsule", [] { return Meshes::Capsule(); }, {1, 2, 1}},
                      PrimitiveCase{"cylinder", [] { return Meshes::Cylinder(); }, {1, 2, 1}},
                      PrimitiveCase{"rounded_box",
                                    [] {
                                        // The size includes the rounding: a radius of 0.05 must
                                        // not make the box larger than 0.4 x 0.2 x 0.3.
                                        return Meshes::RoundedBox({0.4f, 0.2f, 0.3f}, 0.05f);
                                    },
                                    {0.4f, 0.2f, 0.3f}},
                      PrimitiveCase{"rounded_box_all_round",
                                    [] {
                                        // The radius of 1.0 is far more than half a side (0.1),
                                        // yet the size must stay 0.2, so the radius has to be
                                        // limited to what fits.
                                        return Meshes::RoundedBox({0.2f, 0.2f, 0.2f}, 1.0f);
                                    },
                                    {0.2f, 0.2f, 0.2f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneTest, FacesUpAndSpansItsSize) {
    const auto plane = Meshes::Plane(4, 6, 2);
    // Two cells along each side give 3 x 3 = 9 vertices and 2 x 2 x 2 = 8 triangles.
    EXPECT_EQ(plane->vertexCount(), 9);
    EXPECT_EQ(plane->triangleCount(), 8);
    for (size_t t = 0; t < plane->triangles.size(); t += 3) {
        const Vector3 a = plane->vertices[plane->triangles[t]];
        const Vector3 b = plane->vertices[plane->triangles[t + 1]];
        const Vector3 c = plane->vertices[plane->triangles[t + 2]];
        // A flat mesh has no inside to point away from, so the winding is compared with +Y
        // instead.
        EXPECT_GT(Vector3::Cross(b - a, c - a).y, 0.0f);
    }
    // The first argument runs along X and the second along Z; the thickness is exactly zero.
    EXPECT_EQ(plane->bounds().size(), Vector3(4, 0, 6));
}

TEST(MeshTest, RecalculatedNormalsPointOutOfTheFrontAndApplyMovesTheVersion) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.triangles = {0, 1, 2};
    const uint32_t before = m.version();
    m.Apply();
    // Asks only that the version grows, not by how much.
    EXPECT_GT(m.version(), before);
    // The edges are (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0, -1).
    m.RecalculateNormals();
    // Clockwise as seen from -Z: the front faces -Z.
    EXPECT_EQ(m.normals[0], Vector3::back());
}

class CombinerTest : public CoreTest {};

TEST_F(CombinerTest, MergesPartsInPlaceWithTheirColours) {
    const auto box = Meshes::Box();
    // The instances hold raw pointers, so `box` has to stay alive until the merge is done.
    const CombineInstance parts[] = {
        {box.get(), Matrix4x4::TRS({-2, 0, 0}, Quaternion::identity(), Vector3::one()),
         Color::red()},
        {box.get(), Matrix4x4::TRS({2, 0, 0}, Quaternion::identity(), {1, 3, 1}), Color::blue()},
    };
    const auto merged = CombineMeshes(parts);
    EXPECT_EQ(merged->vertexCount(), 2 * box->vertexCount());
    EXPECT_EQ(merged->triangleCount(), 2 * box->triangleCount());
    // The unit box at x = -2 reaches -2.5, and the one at x = 2 reaches 2.5. The second is
    // stretched three times in Y, which gives -1.5 to 1.5.
    EXPECT_EQ(merged->bounds().min(), Vector3(-2.5f, -1.5f, -0.5f));
    EXPECT_EQ(merged->bounds().max(), Vector3(2.5f, 1.5f, 0.5f));
    // The first vertex comes from the first part and the last from the second, so this also fixes
    // the order in which parts are appended.
    EXPECT_EQ(merged->colors.front(), Color32(255, 0, 0, 255));
    EXPECT_EQ(merged->colors.back(), Color32(0, 0, 255, 255));
}

TEST_F(CombinerTest, MirroredPartsStillFaceOutward) {
    const auto box = Meshes::Box();
    // A scale of -1 on one axis turns clockwise triangles into counter-clockwise ones, so the
    // combiner has to reverse their winding to keep the faces outward.
    const CombineInstance part{box.get(), Matrix4x4::TRS({}, Quaternion::identity(), {-1, 1, 1}),
                               Color::white()};
    const auto merged = CombineMeshes(std::span<const CombineInstance>(&part, 1));
    for (size_t t = 0; t < merged->triangles.size(); t += 3) {
        const Vector3 a = merged->vertices[merged->triangles[t]];
        const Vector3 b = merged->vertices[merged->triangles[t + 1]];
        const Vector3 c = merged->vertices[merged->triangles[t + 2]];
        // The box is centred on the origin, so a triangle's centroid is itself the outward
        // direction.
        ASSERT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f), 0.0f);
    }
}

TEST_F(CombinerTest, CombineChildrenBakesTheAssemblyIntoTheRootsSpace) {
    GameObject* root = GameObject::Create("Weapon");
    // Moved away from the origin so that the two spaces differ: a mesh baked in world space would
    // be centred on x = 10 and not on zero.
    root->transform()->SetPosition({10, 0, 0});
    for (float x : {-1.0f, 1.0f}) {
        GameObject* part = GameObject::Create("Part", root->transform());
        part->transform()->SetLocalPosition({x, 0, 0});
        auto mat = std::make_shared<Material>();
        mat->color = Color::green();
        part->AddComponent<MeshRenderer>(Meshes::Box(), mat);
    }
    // With `true` the source renderers must end up disabled, or the parts would be drawn along
    // with the merged mesh.
    const auto mesh = CombineChildren(root->transform(), true);
    EXPECT_EQ(mesh->bounds().center, Vector3::zero());
    // Unit boxes at x = -1 and x = 1 span -1.5 to 1.5.
    EXPECT_EQ(mesh->bounds().size(), Vector3(3, 1, 1));
    // The material's colour has to arrive in the vertex colours.
    EXPECT_EQ(mesh->colors[0], Color32(0, 255, 0, 255));
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
        EXPECT_FALSE(r->enabled());
}

}  // namespace
}  // namespace kravix
