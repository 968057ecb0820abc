/*
 * Drops, pushes and throws bodies and compares their motion with simple mechanics. A body takes in
 * the colliders of its object; while dynamic it writes its motion to the object's transform, and
 * while kinematic it follows that transform instead. The tests switch between the two, remove and
 * restore bodies, and set values that must be refused or kept for later. Results are read after a
 * number of fixed steps, with tolerances that allow for stepping and contact.
 */
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kravix {
namespace {

class RigidbodyTest : public PhysicsTest {
  protected:
    // A unit box at `center` with a body.
    static Rigidbody* MakeBody(const Vector3& center, int layer = 0, const char* name = "crate") {
        GameObject* go = MakeBox(name, center, {1, 1, 1}, layer);
        // The box comes first, so the body has to pick up a collider that already exists;
        // CollidersAddedAfterTheBodyJoinIt covers the other order.
        return go->AddComponent<Rigidbody>();
    }
};

TEST_F(RigidbodyTest, FallsUnderGravityAndComesToRestOnTheGround) {
    MakeGround();
    Rigidbody* rb = MakeBody({0, 5, 0});
    Steps(StepsFor(0.5f));
    // Free fall: y = 5 - g t^2 / 2 at t = 0.5.
    EXPECT_NEAR(rb->transform()->position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
    // The tolerance leaves room for moving in steps: with steps of 0.02 s the height can be off
    // from the formula by about 9.81 * 0.5 * 0.02 / 2 = 0.05.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.1f);
    Steps(StepsFor(3.0f));
    // At rest the centre is half a box above the ground.
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
    // The body's pose is what rays see.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
}

TEST_F(RigidbodyTest, FallsAsleepAtRestAndWakesWhenAsked) {
    MakeGround();
    Rigidbody* rb = MakeBody({0, 0.6f, 0});
    EXPECT_FALSE(rb->IsSleeping());
    Steps(StepsFor(4.0f));
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Putting a body to sleep also stops it, so it does not resume an old motion on waking.
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    rb->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(5);
    // Five steps at 5 units per second lift it by nearly 0.5 from its rest at 0.5, well past the
    // limit even with gravity pulling.
    EXPECT_GT(rb->transform()->position().y, 0.7f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct ForceCase {
        ForceMode mode;
        float mass;
        float force;
        float deltaV;  // after one step
    };
    // Force and Acceleration act over the step, so they are scaled by its length: 10 / 2 * 0.02 =
    // 0.1 and 10 * 0.02 = 0.2. Impulse counts in full but is divided by the mass, giving 5.
    // VelocityChange ignores the mass, which the row with a mass of 50 confirms.
    const ForceCase cases[] = {
        {ForceMode::Force, 2.0f, 10.0f, 10.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 2.0f, 10.0f, 10.0f * kStep},
        {ForceMode::Impulse, 2.0f, 10.0f, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 2.0f, 10.0f, 10.0f},
        {ForceMode::VelocityChange, 50.0f, 20.0f, 20.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Each round puts its crate at the origin, where one left from the round before would
        // overlap it and push it away.
        Engine::Reset();
        Rigidbody* rb = MakeBody({0, 0, 0});
        rb->SetUseGravity(false);
        rb->SetMass(c.mass);
        rb->AddForce({0, 0, c.force}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().z, c.deltaV, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f);
        // The position moves by the new velocity for the whole step: an impulse that gives 5 units
        // per second shows as 0.1 after one step.
        EXPECT_NEAR(rb->transform()->position().z, c.deltaV * kStep, 1e-4f);
    }
}

TEST_F(RigidbodyTest, ThrownGrenadeDoesNotPassThroughAThinWall) {
    MakeBox("wall", {0, 0, 3}, {4, 4, 0.1f});
    auto* go = GameObject::Create("grenade");
    go->AddComponent<SphereCollider>(0.05f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(0.4f);
    // At 20 units per second the grenade covers 0.4 in a step, while the wall is 0.1 thick and the
    // ball 0.1 wide. Checking just the end points of a step could miss the wall altogether.
    rb->AddForce({0, 0, 20}, ForceMode::VelocityChange);
    Steps(StepsFor(1.0f));
    EXPECT_LT(go->transform()->position().z, 3.0f);
}

TEST_F(RigidbodyTest, DragSlowsABodyDown) {
    Rigidbody* free = MakeBody({0, 0, 0}, 0, "free");
    // Placed 5 above the other so that the two never touch and drag is the one difference between
    // them.
    Rigidbody* damped = MakeBody({0, 5, 0}, 0, "damped");
    for (Rigidbody* rb : {free, damped}) {
        rb->SetUseGravity(false);
        rb->SetVelocity({4, 0, 0});
    }
    damped->SetDrag(1.0f);
    Steps(StepsFor(1.0f));
    EXPECT_NEAR(free->velocity().x, 4.0f, 1e-4f);
    // A drag of 1 loses e^-1 of the speed per second.
    EXPECT_NEAR(damped->velocity().x, 4.0f * std::exp(-1.0f), 0.05f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsObjectUntilSwitched) {
    MakeGround();
    Rigidbody* rb = MakeBody({0, 3, 0});
    rb->SetKinematic(true);
    Steps(StepsFor(1.0f));
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 3, 0));
    rb->transform()->SetPosition({2, 4, 0});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody(), rb);
    // The collider has moved with the object: centre at 4, top at 4.5.
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);
    // Dynamic: it falls from where its object is.
    rb->SetKinematic(false);
    Steps(StepsFor(0.3f));
    const float falling = rb->transform()->position().y;
    // Free fall for 0.3 s is about 0.44, so from 4 it should be near 3.56.
    EXPECT_LT(falling, 3.7f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    // Kinematic again: it freezes where it is, gravity or not.
    rb->SetKinematic(true);
    // Switching to kinematic drops the velocity at once, before a step has run.
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    const Vector3 frozen = rb->transform()->position();
    Steps(StepsFor(1.0f));
    EXPECT_EQ(rb->transform()->position(), frozen);
    EXPECT_NEAR(frozen.y, falling, 0.5f);
    // Forces do not move a kinematic body.
    rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_EQ(rb->transform()->position(), frozen);
}

TEST_F(RigidbodyTest, KinematicBodyPushesDynamicOnes) {
    MakeGround();
    Rigidbody* pusher = MakeBody({-2, 0.5f, 0}, 0, "pusher");
    pusher->SetKinematic(true);
    Rigidbody* crate = MakeBody({0, 0.5f, 0}, 0, "crate");
    for (int i = 0; i < StepsFor(1.0f); ++i) {
        // Moves 0.04 per step, 2 units in all. The pusher's front face starts at x = -1.5, meets
        // the crate's back at -0.5 halfway through, and ends near 0.5.
        pusher->transform()->Translate({2.0f * kStep, 0, 0}, Space::World);
        Steps(1);
    }
    EXPECT_GT(crate->transform()->position().x, 0.3f);
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesAStaticCollider) {
    MakeGround();
    Rigidbody* rb = MakeBody({0, 3, 0});
    GameObject* go = rb->gameObject();
    Steps(StepsFor(0.2f));
    // Destroys the component alone; the object and its collider stay where the fall had brought
    // them.
    Object::DestroyImmediate(rb);
    EXPECT_EQ(go->GetComponent<Rigidbody>(), nullptr);
    const Vector3 at = go->transform()->position();
    Steps(StepsFor(1.0f));
    EXPECT_EQ(go->transform()->position(), at);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), go);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    // A body added later takes the collider back.
    auto* again = go->AddComponent<Rigidbody>();
    // The new body owns the collider at once, with no step in between.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody(), again);
    Steps(StepsFor(1.0f));
    EXPECT_LT(go->transform()->position().y, at.y - 1.0f);
}

TEST_F(RigidbodyTest, CollidersAddedAfterTheBodyJoinIt) {
    MakeGround();
    auto* go = GameObject::Create("pair");
    go->transform()->SetPosition({0, 4, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    go->AddComponent<BoxCollider>(Vector3(1, 1, 1));
    go->AddComponent<SphereCollider>(0.5f, Vector3(0, 1, 0));
    ASSERT_EQ(rb->colliders().size(), 2u);
    Steps(StepsFor(3.0f));
    // It rests on the box part, with the sphere on top or tipped over beside it.
    EXPECT_LT(go->transform()->position().y, 1.5f);
    // The range is wide because the pair may come to rest upright or tipped over.
    EXPECT_GT(go->transform()->position().y, 0.3f);
    go->GetComponent<SphereCollider>()->SetEnabled(false);
    // A disabled collider leaves its body's list.
    EXPECT_EQ(rb->colliders().size(), 1u);
}

TEST_F(RigidbodyTest, LayerMatrixLetsLayersPassThroughEachOther) {
    MakeGround(0.0f, 8);
    Rigidbody* ghost = MakeBody({0, 2, 0}, 9, "ghost");
    Rigidbody* solid = MakeBody({3, 2, 0}, 0, "solid");
    // Set after the bodies were made, so it must count for those already in the world. The solid
    // crate on layer 0 still lands on the same ground.
    Physics::IgnoreLayerCollision(8, 9);
    Steps(StepsFor(1.5f));
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(ghost->transform()->position().y, -3.0f);
}

TEST_F(RigidbodyTest, TriggerBodiesPassThroughButRaysFindThem) {
    MakeGround();
    Rigidbody* rb = MakeBody({0, 2, 0});
    rb->gameObject()->GetComponent<BoxCollider>()->SetTrigger(true);
    Steps(StepsFor(1.5f));
    EXPECT_LT(rb->transform()->position().y, -3.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    // The body has fallen below the ground by now, so the ray from above meets the ground first.
    EXPECT_EQ(NameOf(hit), "ground");
    // Made kinematic so that it stays at y = 2 for the rays instead of falling again.
    rb->SetKinematic(true);
    rb->transform()->SetPosition({0, 2, 0});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 2, -10}, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.rigidbody(), rb);
    EXPECT_FALSE(Physics::Raycast({0, 2, -10}, {0, 0, 1}, hit, 20.0f, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore));
}

TEST_F(RigidbodyTest, DynamicBodyMovedByHandIsTeleported) {
    MakeGround();
    Rigidbody* rb = MakeBody({0, 0.5f, 0});
    Steps(StepsFor(1.0f));
    rb->transform()->SetPosition({5, 3, 5});
    Steps(1);
    EXPECT_NEAR(rb->transform()->position().x, 5.0f, 1e-4f);
    // One step after the move it has hardly begun to fall, which shows that it was placed there
    // and not pulled across.
    EXPECT_NEAR(rb->transform()->position().y, 3.0f, 0.05f);
    Steps(StepsFor(2.0f));
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, BodiesTurnAboutTheirPartsCentreOfMass) {
    auto* go = GameObject::Create("bob");
    go->transform()->SetPosition({0, 5, 0});
    go->transform()->SetLocalScale({2, 2, 2});
    go->AddComponent<BoxCollider>(Vector3(0.1f, 0.1f, 0.1f), Vector3(0.5f, 0, 0));
    auto* rb = go->AddComponent<Rigidbody>();
    // The offset of 0.5 is doubled by the object's scale. The result is relative to the object:
    // its height of 5 does not come into it.
    EXPECT_EQ(rb->centerOfMass(), Vector3(1, 0, 0));
    // Hinged at the object's origin and let go level, it swings down like a pendulum: a limb
    // jointed at its bone.
    Rigidbody* pivot = MakeBody({0, 5, 0}, 0, "pivot");
    pivot->SetKinematic(true);
    pivot->gameObject()->GetComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    auto* hinge = go->AddComponent<HingeJoint>();
    // Turning about z swings the box in the x-y plane. The limits are wide enough not to stop it
    // on the way down.
    hinge->axis = Vector3::forward();
    hinge->lowerLimit = -170.0f;
    hinge->upperLimit = 170.0f;
    hinge->SetConnectedBody(pivot);
    ASSERT_TRUE(hinge->isConnected());
    // A quarter swing of a 1-unit pendulum takes about 0.5 s.
    Steps(StepsFor(0.5f));
    const Bounds bob = go->GetComponent<BoxCollider>()->bounds();
    EXPECT_LT(bob.center.y, 4.3f);
    // The box keeps its distance of 1 while the object's origin stays on the pivot. With the
    // centre of mass at the hinge, gravity would have no lever and the box would not swing.
    EXPECT_NEAR(Vector3::Distance(bob.center, {0, 5, 0}), 1.0f, 0.02f);
    EXPECT_NEAR(go->transform()->position().y, 5.0f, 0.02f);
}

TEST_F(RigidbodyTest, BadValuesAreRefusedWithOneLogLine) {
    Rigidbody* rb = MakeBody({0, 0, 0});
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Log::Capture cap;
    rb->SetVelocity({nan, 0, 0});
    rb->AddForce({0, inf, 0}, ForceMode::VelocityChange);
    rb->SetMass(0.0f);
    rb->SetMass(nan);
    rb->SetDrag(-1.0f);
    EXPECT_EQ(cap.lines().size(), 5u);
    // Refused values leave the former ones in force: the default mass of 1, no drag, and the
    // velocity of 1 set before the capture.
    EXPECT_EQ(rb->mass(), 1.0f);
    EXPECT_EQ(rb->drag(), 0.0f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(rb->transform()->position().y));
}

TEST_F(RigidbodyTest, ValuesSetWhileOutOfTheWorldApplyWhenItEnters) {
    Rigidbody* rb = MakeBody({0, 0, 0});
    rb->SetEnabled(false);
    rb->SetUseGravity(false);
    // The body is out of the world here, so these values have to be kept by the component. Once
    // back, 3 units per second for 50 steps carry it to z = 3, and a lost value would show there.
    rb->SetVelocity({0, 0, 3});
    EXPECT_FALSE(rb->inWorld());
    rb->SetEnabled(true);
    Steps(StepsFor(1.0f));
    EXPECT_NEAR(rb->transform()->position().z, 3.0f, 1e-3f);
}

}  // namespace
}  // namespace kravix
