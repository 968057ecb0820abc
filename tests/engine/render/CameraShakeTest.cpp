/*
 * Checks how a blast's reach and strength become camera trauma and a rotation offset, and how a
 * particle system's light follows its burst. The shake tests advance whole frames, while the light
 * test calls Simulate itself to control the elapsed time exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

using CameraShakeTest = CoreTest;
using ParticleLightTest = CoreTest;

CameraShake* ShakeAt(const Vector3& at) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition(at);
    return go->AddComponent<CameraShake>();
}

TEST_F(CameraShakeTest, ABlastShakesNearCamerasMoreAndFarOnesNot) {
    CameraShake* near = ShakeAt({2, 0, 0});
    CameraShake* mid = ShakeAt({15, 0, 0});
    CameraShake* far = ShakeAt({40, 0, 0});
    Frames(1);
    EXPECT_EQ(Quaternion::Angle(near->Offset(), Quaternion::identity()), 0.0f) << "still at rest";
    // With a reach of 30, the cameras at 2 and 15 m are inside it and the one at 40 m is not.
    CameraShake::At(Vector3::zero(), 1.0f, 30.0f);
    EXPECT_GT(near->trauma, mid->trauma);
    EXPECT_GT(mid->trauma, 0.0f);
    EXPECT_EQ(far->trauma, 0.0f) << "out of reach";
    Frames(2, 0.02f);
    EXPECT_GT(Quaternion::Angle(near->Offset(), Quaternion::identity()), 0.0f)
        << "the near camera is thrown about";
    EXPECT_LE(Quaternion::Angle(near->Offset(), Quaternion::identity()), 6.0f)
        << "within the largest angles";
    // Trauma stacks to full and dies away within a second or so.
    near->Add(5.0f);
    EXPECT_FLOAT_EQ(near->trauma, 1.0f);
    // Forty frames of 0.02 s make 0.8 s. Trauma must end at exactly zero, since any remainder
    // would keep the offset from returning to identity.
    Frames(40, 0.02f);
    EXPECT_EQ(near->trauma, 0.0f);
    EXPECT_EQ(Quaternion::Angle(near->Offset(), Quaternion::identity()), 0.0f);
}

TEST_F(ParticleLightTest, ABurstsLightShinesForItsTimeAndFades) {
    auto* ps = GameObject::Create("Muzzle")->AddComponent<ParticleSystem>();
    Frames(1);
    EXPECT_EQ(ps->lightLevel(), 0.0f) << "no light without a reach";
    ps->lightRange = 4.0f;
    ps->lightTime = 0.05f;
    EXPECT_EQ(ps->lightLevel(), 0.0f) << "nor before a burst";
    ps->Play();
    EXPECT_FLOAT_EQ(ps->lightLevel(), 1.0f);
    ps->Simulate(0.025f);
    // Half of the 0.05 s has passed, so half the light is left. The next 0.03 s runs past the end,
    // where the level must stop at zero rather than go negative.
    EXPECT_NEAR(ps->lightLevel(), 0.5f, 1e-4f);
    ps->Simulate(0.03f);
    EXPECT_EQ(ps->lightLevel(), 0.0f);
}

}  // namespace
}  // namespace kravix
