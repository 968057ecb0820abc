/*
 * Builds small worlds of box colliders and runs them in fixed 0.02 s steps. Physics settings are
 * static, so they are reset both before and after a test to keep changes from reaching the next.
 */
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {

// An empty world at time zero with the default layers; frames last one physics step.
class PhysicsTest : public CoreTest {
  protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        CoreTest::SetUp();
        Physics::ResetSettings();
    }
    void TearDown() override {
        CoreTest::TearDown();
        Physics::ResetSettings();
    }
    static void Steps(int n) { Frames(n, kStep); }
    // Rounds to the nearest step, since a quotient just under 15 would be cut to 14. Expects
    // seconds of zero or more.
    static int StepsFor(float seconds) { return static_cast<int>(seconds / kStep + 0.5f); }

    static GameObject* MakeBox(std::string name, const Vector3& center, const Vector3& size,
                               int layer = 0, Transform* parent = nullptr) {
        auto* go = GameObject::Create(std::move(name), parent);
        go->layer = layer;
        go->transform()->SetPosition(center);
        go->AddComponent<BoxCollider>(size);
        return go;
    }
    // A floor whose top is at y = top.
    static GameObject* MakeGround(float top = 0.0f, int layer = 0) {
        // The box is placed by its centre: top = 2 puts it at 1.5.
        return MakeBox("ground", {0.0f, top - 0.5f, 0.0f}, {100.0f, 1.0f, 100.0f}, layer);
    }
    static std::string NameOf(const RaycastHit& hit) {
        return hit.collider ? hit.collider->gameObject()->name : std::string("(none)");
    }
};

}  // namespace kravix
