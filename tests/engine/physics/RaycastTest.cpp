/*
 * Checks what rays, sphere casts and capsule casts report against worlds whose distances can be
 * worked out by hand. Many tests run a table of cases through one query and compare the name of
 * the collider found, with "(none)" for a miss. The tests cover reach, edges, layer masks,
 * triggers and bad input, then how colliders keep up with objects that are moved, scaled, disabled
 * or given another mesh. Poses changed after a collider has entered the world need a step or an
 * explicit sync before a query, while layer and trigger changes count at once.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kravix {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class RaycastTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Seen from the origin, this box has its front face at z = 4.5 and its back at 5.5; the
        // one behind it spans 9.5 to 10.5. The expected distances below follow from these faces.
        MakeBox("near", {0, 0, 5}, {1, 1, 1});
        MakeBox("far", {0, 0, 10}, {1, 1, 1});
    }
};

// The direction need not have unit length, and the distance is in world units, not in multiples of
// the direction.
struct RayCase {
    const char* label;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    const char* expected;
    float distance;
    Vector3 normal;
};

TEST_F(RaycastTest, FindsTheNearestHitWithItsDistanceAndNormal) {
    // From behind, the ray starts at 20 and meets the back of the far box: 20 - 10.5 = 9.5. A ray
    // starting inside the near box passes out of it unreported and goes on to the far one: 9.5 - 5
    // = 4.5.
    const RayCase cases[] = {
        {"straight", {0, 0, 0}, {0, 0, 1}, 100, "near", 4.5f, {0, 0, -1}},
        {"long direction", {0, 0, 0}, {0, 0, 7}, 100, "near", 4.5f, {0, 0, -1}},
        {"short direction", {0, 0, 0}, {0, 0, 0.001f}, 100, "near", 4.5f, {0, 0, -1}},
        {"from behind", {0, 0, 20}, {0, 0, -1}, 100, "far", 9.5f, {0, 0, 1}},
        {"from above", {0.2f, 10, 5.1f}, {0, -3, 0}, 100, "near", 9.5f, {0, 1, 0}},
        {"from the side", {-3, 0, 5}, {1, 0, 0}, 100, "near", 2.5f, {-1, 0, 0}},
        {"starts inside", {0, 0, 5}, {0, 0, 1}, 100, "far", 4.5f, {0, 0, -1}},
        {"default length", {0, 0, -1000}, {0, 0, 1}, kInf, "near", 1004.5f, {0, 0, -1}},
        {"within reach", {0, 0, 0}, {0, 0, 1}, 4.6f, "near", 4.5f, {0, 0, -1}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        // Stops the test on a miss, since the checks below would have no hit to read.
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance));
        EXPECT_EQ(NameOf(hit), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(Vector3::Distance(hit.normal, c.normal), 0.0f, 1e-3f);
        // Normalised so that a direction of length 7 or 0.001 gives the same point. From above:
        // 9.5 down from y = 10 ends on the top face at 0.5.
        const Vector3 along = c.origin + c.direction.normalized() * c.distance;
        EXPECT_NEAR(Vector3::Distance(hit.point, along), 0.0f, 1e-3f);
    }
}

// A shot that passes a corner by a few millimetres must not hit it, nor one that clips it miss.
TEST_F(PhysicsTest, RaysMeetShapesExactlyAtTheirEdges) {
    GameObject* crate = MakeBox("crate", {0, 1, 10}, {2, 2, 2});
    // The turn points one upright edge of the crate at the rays and another to the side. The pose
    // is set after the collider was added, which still counts because no step has run yet.
    crate->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    auto* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({10, 1, 10});
    ball->AddComponent<SphereCollider>(0.5f);
    auto* pillar = GameObject::Create("pillar");
    pillar->transform()->SetPosition({-10, 0, 10});
    // Lays the capsule along x. Its length of 2 includes the round caps, so it ends at x = -11,
    // which is 3 from a ray starting at -14.
    pillar->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    pillar->AddComponent<CapsuleCollider>(0.25f, 2.0f);
    const float corner = std::sqrt(2.0f);  // the crate's corner, from its centre
    struct EdgeCase {
        const char* label;
        Vector3 origin;
        Vector3 direction;
        const char* expected;
        float distance;
    };
    // Just inside the corner the 45 degree faces are as deep as the ray is far in: 0.005 from the
    // edge gives 10 - 0.005. The ray grazing the ball passes 0.49 from its centre, where half the
    // chord is sqrt(0.25 - 0.2401), about 0.0995, and so it hits after about 9.9005.
    const EdgeCase cases[] = {
        {"beside the corner", {corner + 0.005f, 1, 0}, {0, 0, 1}, "(none)", 0},
        {"clipping the corner", {corner - 0.005f, 1, 0}, {0, 0, 1}, "crate", 10 - 0.005f},
        {"over the top", {0, 2.004f, 0}, {0, 0, 1}, "(none)", 0},
        {"along the top", {0, 1.996f, 0}, {0, 0, 1}, "crate", 10 - corner},
        {"long shot at the corner", {corner - 0.005f, 1, -1000}, {0, 0, 1}, "crate", 1010 - 0.005f},
        {"beside the ball", {10.504f, 1, 0}, {0, 0, 1}, "(none)", 0},
        {"through the ball", {10, 1, 0}, {0, 0, 1}, "ball", 9.5f},
        {"grazing the ball",
         {10.49f, 1, 0},
         {0, 0, 1},
         "ball",
         10 - std::sqrt(0.25f - 0.49f * 0.49f)},
        {"the pillar's side", {-10, 5, 10}, {0, -1, 0}, "pillar", 4.75f},
        {"the pillar's cap", {-14, 0, 10}, {1, 0, 0}, "pillar", 3.0f},
        {"past the cap", {-11.26f, 5, 10}, {0, -1, 0}, "(none)", 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        // The result is not needed: a miss leaves the hit without a collider, and its name then
        // reads "(none)". The reach of 2000 is for the long shot of 1010.
        Physics::Raycast(c.origin, c.direction, hit, 2000.0f);
        EXPECT_EQ(NameOf(hit), c.expected);
        if (hit.collider) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
}

TEST_F(RaycastTest, MissesBeyondTheMaximumDistanceAndBesideTheBoxes) {
    // Ends 0.1 short of the near box's face at 4.5; the table above has the matching hit with a
    // reach of 4.6.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, 100.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100.0f));
    // A reach of zero or less is a plain miss, even with a box straight ahead.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 0.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -5.0f));
}

TEST_F(RaycastTest, ZeroLengthRayHitsNothingQuietly) {
    Log::Capture cap;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero(), hit, 100.0f));
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, Vector3::zero(), 100.0f).empty());
    // A zero direction counts as a ray that meets nothing rather than as an error, unlike the NaN
    // and infinite values in the next test.
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(RaycastTest, NonFiniteInputIsRefusedWithOneLogLine) {
    struct Bad {
        const char* label;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
    };
    // An infinite maximum distance is not among the bad values, as it is a valid reach: the
    // "default length" ray above uses it.
    const Bad cases[] = {
        {"NaN origin", {kNaN, 0, 0}, {0, 0, 1}, 100},
        {"infinite origin", {0, kInf, 0}, {0, 0, 1}, 100},
        {"NaN direction", {0, 0, 0}, {0, kNaN, 1}, 100},
        {"infinite direction", {0, 0, 0}, {0, 0, kInf}, 100},
        {"NaN distance", {0, 0, 0}, {0, 0, 1}, kNaN},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.label);
        Log::Capture cap;
        RaycastHit hit;
        // A stale value, to show that a refused query clears the hit instead of leaving the caller
        // with old data.
        hit.distance = 7.0f;
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance));
        EXPECT_EQ(hit.collider, nullptr);
        EXPECT_EQ(hit.distance, 0.0f);
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.lines()[0].level, LogLevel::Error);
        EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.maxDistance).empty());
        EXPECT_FALSE(Physics::SphereCast(c.origin, 0.2f, c.direction, hit, c.maxDistance));
        // One line from each of the three queries: the first ray, the list of hits and the sphere
        // cast.
        EXPECT_EQ(cap.lines().size(), 3u);
    }
}

TEST_F(PhysicsTest, LayerMasksExcludeLayers) {
    // Has to come before the table, which looks the name up as it is built. A mask skips names it
    // does not know, so the "by name" case would otherwise come out empty.
    ASSERT_TRUE(Physics::SetLayerName(8, "Controller"));
    MakeBox("own body", {0, 0, 2}, {1, 1, 1}, 8);
    MakeBox("ragdoll", {0, 0, 4}, {1, 1, 1}, 10);
    MakeBox("wall", {0, 0, 6}, {1, 1, 1}, 0);
    struct MaskCase {
        const char* label;
        LayerMask mask;
        const char* expected;
    };
    // The boxes stand in one line, so a mask is judged by the first box it lets through. Leaving
    // out "Controller" and "Default" removes layers 8 and 0, and the box on layer 10 is what
    // remains.
    const MaskCase cases[] = {
        {"everything", Physics::AllLayers, "own body"},
        {"default raycast layers", Physics::DefaultRaycastLayers, "own body"},
        {"all but 8", ~LayerMask::Of({8}), "ragdoll"},
        {"all but 8, 9, 10", ~LayerMask::Of({8, 9, 10}), "wall"},
        {"by name", Physics::GetMask({"Controller"}), "own body"},
        {"all but the named", ~Physics::GetMask({"Controller", "Default"}), "ragdoll"},
        {"only 0", LayerMask::Of({0}), "wall"},
        {"nothing", LayerMask::Nothing(), "(none)"},
        {"empty layer", LayerMask::Of({3}), "(none)"},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.label);
        RaycastHit hit;
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, c.mask);
        EXPECT_EQ(NameOf(hit), c.expected);
    }
}

TEST_F(PhysicsTest, LayerChangeCountsForTheNextQuery) {
    GameObject* box = MakeBox("box", {0, 0, 3}, {1, 1, 1}, 0);
    const LayerMask notEight = ~LayerMask::Of({8});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, notEight));
    box->layer = 8;
    // There is no step or sync after the change, so the query itself has to go by the object's
    // present layer.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, notEight));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f, LayerMask::Of({8})));
}

TEST_F(PhysicsTest, LayerNamesAndTheCollisionMatrix) {
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    EXPECT_EQ(Physics::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(Physics::NameToLayer("Controller"), -1);
    EXPECT_EQ(Physics::NameToLayer(""), -1);
    EXPECT_TRUE(Physics::SetLayerName(9, "Controller"));
    EXPECT_EQ(Physics::NameToLayer("Controller"), 9);
    EXPECT_EQ(Physics::LayerToName(9), "Controller");
    // The unknown name adds no bit and does not spoil the rest: layers 0 and 9 remain.
    EXPECT_EQ(Physics::GetMask({"Controller", "nope", "Default"}), LayerMask::Of({0, 9}));
    Log::Capture cap;
    // 32 and -1 lie just outside the valid layers 0 to 31; each is refused with a log line.
    EXPECT_FALSE(Physics::SetLayerName(32, "x"));
    EXPECT_FALSE(Physics::SetLayerName(-1, "x"));
    EXPECT_EQ(cap.lines().size(), 2u);
    EXPECT_EQ(Physics::LayerToName(40), "");

    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 11));
    Physics::IgnoreLayerCollision(8, 11);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 11));
    // The matrix is symmetric: a pair ignored as (8, 11) is ignored as (11, 8) too, and it can be
    // cleared in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 8));
    // The mask holds the layers that 8 does collide with, so ignoring 11 takes it out and leaves
    // 10 in.
    EXPECT_FALSE(Physics::GetLayerCollisionMask(8).Contains(11));
    EXPECT_TRUE(Physics::GetLayerCollisionMask(8).Contains(10));
    Physics::IgnoreLayerCollision(11, 8, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 11));
}

TEST_F(PhysicsTest, RaysHitTriggersByDefault) {
    GameObject* trigger = MakeBox("trigger", {0, 0, 2}, {1, 1, 1});
    trigger->GetComponent<BoxCollider>()->SetTrigger(true);
    MakeBox("solid", {0, 0, 5}, {1, 1, 1});
    struct TriggerCase {
        bool global;
        QueryTriggerInteraction rule;
        const char* expected;
    };
    // The global flag decides only under UseGlobal; Ignore and Collide give the same result
    // whichever way it is set. The trigger stands in front, so "solid" means that it was passed
    // over.
    const TriggerCase cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, "trigger"},
        {true, QueryTriggerInteraction::Ignore, "solid"},
        {true, QueryTriggerInteraction::Collide, "trigger"},
        {false, QueryTriggerInteraction::UseGlobal, "solid"},
        {false, QueryTriggerInteraction::Ignore, "solid"},
        {false, QueryTriggerInteraction::Collide, "trigger"},
    };
    EXPECT_TRUE(Physics::queriesHitTriggers());
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "global " << c.global << " rule " << static_cast<int>(c.rule));
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers, c.rule);
        EXPECT_EQ(NameOf(hit), c.expected);
        // Sweeps must follow the same trigger rule as rays.
        Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit, 100.0f, Physics::AllLayers, c.rule);
        EXPECT_EQ(NameOf(hit), c.expected);
    }
    // The flag is read at query time.
    Physics::SetQueriesHitTriggers(true);
    trigger->GetComponent<BoxCollider>()->SetTrigger(false);
    RaycastHit hit;
    // The box is solid now, so even a query that ignores triggers stops at it, with no step in
    // between.
    Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::AllLayers,
                     QueryTriggerInteraction::Ignore);
    EXPECT_EQ(NameOf(hit), "trigger");
}

TEST_F(RaycastTest, RaycastAllReportsEveryColliderOnceNearestFirst) {
    MakeBox("behind", {0, 0, 15}, {1, 1, 1}, 4);
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 2}, 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(NameOf(hits[0]), "near");
    EXPECT_EQ(NameOf(hits[1]), "far");
    EXPECT_EQ(NameOf(hits[2]), "behind");
    // The direction has length 2, yet the distance is the full 9.5 and not half of it.
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, ~LayerMask::Of({4})).size(), 2u);
    // A reach of 7 ends between the near face at 4.5 and the far one at 9.5.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 7.0f).size(), 1u);
}

TEST_F(PhysicsTest, HitLeadsToTheObjectAndItsParents) {
    auto* soldier = GameObject::Create("soldier");
    auto* spine = GameObject::Create("spine", soldier->transform());
    MakeBox("head", {0, 1.7f, 4}, {0.3f, 0.3f, 0.3f}, 0, spine->transform());
    soldier->transform()->SetPosition({0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1.7f, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.gameObject()->name, "head");
    // A hit names the object that holds the collider, here the head. To find the soldier, a caller
    // climbs to the root.
    EXPECT_EQ(hit.transform()->parent()->gameObject(), spine);
    EXPECT_EQ(hit.transform()->root()->gameObject(), soldier);
    // No object in this chain has a body, so there is none to report.
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(RaycastTest, SweepsReportTheDistanceTravelled) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 3}, hit, 100.0f));
    EXPECT_EQ(NameOf(hit), "near");
    // The distance is how far the sphere's centre moves, not how far away the surface is: 4.5 -
    // 0.5 = 4.0.
    EXPECT_NEAR(hit.distance, 4.0f, 2e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A sphere passing beside the box by less than its radius still meets it.
    ASSERT_TRUE(Physics::SphereCast({0.8f, 0, 0}, 0.5f, {0, 0, 1}, hit, 100.0f));
    // The centre passes 0.3 outside the box's side at x = 0.5, less than the radius of 0.5.
    EXPECT_EQ(NameOf(hit), "near");
    EXPECT_FALSE(Physics::Raycast({0.8f, 0, 0}, {0, 0, 1}, 100.0f));
    // Starting inside a box does not report that box.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 5}, 0.2f, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(NameOf(hit), "far");
    // An upright capsule from y = -1 to 1 with radius 0.25.
    ASSERT_TRUE(Physics::CapsuleCast({0, -1, 0}, {0, 1, 0}, 0.25f, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(NameOf(hit), "near");
    // The capsule's side leads: 4.5 - 0.25 = 4.25.
    EXPECT_NEAR(hit.distance, 4.25f, 2e-3f);
    // Lying along x, its end sphere reaches a box beside the path.
    MakeBox("side", {3, 0, 2}, {1, 1, 1});
    // The end sphere reaches x = 2.4 + 0.25 = 2.65, past the side box's edge at 2.5. That box's
    // face at z = 1.5 comes before the near one at 4.5, although the capsule's path crosses both.
    ASSERT_TRUE(Physics::CapsuleCast({-1, 0, 0}, {2.4f, 0, 0}, 0.25f, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(NameOf(hit), "side");
}

TEST_F(RaycastTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    GameObject* near = GameObject::Find("near");
    auto* box = near->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    RaycastHit hit;
    Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit);
    EXPECT_EQ(NameOf(hit), "far");
    EXPECT_FALSE(box->inWorld());
    // A collider out of the world has empty bounds, so code that uses them should look at inWorld
    // first.
    EXPECT_EQ(box->bounds().size(), Vector3::zero());
    box->SetEnabled(true);
    Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit);
    EXPECT_EQ(NameOf(hit), "near");
    near->SetActive(false);
    Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit);
    EXPECT_EQ(NameOf(hit), "far");
    near->SetActive(true);
    // Destroyed at once, with no frame run before the next query, which must already miss both
    // boxes.
    Object::DestroyImmediate(GameObject::Find("far"));
    Object::DestroyImmediate(near);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, CollidersFollowTheirObjects) {
    // Placed after the collider was added, before any physics step.
    auto* go = GameObject::Create("late");
    go->AddComponent<BoxCollider>();
    go->transform()->SetPosition({0, 0, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    // A moved collider is where its object is after the next step, or at once when asked.
    go->transform()->SetPosition({0, 0, 6});
    // This collider has been in a query already, so its new place is picked up by the step;
    // further down SyncTransforms does the same without letting time pass.
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    go->transform()->SetPosition({0, 0, 8});
    go->transform()->SetLocalScale({1, 1, 2});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    // A z scale of 2 doubles the half depth from 0.5 to 1, which puts the face at 8 - 1 = 7.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
    // A moving parent carries a child's collider along.
    auto* parent = GameObject::Create("parent");
    MakeBox("child", {5, 0, 0}, {1, 1, 1}, 0, parent->transform());
    parent->transform()->SetPosition({0, 0, -4});
    Steps(1);
    // Only the parent was moved. The child goes with it to (5, 0, -4), and the ray along -z meets
    // its face at -3.5.
    ASSERT_TRUE(Physics::Raycast({5, 0, 0}, {0, 0, -1}, hit, 10.0f));
    EXPECT_EQ(NameOf(hit), "child");
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsTest, BadPositionNeverReachesTheWorld) {
    GameObject* box = MakeBox("box", {0, 0, 3}, {1, 1, 1});
    Log::Capture cap;
    box->transform()->SetPosition({kNaN, 0, 0});
    Steps(3);
    // The bad position is still there on the second and third step but is logged once, so a stuck
    // object does not fill the log.
    EXPECT_EQ(cap.lines().size(), 1u);
    // It stays where it last was.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    // A finite position ends the refusal, and the collider follows its object again.
    box->transform()->SetPosition({0, 0, 5});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, BoundsFollowShapePoseAndScale) {
    GameObject* box = MakeBox("box", {1, 2, 3}, {2, 4, 6});
    Bounds b = box->GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(Vector3::Distance(b.center, {1, 2, 3}), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(b.size(), {2, 4, 6}), 0.0f, 1e-4f);
    box->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    box->transform()->SetLocalScale({2, 1, 1});
    Physics::SyncTransforms();
    b = box->GetComponent<BoxCollider>()->bounds();
    // The scale applies along the box's own axes before the turn: 2 x 4 x 6 becomes 4 x 4 x 6,
    // then 90 degrees about y swaps x and z to give 6 x 4 x 4.
    EXPECT_NEAR(Vector3::Distance(b.size(), {6, 4, 4}), 0.0f, 1e-3f);
    auto* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0, 5, 0});
    // The second argument moves the shape off its object: the centre is at y = 5 + 1 = 6 and the
    // sphere spans 5.5 to 6.5, so 6.4 is inside and 5.4 is not.
    ball->AddComponent<SphereCollider>(0.5f, Vector3(0, 1, 0));
    b = ball->GetComponent<SphereCollider>()->bounds();
    EXPECT_NEAR(Vector3::Distance(b.center, {0, 6, 0}), 0.0f, 1e-4f);
    EXPECT_TRUE(b.Contains({0, 6.4f, 0}));
    EXPECT_FALSE(b.Contains({0, 5.4f, 0}));
}

TEST_F(PhysicsTest, MeshColliderIsHitOnItsTriangles) {
    auto mesh = std::make_shared<TriangleMesh>();
    // A 10 x 10 floor of two triangles and a ramp rising to y = 2 at z = 10.
    mesh->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {-5, 2, 10}, {5, 2, 10}};
    // Three indices make a triangle: the first two are the floor, the last two the ramp. Their
    // order is such that the normals point up, towards the rays.
    mesh->indices = {0, 2, 1, 0, 3, 2, 3, 5, 2, 3, 4, 5};
    auto* go = GameObject::Create("level");
    auto* mc = go->AddComponent<MeshCollider>(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 5, 7.5f}, {0, -1, 0}, hit, 10.0f));
    // z = 7.5 is halfway along the ramp from z = 5 to 10, so its height is half of 2.
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({8, 5, 0}, {0, -1, 0}, 10.0f));

    Log::Capture cap;
    auto broken = std::make_shared<TriangleMesh>();
    broken->vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 2 is out of range for two vertices. The second attempt has valid indices, but two of
    // them do not make a triangle.
    broken->indices = {0, 1, 2};
    EXPECT_FALSE(mc->SetMesh(broken));
    broken->indices = {0, 1};
    EXPECT_FALSE(mc->SetMesh(broken));
    EXPECT_EQ(cap.lines().size(), 2u);
    // A refused mesh leaves the old one in place, and rays go on hitting it.
    EXPECT_EQ(mc->mesh(), mesh);
    EXPECT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, 10.0f));
    // Replaced in the world with a smaller mesh.
    auto small = std::make_shared<TriangleMesh>();
    small->vertices = {{-1, 1, -1}, {1, 1, -1}, {0, 1, 1}};
    small->indices = {0, 2, 1};
    EXPECT_TRUE(mc->SetMesh(small));
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    // This point lay on the old floor, so a miss shows that its triangles have left the world.
    EXPECT_FALSE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, 10.0f));
}

}  // namespace
}  // namespace kravix
