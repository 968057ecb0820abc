/*
 * Exercises physics worlds across the life of scenes: a scene load, objects kept through a load,
 * an engine reset and the destruction of a whole scene. The tests build objects, advance time with
 * Frames or Steps, then judge the result from raycasts, positions and the world count. Loads and
 * destruction are followed by frames or steps before the outcome is read.
 */
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kravix {
namespace {

class WorldTest : public PhysicsTest {};

TEST_F(WorldTest, EachSceneGetsItsOwnWorldDroppedWhenItUnloads) {
    SceneManager::RegisterScene("arena", [](Scene&) {
        MakeBox("arena wall", {0, 0, 5}, {1, 1, 1});
        GameObject::Create("crate")->AddComponent<Rigidbody>();
    });
    SceneManager::RegisterScene("range", [](Scene&) {
        MakeBox("range wall", {0, 0, 8}, {1, 1, 1});
    });
    SceneManager::LoadScene("arena");
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "arena wall");
    EXPECT_EQ(PhysicsSystem::Get().worldCount(), 1u);
    SceneManager::LoadScene("range");
    Frames(2);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The arena wall at z = 5 would stand in front of this one at z = 8, so hitting the range wall
    // also shows that the nearer one is gone.
    EXPECT_EQ(NameOf(hit), "range wall");
    EXPECT_EQ(PhysicsSystem::Get().worldCount(), 1u);
}

TEST_F(WorldTest, ObjectsKeptAcrossLoadsKeepTheirPhysics) {
    SceneManager::RegisterScene("next", [](Scene&) {});
    auto* keeper = GameObject::Create("keeper");
    keeper->AddComponent<BoxCollider>();
    auto* rb = keeper->AddComponent<Rigidbody>();
    auto* other = GameObject::Create("other");
    other->transform()->SetPosition({0, 0, 1.5f});
    other->AddComponent<SphereCollider>();
    auto* hinge = keeper->AddComponent<HingeJoint>();
    auto* otherBody = other->AddComponent<Rigidbody>();
    // The hinge exists before the other object has a Rigidbody, so the connection is made
    // afterwards, once there is a body to give it.
    hinge->SetConnectedBody(otherBody);
    SceneManager::DontDestroyOnLoad(keeper);
    SceneManager::DontDestroyOnLoad(other);
    // One step before the load and one after it, so that bodies and joint have been simulated on
    // both sides of the scene change.
    Frames(1, kStep);
    SceneManager::LoadScene("next");
    Frames(1, kStep);
    EXPECT_TRUE(rb->inWorld());
    ASSERT_EQ(rb->colliders().size(), 1u);
    EXPECT_TRUE(hinge->isConnected());
    const float y = keeper->transform()->position().y;
    Steps(StepsFor(0.5f));
    // At 9.81 m/s², half a second of free fall covers about 1.2 m, so a drop of 0.5 m leaves ample
    // room.
    EXPECT_LT(keeper->transform()->position().y, y - 0.5f);
}

TEST_F(WorldTest, EngineResetLeavesNothingBehind) {
    MakeBox("wall", {0, 0, 5}, {1, 1, 1});
    auto* go = GameObject::Create("mover");
    go->AddComponent<CharacterController>();
    go->AddComponent<Rigidbody>();
    Steps(2);
    Engine::Reset();
    EXPECT_EQ(PhysicsSystem::Get().worldCount(), 0u);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    Steps(2);
    MakeBox("new wall", {0, 0, 3}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "new wall");
}

TEST_F(WorldTest, DestroyingEverythingMidSimulationIsSafe) {
    MakeGround();
    for (int i = 0; i < 20; ++i) {
        // Crates 1 m high sit 1.1 m apart and each is shifted 0.1 m sideways, so the leaning
        // column is still moving when it is destroyed.
        auto* go = MakeBox("crate", {0.1f * i, 1.0f + 1.1f * i, 0}, {1, 1, 1});
        go->AddComponent<Rigidbody>();
    }
    Steps(StepsFor(0.5f));
    for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects())
        Object::Destroy(go);
    Steps(3);
    // The ray runs down through where the ground and the column stood, so a leftover collider on
    // that line would be hit.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}));
}

}  // namespace
}  // namespace kravix
