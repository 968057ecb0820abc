// Draws offscreen through SDL's offscreen video driver (EGL on Mesa) and reads the pixels back.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SurfaceMaterials.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/render/Offscreen.h"

namespace kravix {
namespace {

constexpr int kWidth = 320, kHeight = 240;

// Gives each test a small offscreen GL context, or skips it when none can be made. The ambient
// light is set to a known value so that expected pixels can be worked out with Shown, and tests
// read the frame at points projected by the camera instead of at fixed pixels wherever an object
// is involved.
class GlDrawTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Quality settings are static and some tests change shadows, anti-aliasing or the level,
        // so they are reset before the context opens and again in TearDown.
        QualitySettings::Reset();
        if (!StartOffscreen(kWidth, kHeight))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver (EGL/Mesa missing?)";
        ambient_ = RenderSettings::ambientLight;
        ground_ = RenderSettings::groundLight;
        // Equal ambient and ground light fill faces alike whichever way they point, so an unlit
        // white surface should read Shown(0.2) on any side.
        RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
        RenderSettings::groundLight = {0.2f, 0.2f, 0.2f, 1.0f};
    }
    void TearDown() override {
        // The scene is torn down first, while the render system that its meshes and textures were
        // drawn with is still running.
        CoreTest::TearDown();
        RenderSystem::Shutdown();
        QualitySettings::Reset();
        RenderSettings::ambientLight = ambient_;
        RenderSettings::groundLight = ground_;
    }

    // Each call also advances the game by 1/60 s, which matters to tests with short-lived effects.
    PixelImage Draw() { return DrawFrame(1.0f / 60.0f); }
    // Cuts the screen position down to a whole pixel. Image rows count from the bottom, like
    // screen y, so no flip is needed.
    static Color32 At(const PixelImage& img, const Vector3& screen) {
        return img.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    Camera* MakeCamera(Vector3 at, Vector3 lookAt, Color clear = {0, 0, 0.2f, 1}) {
        GameObject* go = GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(at);
        go->transform()->LookAt(lookAt);
        auto* cam = go->AddComponent<Camera>();
        // A flat clear colour gives the background a known value; the sky would vary from pixel to
        // pixel.
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = clear;
        return cam;
    }
    Light* MakeSun(Vector3 euler) {
        GameObject* go = GameObject::Create("Sun");
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Light>();
    }
    MeshRenderer* MakeMesh(std::shared_ptr<Mesh> mesh, Color color, Vector3 at, int layer = 0) {
        GameObject* go = GameObject::Create("Mesh");
        go->layer = layer;
        go->transform()->SetPosition(at);
        // Each mesh gets its own material, so a test can make one unlit or textured without
        // touching the others.
        auto mat = std::make_shared<Material>();
        mat->color = color;
        return go->AddComponent<MeshRenderer>(std::move(mesh), mat);
    }

    Color ambient_, ground_;
};

// What the lit shader shows for a linear light level: the filmic curve, then sRGB-like encoding.
int Shown(float linear) {
    const float x = linear * RenderSettings::exposure;
    const float t =
        std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f);
    return static_cast<int>(std::pow(t, 1.0f / 2.2f) * 255.0f + 0.5f);
}

// An integer brightness weighted 3, 6 and 1 for red, green and blue. The weights add up to 10, so
// white stays at 255.
int Luma(const Color32& c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

TEST_F(GlDrawTest, LitBoxAppearsWhereTheCameraProjectsIt) {
    Camera* cam = MakeCamera({0, 0, -4}, {0, 0, 0});
    Light* sun = MakeSun({40, -30, 0});
    MeshRenderer* box = MakeMesh(Meshes::Box(), Color::red(), {0, 0, 0});
    box->transform()->SetEulerAngles({0, 30, 0});

    const PixelImage lit = Draw();
    ASSERT_EQ(lit.width, kWidth);
    ASSERT_EQ(lit.height, kHeight);
    const Vector3 centre = cam->WorldToScreenPoint(box->transform()->position());
    const Color32 c = At(lit, centre);
    EXPECT_GT(c.r, 120) << "the face towards the light is well lit";
    EXPECT_LT(c.g, 20);
    EXPECT_LT(c.b, 20);
    // Outside the box: the camera's clear colour.
    const Color32 bg = lit.At(5, 5);
    EXPECT_LT(bg.r, 5);
    // The clear colour is not passed through the light curve: 0.2 * 255 = 51 directly.
    EXPECT_NEAR(bg.b, 51, 2);

    sun->intensity = 0.0f;
    const PixelImage dark = Draw();
    const Color32 d = At(dark, centre);
    // With the sun at zero only the ambient 0.2 is left, so this pixel checks the shader's curve
    // against Shown.
    EXPECT_NEAR(d.r, Shown(0.2f), 3) << "ambient only: 0.2 of red";
    EXPECT_GT(c.r, d.r + 50);
}

TEST_F(GlDrawTest, AFlashLightsTheWallNearItForItsMoment) {
    Camera* cam = MakeCamera({0, 1, -4}, {0, 1, 0});
    MakeMesh(Meshes::Box({4, 2, 0.2f}), Color::white(), {0, 1, 0});
    GameObject* muzzle = GameObject::Create("Muzzle");
    muzzle->transform()->SetPosition({-1.0f, 1.0f, -0.6f});
    auto* ps = muzzle->AddComponent<ParticleSystem>();
    // No particles are emitted, so any gain in brightness on the wall comes from the burst's light
    // and not from sprites in front of it.
    ps->burstCount = 0;
    ps->lightRange = 3.0f;
    ps->lightTime = 0.04f;
    ps->lightIntensity = 3.0f;
    // Both points are on the wall's front face, at z = -0.1. The near one is 0.5 m from the flash,
    // the far one about 2.84 m, just inside the reach of 3 m.
    const Vector3 near = cam->WorldToScreenPoint({-1.0f, 1.0f, -0.1f});
    const Vector3 far = cam->WorldToScreenPoint({1.8f, 1.0f, -0.1f});
    const PixelImage before = Draw();
    ps->Play();
    const PixelImage flash = Draw();
    EXPECT_GT(Luma(At(flash, near)), Luma(At(before, near)) + 60) << "lit next to the flash";
    EXPECT_GT(Luma(At(flash, near)), Luma(At(flash, far)) + 40) << "falling off with distance";
    // Together with the flash frame, these three draws make 4 / 60 = 0.067 s, past the light's
    // 0.04 s.
    Draw();
    Draw();
    const PixelImage after = Draw();
    EXPECT_NEAR(Luma(At(after, near)), Luma(At(before, near)), 2) << "and gone a moment later";
}

TEST_F(GlDrawTest, ShadowMapDarkensThePlaneUnderABox) {
    Camera* cam = MakeCamera({0, 8, -8}, {0, 0, 2});
    MakeSun({60, 0, 0});
    MakeMesh(Meshes::Plane(), Color::white(), {0, 0, 0});
    MakeMesh(Meshes::Box(), Color::white(), {0, 3, 0});
    // Light falls 60 degrees down towards +Z: the box's shadow lands 3 * tan(30) m ahead.
    const Vector3 inShadow =
        cam->WorldToScreenPoint({0, 0, 3.0f * std::tan(30.0f * Mathf::Deg2Rad)});
    // The same distance ahead as the shadow (3 * tan(30) = 1.73) but 3 m to the side, well clear
    // of a box that is 0.5 m to each side.
    const Vector3 inLight = cam->WorldToScreenPoint({3, 0, 1.73f});

    const PixelImage with = Draw();
    const int shadowed = At(with, inShadow).r, open = At(with, inLight).r;
    // The sun is fully blocked here, so only the ambient light may remain.
    EXPECT_NEAR(shadowed, Shown(0.2f), 4);
    EXPECT_GT(open, 200);

    QualitySettings::SetShadows(ShadowQuality::Disable);
    const PixelImage without = Draw();
    // With shadows off, both points on the flat plane get the same light. This shows that the
    // earlier difference came from the shadow map and not from the angle of view.
    EXPECT_NEAR(At(without, inShadow).r, At(without, inLight).r, 3);
}

TEST_F(GlDrawTest, LaterCamerasDrawOverEarlierOnesAndSeeOnlyTheirLayers) {
    Camera* first = MakeCamera({0, 0, -4}, {0, 0, 0}, {0, 0, 1, 1});
    first->cullingMask = ~LayerMask::Of({8});
    Camera* second = MakeCamera({0, 0, -4}, {0, 0, 0});
    second->depth = 1;
    // Clearing depth alone keeps the first camera's colours while letting the second draw in front
    // of whatever the first has drawn.
    second->clearFlags = CameraClearFlags::Depth;
    second->cullingMask = LayerMask::Of({8});
    MakeMesh(Meshes::Box(), Color::green(), {0, 0, 0}, 8)->material->lit = false;
    // The box is created on layer 8 and then moved to layer 0, so only the first camera draws it.
    MakeMesh(Meshes::Box(), Color::red(), {1.5f, 0, 0}, 8)->gameObject()->layer = 0;
    const PixelImage img = Draw();
    // The expected alpha is taken from the pixel itself, which limits the comparison to red, green
    // and blue.
    EXPECT_EQ(At(img, second->WorldToScreenPoint({0, 0, 0})),
              Color32(0, 255, 0, At(img, second->WorldToScreenPoint({0, 0, 0})).a));
    EXPECT_EQ(img.At(5, 5).b, 255) << "the first camera's clear shows where nothing is";
    EXPECT_GT(At(img, first->WorldToScreenPoint({1.5f, 0, 0})).r, 30) << "seen by the first camera";
}

TEST_F(GlDrawTest, ParticlesShowAsBrightDots) {
    Camera* cam = MakeCamera({0, 0, -3}, {0, 0, 0}, Color::black());
    GameObject* go = GameObject::Create("Spark");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 40;
    // With no speed, equal start and end sizes and a 10 s lifetime, all 40 particles stay in one
    // spot during the frame. Additive blending then sums them into a bright centre.
    ps->startSpeed = 0.0f;
    ps->startSize = 0.5f;
    ps->endSize = 0.5f;
    ps->startLifetime = 10.0f;
    ps->additive = true;
    ps->Play();
    const PixelImage img = Draw();
    EXPECT_GT(At(img, cam->WorldToScreenPoint({0, 0, 0})).r, 200);
    EXPECT_EQ(img.At(5, 5).r, 0);
}

TEST_F(GlDrawTest, AntiAliasedFramesResolveToTheScreen) {
    QualitySettings::SetAntiAliasing(4);
    Camera* cam = MakeCamera({0, 0, -4}, {0, 0, 0});
    MakeMesh(Meshes::Box(), Color::red(), {0, 0, 0})->material->lit = false;
    const PixelImage img = Draw();
    // The sample count belongs to the GL backend alone, so the cast also confirms that the frame
    // did not come from another one.
    const auto* gl = dynamic_cast<const GlBackend*>(&RenderSystem::Get().backend());
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->samples(), 4);
    // A pixel wholly inside the box has the same colour in all four samples, so resolving them
    // must not alter it.
    EXPECT_EQ(At(img, cam->WorldToScreenPoint({0, 0, 0})).r, 255);
    // Edge pixels blend the box and the background.
    int blended = 0;
    for (int x = 0; x < kWidth; ++x) {
        const int r = img.At(x, kHeight / 2).r;
        // The middle row crosses the left and right edges of the box. Red is 0 outside and 255
        // inside, so a value in between is a blend, and one on each side makes the two required
        // below.
        blended += r > 10 && r < 245;
    }
    EXPECT_GE(blended, 2);
}

TEST_F(GlDrawTest, ScreenshotIsAPngOfTheWindowsSize) {
    MakeCamera({0, 0, -4}, {0, 0, 0}, {1, 0, 0, 1});
    // The process id in the folder name keeps test runs at the same time apart, and the folder is
    // removed first so an old picture cannot pass for the new one.
    const auto file = std::filesystem::temp_directory_path() /
                      ("kravix-shot-" + std::to_string(::getpid())) / "shot.png";
    std::filesystem::remove_all(file.parent_path());
    RenderSystem::Get().RequestScreenshot(file);
    // The request is served by the next frame drawn; until then no file exists.
    Frames(1);
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the loader return RGBA whatever the file holds, so data[3] is
    // the first pixel's alpha. The buffer belongs to the caller and is freed below.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(data[0], 255);
    EXPECT_EQ(data[1], 0);
    EXPECT_EQ(data[3], 255);
    stbi_image_free(data);
    std::filesystem::remove_all(file.parent_path());
}

TEST_F(GlDrawTest, TexturedMaterialShowsItsTexels) {
    Camera* cam = MakeCamera({0, 0, -1.2f}, {0, 0, 0});
    auto tex = std::make_shared<Texture>(2, 2);
    // Point filtering keeps the four texels as solid quarters; a smoothing filter would mix
    // neighbours and break the exact colour checks.
    tex->filterMode = FilterMode::Point;
    tex->SetPixel(0, 0, Color32(255, 0, 0, 255));
    tex->SetPixel(1, 0, Color32(0, 255, 0, 255));
    tex->SetPixel(0, 1, Color32(0, 0, 255, 255));
    tex->SetPixel(1, 1, Color32(255, 255, 0, 255));
    tex->Apply();
    MeshRenderer* quad = MakeMesh(Meshes::Quad(), Color::white(), {0, 0, 0});
    quad->material->mainTexture = tex;
    quad->material->lit = false;
    const PixelImage img = Draw();
    // Samples the middle of each quarter of the quad. Texel (0, 0) is expected at the lower left,
    // so a picture flipped in either direction fails.
    const auto at = [&](float x, float y) { return At(img, cam->WorldToScreenPoint({x, y, 0})); };
    EXPECT_EQ(at(-0.25f, -0.25f), Color32(255, 0, 0, at(-0.25f, -0.25f).a));
    EXPECT_EQ(at(0.25f, -0.25f), Color32(0, 255, 0, at(0.25f, -0.25f).a));
    EXPECT_EQ(at(-0.25f, 0.25f), Color32(0, 0, 255, at(-0.25f, 0.25f).a));
    EXPECT_EQ(at(0.25f, 0.25f), Color32(255, 255, 0, at(0.25f, 0.25f).a));
}

TEST_F(GlDrawTest, F12SavesAScreenshotInTheScreenshotFolder) {
    MakeCamera({0, 0, -4}, {0, 0, 0});
    const auto dir =
        std::filesystem::temp_directory_path() / ("kravix-f12-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    RenderSystem::Get().screenshotFolder = dir;
    Input::InjectKey(KeyCode::F12, true);
    Frames(1);
    // The key is down for one frame and released for the next, and the two frames together must
    // leave a single file.
    Input::InjectKey(KeyCode::F12, false);
    Frames(1);
    int pngs = 0;
    // A directory_iterator throws on a missing folder; the check turns that into a count of zero
    // and a readable failure.
    if (std::filesystem::exists(dir))
        for (const auto& f : std::filesystem::directory_iterator(dir))
            pngs += f.path().extension() == ".png";
    EXPECT_EQ(pngs, 1);
    std::filesystem::remove_all(dir);
    RenderSystem::Get().screenshotFolder = "screenshots";
}

TEST_F(GlDrawTest, AWallTurnedFromTheSunIsAReadableMidTone) {
    // Puts back the light values saved in SetUp, because this test judges the look of the engine's
    // own ambient light and not the fixed 0.2.
    RenderSettings::ambientLight = ambient_;
    RenderSettings::groundLight = ground_;
    Camera* cam = MakeCamera({0, 1.5f, -5}, {0, 1.5f, 0});
    // The sun shines from behind the wall towards the camera.
    MakeSun({45, 180, 0});
    MeshRenderer* wall = MakeMesh(Meshes::Box({6, 3, 0.3f}), Color::white(), {0, 1.5f, 0});
    wall->material = SurfaceMaterials::Load()->Find("concrete")->material;
    const PixelImage img = Draw();
    // The wall is 0.3 thick and centred on z = 0, so the side facing the camera is at z = -0.15.
    const Vector3 c = cam->WorldToScreenPoint({0, 1.5f, -0.15f});
    int sum = 0, lo = 255, hi = 0;
    for (int dy = -20; dy <= 20; dy += 4)
        for (int dx = -40; dx <= 40; dx += 4) {
            const int l = Luma(img.At(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy));
            sum += l;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    // The loops visit 11 rows and 21 columns, 231 samples in all. A change to their ranges or
    // steps needs the same change here.
    const int mean = sum / (11 * 21);
    EXPECT_GT(mean, 90) << "the shaded side reads as a mid-tone, not near black";
    EXPECT_LT(mean, 200);
    EXPECT_GT(hi - lo, 6) << "the concrete shows its grain";
}

TEST_F(GlDrawTest, TheSkyFadesFromHorizonToZenithWithTheSunInIt) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0.3f, -1});
    cam->clearFlags = CameraClearFlags::Skybox;
    Light* sun = MakeSun({20, 0, 0});
    const PixelImage img = Draw();
    // Taken at a quarter of the width, away from the sun, which is straight ahead at mid-width.
    // Rows count from the bottom, so kHeight - 3 is near the top.
    const Color32 top = img.At(kWidth / 4, kHeight - 3);
    const Color32 low = img.At(kWidth / 4, 3);
    EXPECT_GT(top.b, top.r + 40) << "the zenith is a deep blue";
    EXPECT_GT(Luma(low), Luma(top)) << "the horizon is paler";
    // The light's forward is the way its rays travel, so the sun is seen in the opposite
    // direction. From a camera at the origin, a point 100 m that way projects onto the disc.
    const Vector3 toSun = -sun->transform()->forward();
    const Vector3 disc = cam->WorldToScreenPoint(toSun * 100.0f);
    // A point behind the camera would project to a meaningless pixel, so the sun must be in front
    // before its surroundings are sampled.
    ASSERT_GT(disc.z, 0);
    EXPECT_GT(Luma(At(img, disc)), 240) << "the sun's disc";
    EXPECT_LT(Luma(At(img, disc + Vector3(60, 0, 0))), Luma(At(img, disc + Vector3(15, 0, 0))))
        << "a halo that fades away from the disc";
}

TEST_F(GlDrawTest, CurvedBodiesHaveNoShadowAcneAtAnyQuality) {
    Camera* cam = MakeCamera({0, 1, -3}, {0, 1, 0});
    MakeSun({40, 20, 0});
    MakeMesh(Meshes::Plane(), Color::white(), {0, 0, 0});
    MakeMesh(Meshes::Capsule(0.4f, 1.6f), Color::white(), {0, 1, 0});
    // The frame without shadows is the reference: a lit pixel that turns darker once shadows are
    // on has been shadowed by the body itself.
    QualitySettings::SetShadows(ShadowQuality::Disable);
    const PixelImage plain = Draw();
    for (int level = 1; level < static_cast<int>(QualitySettings::levels().size()); ++level) {
        QualitySettings::SetQualityLevel(level);
        const PixelImage shadowed = Draw();
        int speckles = 0, lit = 0;
        for (float y = 0.6f; y <= 1.4f; y += 0.05f)
            for (float x = -0.3f; x <= 0.3f; x += 0.05f) {
                // The capsule's radius is 0.4, so z = -0.38 is close to its front surface and the
                // projected pixel falls on the body.
                const Vector3 p = cam->WorldToScreenPoint({x, y, -0.38f});
                const int without = Luma(At(plain, p)), with = Luma(At(shadowed, p));
                // Only where the sun reaches: clearly brighter than ambient.
                if (without < Shown(0.2f) + 40) continue;
                ++lit;
                speckles += with < without - 12;
            }
        // Guards against an empty pass: if the filter above skipped nearly every point, zero
        // speckles would prove nothing.
        EXPECT_GT(lit, 20) << level;
        EXPECT_EQ(speckles, 0) << "level " << level << ": lit faces shadow themselves";
    }
}

TEST_F(GlDrawTest, ShadowsTouchTheirCastersAndHaveSoftEdges) {
    Camera* cam = MakeCamera({0, 6, -6}, {1, 0, 0});
    // Light falls 45 degrees down towards +X: the shadow lies beside the box, in the camera's view.
    MakeSun({45, 90, 0});
    MakeMesh(Meshes::Plane(), Color::white(), {0, 0, 0});
    // The box stands on the ground and is 1 m high, so light falling at 45 degrees carries its
    // shadow from x = 0.5 to x = 1.5. The range of 1.2 to 1.8 below straddles that far edge.
    MakeMesh(Meshes::Box({1, 1, 1}), Color::white(), {0, 0.5f, 0});
    for (int level = 1; level < static_cast<int>(QualitySettings::levels().size()); ++level) {
        QualitySettings::SetQualityLevel(level);
        const PixelImage img = Draw();
        // Just behind the box's back foot, the ground is in its shadow: nothing floats.
        EXPECT_LT(At(img, cam->WorldToScreenPoint({0.56f, 0, 0})).r, Shown(0.2f) + 25) << level;
        // Across the shadow's far edge the light rises over more than one pixel.
        int between = 0;
        for (float x = 1.2f; x <= 1.8f; x += 0.01f) {
            const int r = At(img, cam->WorldToScreenPoint({x, 0, 0})).r;
            // Counts samples brighter than plain shadow yet dimmer than open ground. A hard edge
            // would jump from one to the other and leave none.
            between += r > Shown(0.2f) + 10 && r < 200;
        }
        EXPECT_GE(between, 2) << "level " << level << ": the edge is filtered";
    }
}

TEST_F(GlDrawTest, ASkinnedMeshPutsEachPartWhereItsBoneIs) {
    Camera* cam = MakeCamera({0, 0, -6}, {0, 0, 0});
    GameObject* root = GameObject::Create("Body");
    GameObject* left = GameObject::Create("left", root->transform());
    GameObject* right = GameObject::Create("right", root->transform());
    left->transform()->SetLocalPosition({-1.5f, 0, 0});
    right->transform()->SetLocalPosition({1.5f, 0, 0});
    auto cube = Meshes::Box({0.8f, 0.8f, 0.8f});
    // Both parts use the same cube at the origin and differ in colour and in their last value, the
    // bone index. Only the bones move them apart, so a part that ignored its bone would be drawn
    // in the middle.
    const CombineInstance parts[] = {{cube.get(), Matrix4x4::identity(), Color::red(), 0},
                                     {cube.get(), Matrix4x4::identity(), Color::green(), 1}};
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->mesh = CombineMeshes(parts);
    skin->material = std::make_shared<Material>();
    skin->material->lit = false;
    // The order must match the bone indices given to the parts: 0 is left and 1 is right.
    skin->bones = {Ref<Transform>(left->transform()), Ref<Transform>(right->transform())};
    const PixelImage before = Draw();
    // The two parts are combined into one mesh with one material, so they cost a single draw.
    EXPECT_EQ(RenderSystem::Get().lastFrame().drawCalls, 1);
    EXPECT_EQ(At(before, cam->WorldToScreenPoint({-1.5f, 0, 0})).r, 255);
    EXPECT_EQ(At(before, cam->WorldToScreenPoint({1.5f, 0, 0})).g, 255);
    right->transform()->SetLocalPosition({1.5f, 1.2f, 0});
    const PixelImage after = Draw();
    EXPECT_EQ(At(after, cam->WorldToScreenPoint({1.5f, 1.2f, 0})).g, 255) << "the part followed";
    // The cube reaches 0.4 m from its centre, so after moving up by 1.2 m its lower side is at 0.8
    // m and the old spot shows the background.
    EXPECT_LT(At(after, cam->WorldToScreenPoint({1.5f, 0, 0})).g, 200);
    EXPECT_EQ(At(after, cam->WorldToScreenPoint({-1.5f, 0, 0})).r, 255) << "the other stayed";
}

TEST(GlShaderTest, ShadersBuildAsGlslEs300) {
    // The last argument of 0 leaves a driver already chosen in the environment untouched.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = 16;
    o.height = 16;
    o.hidden = true;
    o.openGlEsOnly = true;
    // The window owns the GL context that BuildProgram compiles in, so it has to stay open until
    // the loop has ended.
    auto window = Window::Open(o);
    if (!window) GTEST_SKIP() << "no OpenGL ES 3.0 context from SDL's offscreen driver";
    ASSERT_EQ(window->profile(), GlProfile::Es30);
    for (const ShaderSource& s : ShaderSources()) {
        // Declared inside the loop so that a failure prints only the message of the shader that
        // caused it.
        std::string error;
        EXPECT_NE(BuildProgram(s, GlProfile::Es30, error), 0u) << error;
    }
}

}  // namespace
}  // namespace kravix
