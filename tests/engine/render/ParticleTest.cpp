/*
 * Runs a particle emitter with fixed settings and compares ages, colours, sizes and counts with
 * values worked out by hand. The first test advances time directly through Simulate, while the
 * others let engine frames do it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class ParticleTest : public CoreTest {
  protected:
    // With zero randomness each particle lives 0.5 s at speed 4, so the tests can expect exact
    // values.
    ParticleSystem* Make() {
        GameObject* go = GameObject::Create("Muzzle");
        go->transform()->SetPosition({1, 2, 3});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->Seed(7);
        ps->burstCount = 30;
        ps->startLifetime = 0.5f;
        ps->randomness = 0.0f;
        ps->startSpeed = 4.0f;
        ps->startColor = {1, 1, 0, 1};
        ps->endColor = {1, 0, 0, 0};
        ps->startSize = 0.2f;
        ps->endSize = 0.6f;
        return ps;
    }
};

TEST_F(ParticleTest, BurstFliesOutAlongForwardChangesOverLifeAndDies) {
    ParticleSystem* ps = Make();
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    ASSERT_EQ(ps->particleCount(), 30);
    // Half of the 0.5 s life: green and alpha are halfway from 1 to 0, size is halfway from 0.2 to
    // 0.6, and the distance is 4 x 0.25 = 1.
    ps->Simulate(0.25f);
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(p.color.g, 0.5f, 1e-4f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
        EXPECT_NEAR(p.size, 0.4f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(p.position, {1, 2, 3}), 1.0f, 1e-3f);
        // Within the 25 degree cone around +Z.
        EXPECT_GT((p.position - Vector3(1, 2, 3)).normalized().z, std::cos(25.5f * Mathf::Deg2Rad));
    }
    // The total of 0.55 s is past the lifetime.
    ps->Simulate(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, PlayRestartsAndUpdateUsesTheFrameTime) {
    ParticleSystem* ps = Make();
    ps->gravityModifier = 1.0f;
    ps->Play();
    Frames(10, 0.02f);
    EXPECT_NEAR(ps->particles()[0].age, 0.2f, 1e-4f);
    // A restart drops the live particles: the count is 30 again, not 60, whereas Emit below adds
    // to them.
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_EQ(ps->particles()[0].age, 0.0f);
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 35);
    Frames(30, 0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PlayOnAwakeStartsWithTheObject) {
    GameObject* go = GameObject::Create("Blood");
    auto* ps = go->AddComponent<ParticleSystem>();
    // Set after AddComponent, so the flag still has to count when the first frame runs.
    ps->playOnAwake = true;
    ps->burstCount = 12;
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    // Shown again later (an effect used again), it plays a fresh burst.
    Frames(120);
    // The first burst must be gone, or the count of 12 below would prove nothing.
    ASSERT_EQ(ps->particleCount(), 0);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(ps->particleCount(), 12);
}

}  // namespace
}  // namespace kravix
