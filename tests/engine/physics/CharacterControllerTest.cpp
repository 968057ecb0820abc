/*
 * Walks a CharacterController through small scenes of boxes and ramps and checks where its feet
 * end up, which collision flags it reports and what its touch handlers are told. MakePlayer places
 * the capsule; Walk then alternates one engine step with one Move and derives the fall speed from
 * whether the controller is grounded. Expected positions follow from the capsule, radius 0.5 and
 * height 2, plus the skin it keeps from surfaces. Table tests reset the engine for each case and
 * build the scene again, so no object pointer may be kept across cases.
 */
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kravix {
namespace {

class ControllerTest : public PhysicsTest {
  protected:
    // A 2-unit soldier standing with its feet at `at`.
    static CharacterController* MakePlayer(const Vector3& at = Vector3::zero()) {
        auto* go = GameObject::Create("player");
        go->transform()->SetPosition(at);
        auto* cc = go->AddComponent<CharacterController>();
        // With the centre one unit up, half the height, the transform's position is the point at
        // the feet, which the tests compare directly.
        cc->SetCenter({0, 1, 0});
        return cc;
    }
    // Moves like the soldier: pressed to the ground while grounded, falling otherwise. Returns
    // the farthest x reached.
    float Walk(CharacterController* cc, const Vector3& velocity, float seconds) {
        float farthest = cc->transform()->position().x;
        for (int i = 0; i < StepsFor(seconds); ++i) {
            Steps(1);
            // On the ground the speed is held at -2, so each move presses down a little and finds
            // the floor again. In the air it grows by 9.81 * kStep per step.
            fall_ = cc->isGrounded() ? -2.0f : fall_ - 9.81f * kStep;
            cc->Move((velocity + Vector3(0, fall_, 0)) * kStep);
            farthest = std::max(farthest, cc->transform()->position().x);
        }
        return farthest;
    }
    static Vector3 Feet(const CharacterController* cc) { return cc->transform()->position(); }

    // Lives in the fixture and not in Walk, so a fall keeps its speed when a test calls Walk one
    // step at a time.
    float fall_ = 0.0f;
};

TEST_F(ControllerTest, WalksOnFlatGround) {
    // The zero velocity checks that a standing capsule, still pressed down, neither sinks nor
    // drifts.
    const Vector3 velocities[] = {{5, 0, 0}, {0, 0, -3}, {2, 0, 2}, {0, 0, 0}};
    for (const Vector3& v : velocities) {
        SCOPED_TRACE(::testing::Message() << v.x << "," << v.z);
        Engine::Reset();
        MakeGround();
        CharacterController* cc = MakePlayer();
        Walk(cc, v, 1.0f);
        // The walk lasts one second, so the distance equals the speed.
        EXPECT_NEAR(Feet(cc).x, v.x, 0.02f);
        EXPECT_NEAR(Feet(cc).z, v.z, 0.02f);
        EXPECT_GE(Feet(cc).y, -1e-3f);
        EXPECT_LE(Feet(cc).y, cc->skinWidth + 0.01f);
        EXPECT_TRUE(cc->isGrounded());
        // Exact equality: walking over flat ground must not also report a touch at the sides.
        EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
        EXPECT_NEAR(cc->velocity().x, v.x, 0.05f);
    }
}

TEST_F(ControllerTest, StopsAtWallsAndSlidesAlongThem) {
    struct WallCase {
        Vector3 velocity;
        float expectedZ;  // after two seconds
    };
    // The wall takes away just the x part of the motion, so z still covers speed times two
    // seconds: 2 * 2 = 4 and -4 * 2 = -8.
    const WallCase cases[] = {{{4, 0, 0}, 0.0f}, {{4, 0, 2}, 4.0f}, {{4, 0, -4}, -8.0f}};
    for (const WallCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.velocity.x << "," << c.velocity.z);
        Engine::Reset();
        MakeGround();
        // Its face is at x = 2.5.
        MakeBox("wall", {3, 1, 0}, {1, 2, 40});
        CharacterController* cc = MakePlayer();
        const float farthest = Walk(cc, c.velocity, 2.0f);
        // The face at 2.5 less the radius 0.5 leaves 2.0 for the centre. The farthest x is tested,
        // not the last, so passing it for a single step is caught too.
        EXPECT_LT(farthest, 2.0f);
        EXPECT_GT(Feet(cc).x, 2.0f - cc->skinWidth - 0.05f);
        EXPECT_NEAR(Feet(cc).z, c.expectedZ, 0.1f);
        EXPECT_TRUE(Any(cc->collisionFlags() & CollisionFlags::Sides));
        EXPECT_TRUE(cc->isGrounded());
    }
}

TEST_F(ControllerTest, SlidesIntoACornerAndStops) {
    MakeGround();
    MakeBox("east", {3, 1, 0}, {1, 2, 10});
    MakeBox("north", {0, 1, 3}, {10, 2, 1});
    CharacterController* cc = MakePlayer();
    Walk(cc, {3, 0, 3}, 3.0f);
    // Both faces lie at 2.5, so each axis stops at 2.5 - 0.5 less the skin, although the walk asks
    // for 9 units on each.
    EXPECT_NEAR(Feet(cc).x, 2.0f - cc->skinWidth, 0.05f);
    EXPECT_NEAR(Feet(cc).z, 2.0f - cc->skinWidth, 0.05f);
}

TEST_F(ControllerTest, ClimbsStepsUpToItsStepOffset) {
    struct StepCase {
        float height;
        bool climbs;
    };
    // The heights lie on both sides of the step offset, 0.3, which is asserted below because the
    // table depends on it.
    const StepCase cases[] = {{0.1f, true}, {0.25f, true}, {0.35f, false}, {0.6f, false}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.height);
        Engine::Reset();
        MakeGround();
        // Its front is at x = 2.
        MakeBox("step", {5, c.height * 0.5f, 0}, {6, c.height, 10});
        CharacterController* cc = MakePlayer();
        ASSERT_FLOAT_EQ(cc->stepOffset, 0.3f);
        Walk(cc, {3, 0, 0}, 2.0f);
        if (c.climbs) {
            // 3 units per second for 2 seconds: a climbed step costs no forward distance.
            EXPECT_NEAR(Feet(cc).x, 6.0f, 0.05f);
            EXPECT_NEAR(Feet(cc).y, c.height, cc->skinWidth + 0.01f);
            EXPECT_GE(Feet(cc).y, c.height - 1e-3f);
        } else {
            // The front at x = 2 less the radius 0.5 leaves 1.5.
            EXPECT_LT(Feet(cc).x, 1.5f);
            EXPECT_LT(Feet(cc).y, 0.1f);
        }
        EXPECT_TRUE(cc->isGrounded());
    }
}

TEST_F(ControllerTest, WalksUpGentleSlopesButNotSteepOnes) {
    struct SlopeCase {
        float degrees;
        bool climbs;
    };
    const SlopeCase cases[] = {{20.0f, true}, {35.0f, true}, {55.0f, false}, {70.0f, false}};
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        Engine::Reset();
        MakeGround();
        // A ramp rising from x = 2 to x = 6.
        const float top = 4.0f * std::tan(c.degrees * Mathf::Deg2Rad);
        auto mesh = std::make_shared<TriangleMesh>();
        // Listed so that both triangles have their edge cross product pointing up and back towards
        // the walker.
        mesh->vertices = {{2, 0, -5}, {2, 0, 5}, {6, top, 5}, {6, top, -5}};
        mesh->indices = {0, 1, 2, 0, 2, 3};
        GameObject::Create("ramp")->AddComponent<MeshCollider>(mesh);
        CharacterController* cc = MakePlayer();
        Walk(cc, {2, 0, 0}, 2.5f);
        if (c.climbs) {
            // At 20 degrees the ramp is 1.5 * tan(20) = 0.55 high at x = 3.5, which is why the
            // height bound below is 0.5.
            EXPECT_GT(Feet(cc).x, 3.5f);
            EXPECT_GT(Feet(cc).y, 0.5f);
        } else {
            EXPECT_LT(Feet(cc).x, 2.0f);
            EXPECT_LT(Feet(cc).y, 0.3f);
        }
    }
}

TEST_F(ControllerTest, IsGroundedOnlyOnTheGround) {
    MakeGround();
    MakeBox("platform", {0, 1.5f, 0}, {4, 1, 4});
    MakeBox("wall", {-1, 6, 3}, {10, 10, 1});
    CharacterController* cc = MakePlayer({0, 2, 0});
    // The platform's top is at y = 2, right under the feet; a short press down lets the controller
    // find it.
    cc->Move({0, -0.04f, 0});
    EXPECT_TRUE(cc->isGrounded());
    // Off the platform's edge at x = 2 and down to the ground.
    bool airborne = false;
    for (int i = 0; i < StepsFor(2.0f); ++i) {
        // One step per call, so the grounded state can be looked at after each move.
        Walk(cc, {3, 0, 0}, kStep);
        // The capsule is clear of the edge once its centre is past 2 + 0.5, and above 0.5 it has
        // not yet landed.
        if (Feet(cc).x > 2.6f && Feet(cc).y > 0.5f) {
            EXPECT_FALSE(cc->isGrounded());
            airborne = true;
        }
    }
    EXPECT_TRUE(airborne);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).y, 0.0f, cc->skinWidth + 0.01f);
    // Pressed against a wall high in the air is not grounded.
    cc->SetEnabled(false);
    cc->transform()->SetPosition({0, 8, 2.4f});
    cc->SetEnabled(true);
    const CollisionFlags f = cc->Move({0, -0.05f, 0.2f});
    // The motion also points down, but there is nothing below at this height, so the wall must
    // give Sides and no Below.
    EXPECT_EQ(f, CollisionFlags::Sides);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(ControllerTest, DoesNotPassThroughAThinWallAtRunningSpeed) {
    MakeGround();
    MakeBox("wall", {2, 1, 0}, {0.1f, 2, 10});
    CharacterController* cc = MakePlayer();
    // 20 units per second at 50 frames per second: 0.4 per move against 0.1 of wall.
    const float farthest = Walk(cc, {20, 0, 0}, 1.0f);
    // The near face is at 2 - 0.05, and the capsule's centre stays a radius short of it.
    EXPECT_LT(farthest, 2.0f - 0.05f - 0.5f);
    EXPECT_GT(Feet(cc).x, 1.2f);
}

TEST_F(ControllerTest, IsFoundByRaysWhereverItMoved) {
    MakeGround();
    CharacterController* cc = MakePlayer();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.collider, cc);
    // The ray starts at z = -5 and meets the capsule's front at z = -0.5. After the move by 2
    // below, the front is at 1.5 and the distance 6.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // No physics step between the move and the ray.
    cc->Move({0, -0.01f, 2});
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 20.0f));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    const Bounds b = cc->bounds();
    EXPECT_NEAR(Vector3::Distance(b.center, Feet(cc) + Vector3(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(b.size(), {1, 2, 1}), 0.0f, 1e-3f);
    // Others' layers and masks apply to it like to any collider.
    cc->gameObject()->layer = 9;
    // The mask holds all layers but 9, and at height 1 the ray passes above the ground, so nothing
    // is left to hit.
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, 20.0f, ~LayerMask::Of({9})));
}

TEST_F(ControllerTest, DisabledControllerNeitherMovesNorCollides) {
    MakeGround();
    CharacterController* cc = MakePlayer();
    CharacterController* other = MakePlayer({3, 0, 0});
    cc->SetEnabled(false);
    // A disabled controller ignores the motion and reports no contact; rays do not find it either.
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(Feet(cc), Vector3::zero());
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, 20.0f));
    // Another controller walks through where it stands.
    other->Move({-3, -0.01f, 0});
    EXPECT_NEAR(Feet(other).x, 0.0f, 1e-4f);
    // Teleport: disable, place, enable.
    cc->transform()->SetPosition({10, 0, 10});
    cc->SetEnabled(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 1, 5}, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.collider, cc);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // And it blocks the other controller again: they end two radii and a skin apart.
    other->Move({10, -0.01f, 10});
    const float apart = Vector3::Distance(Feet(other), {10, 0, 10});
    EXPECT_GT(apart, 1.0f);
    EXPECT_LT(apart, 1.0f + other->skinWidth + 0.02f);
}

// Stands in for the mine and bomb hooks: notes what the capsule touched.
class TouchLog : public MonoBehaviour {
  public:
    // The list belongs to the test and is held by plain pointer, so it must outlive the handler's
    // calls.
    explicit TouchLog(std::vector<std::string>* seen) : seen_(seen) {}
    void Start() override {
        // Passing this as the owner ties the handler to the component. The lambda uses this, so a
        // call after the component's destruction would reach a dead object.
        gameObject()->GetComponent<CharacterController>()->OnControllerColliderHit(
            this, [this](const ControllerColliderHit& hit) {
                ASSERT_NE(hit.collider, nullptr);
                // The name is taken through the hit and the tag through its collider, so an entry
                // such as mine/mina also shows that both lead to the touched object.
                seen_->push_back(hit.gameObject()->name + "/" + hit.collider->gameObject()->tag);
                EXPECT_NEAR(hit.moveDirection.magnitude(), 1.0f, 1e-4f);
                EXPECT_GT(hit.moveLength, 0.0f);
            });
    }

  private:
    std::vector<std::string>* seen_;
};

// Keeping the list in the fixture gives each test an empty one.
class TouchTest : public ControllerTest {
  protected:
    std::vector<std::string> seen;
};

TEST_F(TouchTest, TouchCallbackNamesTheTouchedCollider) {
    MakeGround();
    // At 0.2 high the mine is under the step offset of 0.3, so the walk can go on over it to the
    // wall.
    GameObject* mine = MakeBox("mine", {1.5f, 0.1f, 0}, {0.4f, 0.2f, 0.4f});
    mine->tag = "mina";
    MakeBox("wall", {4, 1, 0}, {1, 2, 10});
    MakeBox("far away", {20, 1, 0}, {1, 2, 1});
    CharacterController* cc = MakePlayer();
    auto* hook = cc->gameObject()->AddComponent<TouchLog>(&seen);
    Walk(cc, {2, 0, 0}, 2.0f);
    auto count = [&](const std::string& s) { return std::count(seen.begin(), seen.end(), s); };
    EXPECT_GT(count("mine/mina"), 0);
    // An object that was given no tag reports Untagged.
    EXPECT_GT(count("wall/Untagged"), 0);
    EXPECT_GT(count("ground/Untagged"), 0);
    EXPECT_EQ(count("far away/Untagged"), 0);
    // Each collider is reported once per move.
    seen.clear();
    // The capsule has come up against the wall by now, yet a move straight down must list the
    // ground alone.
    cc->Move({0, -0.05f, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"ground/Untagged"}));
    // A handler whose owner is gone is not called.
    Object::DestroyImmediate(hook);
    seen.clear();
    Walk(cc, {2, 0, 0}, 0.5f);
    EXPECT_TRUE(seen.empty());
}

TEST_F(TouchTest, HandlerMayDestroyWhatItTouched) {
    MakeGround();
    GameObject* mine = MakeBox("mine", {1, 0.1f, 0}, {0.4f, 0.2f, 0.4f});
    MakeBox("bomb", {1, 0.1f, 0.3f}, {0.2f, 0.2f, 0.2f});
    CharacterController* cc = MakePlayer();
    // No owner is given here, so the captured locals have to stay alive for as long as the walk
    // calls the handler.
    cc->OnControllerColliderHit(nullptr, [&](const ControllerColliderHit& hit) {
        seen.push_back(hit.gameObject()->name);
        // Destroys the object while Move is still reporting it. The name is noted first, and the
        // bomb right beside the mine can give the same move another touch to handle afterwards.
        if (hit.gameObject()->name == "mine") Object::DestroyImmediate(mine);
    });
    Walk(cc, {2, 0, 0}, 1.0f);
    // Gone after its first touch, the mine cannot be reported by a later move.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "mine"), 1);
    EXPECT_EQ(GameObject::Find("mine"), nullptr);
}

TEST_F(ControllerTest, PassesThroughTriggersAndIgnoredLayers) {
    MakeGround();
    GameObject* zone = MakeBox("zone", {2, 1, 0}, {1, 2, 10});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    MakeBox("ragdoll bone", {4, 1, 0}, {1, 2, 10}, 11);
    MakeBox("wall", {7, 1, 0}, {1, 2, 10}, 0);
    // The name must be registered before NameToLayer can look it up below.
    ASSERT_TRUE(Physics::SetLayerName(8, "Controller"));
    CharacterController* cc = MakePlayer();
    cc->gameObject()->layer = Physics::NameToLayer("Controller");
    Physics::IgnoreLayerCollision(8, 11);
    Walk(cc, {4, 0, 0}, 3.0f);
    // The walk asks for 12 units. Getting past x = 2 and x = 4 shows that neither the trigger nor
    // the ignored layer blocks; the wall's face at 6.5 does.
    EXPECT_NEAR(Feet(cc).x, 6.5f - 0.5f - cc->skinWidth, 0.05f);
}

TEST_F(ControllerTest, HitsItsHeadOnCeilings) {
    MakeGround();
    MakeBox("ceiling", {0, 3, 0}, {4, 1, 4});
    CharacterController* cc = MakePlayer();
    // The ceiling's underside is at 2.5 and the head at 2, so of the one unit asked for only 0.5
    // less the skin is free.
    const CollisionFlags f = cc->Move({0, 1, 0});
    EXPECT_TRUE(Any(f & CollisionFlags::Above));
    EXPECT_NEAR(Feet(cc).y, 0.5f - cc->skinWidth, 0.02f);
}

TEST_F(ControllerTest, PushesItselfOutOfWhatItOverlaps) {
    MakeGround();
    // Overlaps the capsule's right side by 0.3.
    MakeBox("crate", {0.7f, 1, 0}, {1, 2, 1});
    CharacterController* cc = MakePlayer();
    // The motion has no sideways part, so the shift of -0.3 in x comes from the push out of the
    // crate alone.
    cc->Move({0, -0.01f, 0});
    EXPECT_NEAR(Feet(cc).x, -0.3f, 0.02f);
    EXPECT_NEAR(Feet(cc).z, 0.0f, 0.02f);
}

TEST_F(ControllerTest, BadMotionIsRefusedWithOneLogLine) {
    MakeGround();
    CharacterController* cc = MakePlayer({1, 0, 1});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3 motions[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}};
    for (const Vector3& m : motions) {
        // A fresh capture per motion, so each refusal is counted by itself and must log exactly
        // one line.
        Log::Capture cap;
        EXPECT_EQ(cc->Move(m), CollisionFlags::None);
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(Feet(cc), Vector3(1, 0, 1));
    }
    Log::Capture cap;
    // Here the motion is fine and the position is not; the move is refused in the same way.
    cc->transform()->SetPosition({nan, 0, 0});
    EXPECT_EQ(cc->Move({0, -0.1f, 0}), CollisionFlags::None);
    EXPECT_EQ(cap.lines().size(), 1u);
    cc->transform()->SetPosition({1, 0, 1});
    RaycastHit hit;
    // Once a good position is set, the ray must find the controller again without a Move or a
    // re-enable in between.
    ASSERT_TRUE(Physics::Raycast({1, 1, -5}, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(hit.collider, cc);
}

TEST_F(ControllerTest, TinyMotionsDoNotMove) {
    MakeGround();
    // Starts slightly above the ground, so no contact can add a flag or a push to the result.
    CharacterController* cc = MakePlayer({0, 0.05f, 0});
    // 0.0005 is below the smallest motion the controller acts on, and the position must stay
    // exactly the same.
    EXPECT_EQ(cc->Move({0.0005f, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(Feet(cc), Vector3(0, 0.05f, 0));
}

}  // namespace
}  // namespace kravix
