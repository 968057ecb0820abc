/*
 * Builds a ragdoll on a hand-made skeleton and checks it standing, falling, frozen and partly
 * taken apart. The fixture creates the bones once per test and keeps their transforms by name; a
 * test passes the bone set to the builder, steps the world and compares snapshots of the bone
 * positions. Bodies start out kinematic, so the bones stay with their transforms until a test
 * switches them to dynamic.
 */
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kravix {
namespace {

// A soldier's skeleton in a T-pose, feet on the ground, facing +z.
class RagdollTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        MakeGround();
        root = GameObject::Create("soldier");
        auto bone = [&](const char* name, const char* parent, Vector3 at) {
            // A parent must have been made before its children: looking up a name not yet in the
            // map would insert a null transform, and the bone would hang outside the skeleton.
            Transform* p = parent ? bones[parent] : root->transform();
            auto* go = GameObject::Create(name, p);
            // Points are in world space, not relative to the parent: the head goes to 1.65
            // although its parent is at 1.3.
            go->transform()->SetPosition(at);
            bones[name] = go->transform();
            return go->transform();
        };
        bone("pelvis", nullptr, {0, 1.0f, 0});
        bone("spine", "pelvis", {0, 1.3f, 0});
        bone("head", "spine", {0, 1.65f, 0});
        // The sign picks both the name and the place: -1 gives lhips at x = -0.12, 1 gives rhips
        // at x = 0.12.
        for (const float side : {-1.0f, 1.0f}) {
            const std::string s = side < 0 ? "l" : "r";
            bone((s + "hips").c_str(), "pelvis", {0.12f * side, 0.95f, 0});
            bone((s + "knee").c_str(), (s + "hips").c_str(), {0.12f * side, 0.52f, 0});
            bone((s + "foot").c_str(), (s + "knee").c_str(), {0.12f * side, 0.08f, 0});
            bone((s + "arm").c_str(), "spine", {0.2f * side, 1.55f, 0});
            bone((s + "elbow").c_str(), (s + "arm").c_str(), {0.48f * side, 1.55f, 0});
            bone((s + "hand").c_str(), (s + "elbow").c_str(), {0.74f * side, 1.55f, 0});
        }
        set.pelvis = bones["pelvis"];
        set.middleSpine = bones["spine"];
        set.head = bones["head"];
        set.leftHips = bones["lhips"];
        set.leftKnee = bones["lknee"];
        set.leftFoot = bones["lfoot"];
        set.rightHips = bones["rhips"];
        set.rightKnee = bones["rknee"];
        set.rightFoot = bones["rfoot"];
        set.leftArm = bones["larm"];
        set.leftElbow = bones["lelbow"];
        set.leftHand = bones["lhand"];
        set.rightArm = bones["rarm"];
        set.rightElbow = bones["relbow"];
        // The right hand is left out: its forearm length is guessed.
    }
    // Takes world positions only, so a bone turning on the spot goes unseen. It reads every
    // transform in the map, which means a destroyed bone has to be erased from it first.
    std::map<std::string, Vector3> Pose() const {
        std::map<std::string, Vector3> out;
        for (const auto& [name, t] : bones)
            out[name] = t->position();
        return out;
    }

    GameObject* root = nullptr;
    std::map<std::string, Transform*> bones;
    RagdollBones set;
};

TEST_F(RagdollTest, BuildsKinematicBodiesJoinedByLimitedJoints) {
    Ragdoll* ragdoll = Ragdoll::Build(root, set);
    ASSERT_NE(ragdoll, nullptr);
    const auto bodies = ragdoll->bodies();
    // 11 of the 15 bones carry a body. The foot is not one of them: destroying lknee later takes
    // lfoot along, yet the count falls by just one.
    ASSERT_EQ(bodies.size(), 11u);
    EXPECT_EQ(bodies[0]->gameObject()->name, "pelvis");
    float mass = 0.0f;
    for (Rigidbody* rb : bodies) {
        EXPECT_TRUE(rb->isKinematic());
        mass += rb->mass();
    }
    EXPECT_NEAR(mass, 20.0f, 1e-3f);
    EXPECT_EQ(ragdoll->colliders().size(), 11u);
    const auto cones = root->GetComponentsInChildren<ConeTwistJoint>();
    const auto hinges = root->GetComponentsInChildren<HingeJoint>();
    // 6 cones and 4 hinges make 10 joints for 11 bodies, as in a tree where the root has no joint
    // of its own.
    EXPECT_EQ(cones.size(), 6u);
    EXPECT_EQ(hinges.size(), 4u);
    for (Joint* j : cones)
        EXPECT_TRUE(j->isConnected());
    for (Joint* j : hinges)
        EXPECT_TRUE(j->isConnected());
    EXPECT_EQ(bones["lknee"]->gameObject()->GetComponent<HingeJoint>()->connectedBody(),
              bones["lhips"]->gameObject()->GetComponent<Rigidbody>());
    // The bone colliders are where the bones are: a ray at the chest meets the spine's box.
    RaycastHit hit;
    // The ray runs at y = 1.45, between the spine bone at 1.3 and the head at 1.65, so the spine's
    // box has to reach well above its own bone.
    ASSERT_TRUE(Physics::Raycast({0, 1.45f, -3}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "spine");
}

TEST_F(RagdollTest, KinematicBonesFollowTheAnimation) {
    Ragdoll::Build(root, set);
    const auto before = Pose();
    Steps(StepsFor(1.0f));
    // Compared exactly: 50 steps may not write even a rounding error back to the bones.
    EXPECT_EQ(Pose(), before);
    // The animator turns the arm down: its collider goes with it after the step.
    bones["larm"]->SetRotation(Quaternion::Euler(0, 0, 90));
    Steps(1);
    RaycastHit hit;
    // The turn swings the arm from -x to straight down, taking the elbow from (-0.48, 1.55) to
    // (-0.2, 1.27). The ray passes 0.13 below the shoulder and so meets the arm in its new place.
    ASSERT_TRUE(Physics::Raycast({-0.2f, 1.42f, -3}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "larm");
}

TEST_F(RagdollTest, FallsWhenDynamicAndFreezesWhenSwitchedBack) {
    Ragdoll* ragdoll = Ragdoll::Build(root, set);
    const auto standing = Pose();
    // A nudge so that it topples rather than folds straight down.
    ragdoll->SetKinematic(false);
    // Added after the switch, because forces do not move a kinematic body.
    bones["spine"]->gameObject()->GetComponent<Rigidbody>()->AddForce({0, 0, 2},
                                                                      ForceMode::VelocityChange);
    Steps(StepsFor(3.0f));
    const auto lying = Pose();
    EXPECT_LT(lying.at("head").y, 0.6f);
    EXPECT_LT(lying.at("pelvis").y, 0.5f);
    for (const auto& [name, p] : lying) {
        SCOPED_TRACE(name);
        // Leaves a little room for sinking into the contact; a bone that had missed the ground
        // would be metres down after 3 s.
        EXPECT_GT(p.y, -0.05f);
    }
    // The joints hold: bones stay about as far apart as they were.
    for (const auto& [child, parent] : std::map<std::string, std::string>{
             {"lknee", "lhips"}, {"relbow", "rarm"}, {"head", "spine"}, {"spine", "pelvis"}}) {
        SCOPED_TRACE(child);
        // The left thigh, for example, starts 0.95 - 0.52 = 0.43 long and may change by 0.06.
        const float was = Vector3::Distance(standing.at(child), standing.at(parent));
        const float is = Vector3::Distance(lying.at(child), lying.at(parent));
        EXPECT_NEAR(is, was, 0.06f);
    }
    ragdoll->SetKinematic(true);
    const auto frozen = Pose();
    Steps(StepsFor(2.0f));
    EXPECT_EQ(Pose(), frozen);
    // And dynamic again it carries on from where it lies.
    ragdoll->SetKinematic(false);
    Steps(StepsFor(1.0f));
    EXPECT_NEAR(Pose().at("pelvis").y, frozen.at("pelvis").y, 0.2f);
}

TEST_F(RagdollTest, BoneCollidersCanBeTriggers) {
    RagdollSettings settings;
    settings.triggers = true;
    Ragdoll* ragdoll = Ragdoll::Build(root, set, settings);
    for (Collider* c : ragdoll->colliders())
        EXPECT_TRUE(c->isTrigger());
    // Hit boxes: rays find them by default, and can pass them.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1.45f, -3}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "spine");
    // The reach of 10 covers the whole soldier from z = -3, so it is the trigger rule that makes
    // this ray miss.
    EXPECT_FALSE(Physics::Raycast({0, 1.45f, -3}, {0, 0, 1}, hit, 10.0f,
                                  Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    // As the soldier dies: solid and dynamic.
    ragdoll->SetTriggers(false);
    ragdoll->SetKinematic(false);
    Steps(StepsFor(2.0f));
    // The two limits catch different failures: colliders left as triggers would drop through the
    // ground to below 0, and bodies left kinematic would keep the pelvis at 1.0.
    EXPECT_GT(Pose().at("pelvis").y, 0.0f);
    EXPECT_LT(Pose().at("pelvis").y, 0.6f);
}

TEST_F(RagdollTest, RefusesIncompleteSkeletons) {
    Log::Capture cap;
    RagdollBones missing = set;
    missing.head = nullptr;
    EXPECT_EQ(Ragdoll::Build(root, missing), nullptr);
    RagdollBones folded = set;
    // Hips and knee on one transform leave a thigh of no length.
    folded.leftKnee = folded.leftHips;
    EXPECT_EQ(Ragdoll::Build(root, folded), nullptr);
    EXPECT_EQ(cap.lines().size(), 2u);
    // A refused build must not leave bodies behind on some of the bones.
    EXPECT_TRUE(root->GetComponentsInChildren<Rigidbody>().empty());
}

TEST_F(RagdollTest, RemovingABoneBodyDropsItsJoints) {
    Ragdoll* ragdoll = Ragdoll::Build(root, set);
    auto* knee = bones["lknee"]->gameObject()->GetComponent<HingeJoint>();
    auto* thigh = bones["lhips"]->gameObject()->GetComponent<Rigidbody>();
    ASSERT_TRUE(knee->isConnected());
    // The thigh's body is one end of two joints: the knee's hinge connects to it, and the hip's
    // cone sits on the same object.
    thigh->SetEnabled(false);
    EXPECT_FALSE(knee->isConnected());
    EXPECT_FALSE(bones["lhips"]->gameObject()->GetComponent<ConeTwistJoint>()->isConnected());
    thigh->SetEnabled(true);
    // The hinge joins up again by itself, with no new call to set its connected body.
    EXPECT_TRUE(knee->isConnected());
    ragdoll->SetKinematic(false);
    Object::DestroyImmediate(bones["lknee"]->gameObject());
    // The foot was a child of the knee and went with it, so both entries now point to destroyed
    // transforms that Pose would read.
    bones.erase("lknee");
    bones.erase("lfoot");
    EXPECT_EQ(ragdoll->bodies().size(), 10u);
    Steps(StepsFor(1.0f));
    // The pelvis began at 1.0, so this shows that the remaining bodies still fall.
    EXPECT_LT(Pose().at("pelvis").y, 0.9f);
}

}  // namespace
}  // namespace kravix
