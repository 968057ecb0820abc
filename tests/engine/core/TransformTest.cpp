/*
 * Checks the transform hierarchy through small scenes whose results can be worked out by hand:
 * world and local poses, sibling order, parent links, active state and directions. The tests set
 * poses through one route, such as world position, and read them back through another, such as the
 * local position or a matrix. Expected vectors follow a convention where forward is +z, up is +y
 * and right is +x.
 */
#include "engine/core/GameObject.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class TransformTest : public CoreTest {};

// Compares per axis with a tolerance, since rotations built from angles do not give exact zeros
// and ones.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    child->transform()->SetLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (+z) to +x; scale doubles the offset.
    ExpectNear(child->transform()->position(), {3, 2, 3});
    ExpectNear(child->transform()->forward(), {1, 0, 0});
    ExpectNear(parent->transform()->InverseTransformPoint(child->transform()->position()),
               {0, 0, 1});
    // The target lies 2 along world +z from the parent. Under a yaw of 90 the parent's right is
    // world -z, so that is -2 along its own x, and its scale of 2 halves it to -1.
    child->transform()->SetPosition({1, 2, 5});
    ExpectNear(child->transform()->localPosition(), {-1, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOnlyWhenAsked) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    a->transform()->SetPosition({1, 1, 1});
    b->transform()->SetPosition({1, 1, 1});
    // Both objects start at (1, 1, 1) under no parent. Keeping the world pose turns local x into 1
    // - 10 = -9, while keeping the local pose moves world x to 10 + 1 = 11.
    a->transform()->SetParent(parent->transform(), true);
    b->transform()->SetParent(parent->transform(), false);
    ExpectNear(a->transform()->position(), {1, 1, 1});
    ExpectNear(a->transform()->localPosition(), {-9, 1, 1});
    ExpectNear(b->transform()->position(), {11, 1, 1});
}

TEST_F(TransformTest, SiblingOrderOperations) {
    auto* p = GameObject::Create("p");
    Transform* t = p->transform();
    auto* a = GameObject::Create("a", t);
    auto* b = GameObject::Create("b", t);
    auto* c = GameObject::Create("c", t);
    ASSERT_EQ(t->childCount(), 3);
    // The order goes from a, b, c to b, c, a here, and to c, b, a once c is moved to index 0.
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(t->GetChild(0), b->transform());
    EXPECT_EQ(t->GetChild(2), a->transform());
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(t->GetChild(0), c->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
    // Valid indices end at 2, and one past the end gives null.
    EXPECT_EQ(t->GetChild(3), nullptr);
    EXPECT_EQ(t->Find("a"), a->transform());
    auto* deep = GameObject::Create("deep", a->transform());
    // A slash steps down one level, and a path whose last part is not found gives null.
    EXPECT_EQ(t->Find("a/deep"), deep->transform());
    EXPECT_EQ(t->Find("a/none"), nullptr);
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a->transform());
    // Accepting this would close a loop, and a walk up the parents would never end. The call must
    // leave both existing links as they were.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    auto* a = GameObject::Create("a");
    a->transform()->SetParent(off->transform());
    EXPECT_FALSE(a->activeInHierarchy());
    // The object itself was never set inactive, so it is active again as soon as it leaves the
    // inactive parent.
    a->transform()->SetParent(nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
}

TEST_F(TransformTest, LookAtAndDirections) {
    auto* go = GameObject::Create("eye");
    Transform* t = go->transform();
    t->SetPosition({0, 0, 0});
    // The argument is a point, not a direction. Facing -z with up kept at +y is a half turn, which
    // also takes right to -x.
    t->LookAt(Vector3{0, 0, -5});
    ExpectNear(t->forward(), {0, 0, -1});
    ExpectNear(t->up(), {0, 1, 0});
    ExpectNear(t->right(), {-1, 0, 0});
    ExpectNear(t->TransformDirection({0, 0, 1}), {0, 0, -1});
    ExpectNear(t->InverseTransformDirection({0, 0, -1}), {0, 0, 1});
}

TEST_F(TransformTest, TranslateAndRotateInBothSpaces) {
    auto* go = GameObject::Create("t");
    Transform* t = go->transform();
    t->SetEulerAngles({0, 90, 0});
    t->Translate({0, 0, 1});  // own forward is world +x
    ExpectNear(t->position(), {1, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->position(), {1, 0, 1});
    // The yaw adds to the 90 already there, and 180 degrees turns forward to -z.
    t->Rotate({0, 90, 0});
    ExpectNear(t->forward(), {0, 0, -1});
}

TEST_F(TransformTest, MatrixAgreesWithTransformPoint) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p->transform());
    p->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(10, 20, 30));
    c->transform()->SetLocalPosition({4, 5, 6});
    c->transform()->SetLocalScale({1, 2, 3});
    // The child's scale makes this (0.5, -2, 6) and its offset (4.5, 3, 12) before the parent's
    // pose applies. Unequal scales and a rotated parent would expose a wrong order.
    const Vector3 q{0.5f, -1.0f, 2.0f};
    ExpectNear(c->transform()->localToWorldMatrix().MultiplyPoint(q),
               c->transform()->TransformPoint(q));
    // Out through TransformPoint and back through the inverse matrix, with a tolerance ten times
    // wider than the default.
    ExpectNear(
        c->transform()->worldToLocalMatrix().MultiplyPoint(c->transform()->TransformPoint(q)), q,
        1e-3f);
}

}  // namespace
}  // namespace kravix
