// Bullet impacts leave a mark on the wall that fades away; drawn offscreen, and counted headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SurfaceMaterials.h"
#include "game/character/combat/PoolEffects.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/render/Offscreen.h"

namespace kravix {
namespace {

// Follows a bullet mark through its life, first as numbers and then as pixels. Each test places a
// pooled effect with Hit and lets frames age its decal through a hold and a fade, whose lengths
// are read from the effect so that the data can be retuned. The drawing test compares the
// brightness of one pixel before the hit, while the mark is there and after it has faded.
// Templates and resources are shared registries, filled in SetUp and emptied in TearDown.
class ImpactDecalTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::string error;
        ASSERT_TRUE(RegisterPoolTemplates("pools/effects", error)) << error;
    }
    void TearDown() override {
        CoreTest::TearDown();
        Templates::Clear();
        Resources::UnloadAll();
    }
    // An impact on a wall whose face looks along -z, at `at`.
    static PooledEffect* Hit(const char* effect, const Vector3& at) {
        GameObject* go = Instantiate(effect);
        // Googletest's fatal ASSERT macros need a function returning void, so this check is the
        // non-fatal kind.
        EXPECT_NE(go, nullptr);
        go->transform()->SetPositionAndRotation(at, Quaternion::LookRotation(Vector3::back()));
        return go->GetComponent<PooledEffect>();
    }
};

TEST_F(ImpactDecalTest, StoneWoodAndMetalLeaveMarksThatFadeAndBloodLeavesNone) {
    for (const char* name : {"StoneEffect", "WoodEffect", "MetalEffect"}) {
        PooledEffect* e = Hit(name, {0, 1, 0});
        ASSERT_TRUE(e->decal) << name;
        Frames(2);
        EXPECT_TRUE(e->decal->enabled()) << name;
        EXPECT_GT(e->decal->material->color.a, 0.5f) << name;
        // Runs to the middle of the fade at 60 frames a second: a hold of 2 s and a fade of 1 s
        // would give (2 + 0.5) * 60 = 150 frames.
        Frames(static_cast<int>((e->decalHold + e->decalFade * 0.5f) * 60.0f));
        EXPECT_LT(e->decal->material->color.a, 0.6f) << name << ": fading";
        // Half the fade is left, so a whole fade more ends well past it.
        Frames(static_cast<int>(e->decalFade * 60.0f));
        EXPECT_FALSE(e->decal->enabled()) << name << ": gone";
        // Handed out again, the mark starts over.
        e->gameObject()->SetActive(false);
        // Switching the object off and on stands in for its return to the pool and its next use.
        e->gameObject()->SetActive(true);
        Frames(1);
        EXPECT_TRUE(e->decal->enabled()) << name;
        EXPECT_LT(e->decalAge(), 0.1f) << name;
    }
    EXPECT_FALSE(Hit("BloodEffect2", {0, 1, 0})->decal) << "a soldier moves: no mark in the air";
}

TEST_F(ImpactDecalTest, AMarkIsDrawnOnTheWallWhereTheBulletHit) {
    if (!StartOffscreen(320, 240))
        GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({30, 20, 0});
    sun->AddComponent<Light>();
    GameObject* wall = GameObject::Create("wall");
    // The box is 0.5 deep and centred at z = 0.25, which puts its front face at z = 0, where the
    // hit is placed.
    wall->transform()->SetPosition({0, 1, 0.25f});
    wall->AddComponent<MeshRenderer>(Meshes::Box({4, 3, 0.5f}),
                                     SurfaceMaterials::Load()->Find("plaster")->material);
    GameObject* eye = GameObject::Create("Camera");
    eye->transform()->SetPosition({0, 1, -1.5f});
    auto* cam = eye->AddComponent<Camera>();
    // The pixel that shows the hit point. Neither the camera nor the wall moves, so it serves all
    // three captures.
    const Vector3 at = cam->WorldToScreenPoint({0, 1, 0});
    const auto luma = [&](const PixelImage& img) {
        const Color32 c = img.At(static_cast<int>(at.x), static_cast<int>(at.y));
        // Integer brightness with weights that add up to ten: (200, 100, 50) gives (600 + 600 +
        // 50) / 10 = 125.
        return (c.r * 3 + c.g * 6 + c.b) / 10;
    };
    const auto draw = [] { return CaptureFrame([] { Frames(1); }); };
    // Measured before the hit, so the later limits are relative to this wall under this light.
    const int clean = luma(draw());
    PooledEffect* e = Hit("StoneEffect", {0, 1, 0});
    Frames(90);  // the dust has settled
    EXPECT_LT(luma(draw()), clean - 50) << "a dark mark where the bullet went in";
    // Quarter-second frames: nothing here needs finer steps.
    Frames(static_cast<int>((e->decalHold + e->decalFade) * 4.0f) + 2, 0.25f);
    // The run above takes four frames for each second of hold and fade, plus two spare against
    // rounding down.
    EXPECT_NEAR(luma(draw()), clean, 4) << "and in time it is gone";
    RenderSystem::Shutdown();
}

}  // namespace
}  // namespace kravix
