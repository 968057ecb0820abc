// Draws offscreen through SDL's offscreen video driver (EGL on Mesa) and reads the pixels back.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/render/Offscreen.h"

namespace kravix {
namespace {

constexpr int kWidth = 320, kHeight = 240;

class GlDrawTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        QualitySettings::Reset();
        if (!StartOffscreen(kWidth, kHeight))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver (EGL/Mesa missing?)";
        ambient_ = RenderSettings::ambientLight;
        RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};
    }
    void TearDown() override {
        CoreTest::TearDown();
        RenderSystem::Shutdown();
        QualitySettings::Reset();
        RenderSettings::ambientLight = ambient_;
    }

    PixelImage Draw() { return DrawFrame(1.0f / 60.0f); }
    static Color32 At(const PixelImage& img, const Vector3& screen) {
        return img.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    Camera* MakeCamera(Vector3 at, Vector3 lookAt, Color clear = {0, 0, 0.2f, 1}) {
        GameObject* go = GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(at);
        go->transform()->LookAt(lookAt);
        auto* cam = go->AddComponent<Camera>();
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
        auto mat = std::make_shared<Material>();
        mat->color = color;
        return go->AddComponent<MeshRenderer>(std::move(mesh), mat);
    }

    Color ambient_;
};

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
    EXPECT_NEAR(bg.b, 51, 2);

    sun->intensity = 0.0f;
    const PixelImage dark = Draw();
    const Color32 d = At(dark, centre);
    EXPECT_NEAR(d.r, 51, 3) << "ambient only: 0.2 of red";
    EXPECT_GT(c.r, d.r + 50);
}

TEST_F(GlDrawTest, ShadowMapDarkensThePlaneUnderABox) {
    Camera* cam = MakeCamera({0, 8, -8}, {0, 0, 2});
    MakeSun({60, 0, 0});
    MakeMesh(Meshes::Plane(), Color::white(), {0, 0, 0});
    MakeMesh(Meshes::Box(), Color::white(), {0, 3, 0});
    // Light falls 60 degrees down towards +Z: the box's shadow lands 3 * tan(30) m ahead.
    const Vector3 inShadow =
        cam->WorldToScreenPoint({0, 0, 3.0f * std::tan(30.0f * Mathf::Deg2Rad)});
    const Vector3 inLight = cam->WorldToScreenPoint({3, 0, 1.73f});

    const PixelImage with = Draw();
    const int shadowed = At(with, inShadow).r, open = At(with, inLight).r;
    EXPECT_NEAR(shadowed, 51, 4);
    EXPECT_GT(open, 200);

    QualitySettings::SetShadows(ShadowQuality::Disable);
    const PixelImage without = Draw();
    EXPECT_NEAR(At(without, inShadow).r, At(without, inLight).r, 3);
}

TEST_F(GlDrawTest, LaterCamerasDrawOverEarlierOnesAndSeeOnlyTheirLayers) {
    Camera* first = MakeCamera({0, 0, -4}, {0, 0, 0}, {0, 0, 1, 1});
    first->cullingMask = ~LayerMask::Of({8});
    Camera* second = MakeCamera({0, 0, -4}, {0, 0, 0});
    second->depth = 1;
    second->clearFlags = CameraClearFlags::Depth;
    second->cullingMask = LayerMask::Of({8});
    MakeMesh(Meshes::Box(), Color::green(), {0, 0, 0}, 8)->material->lit = false;
    MakeMesh(Meshes::Box(), Color::red(), {1.5f, 0, 0}, 8)->gameObject()->layer = 0;
    const PixelImage img = Draw();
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
    const auto* gl = dynamic_cast<const GlBackend*>(&RenderSystem::Get().backend());
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(gl->samples(), 4);
    EXPECT_EQ(At(img, cam->WorldToScreenPoint({0, 0, 0})).r, 255);
    // Edge pixels blend the box and the background.
    int blended = 0;
    for (int x = 0; x < kWidth; ++x) {
        const int r = img.At(x, kHeight / 2).r;
        blended += r > 10 && r < 245;
    }
    EXPECT_GE(blended, 2);
}

TEST_F(GlDrawTest, ScreenshotIsAPngOfTheWindowsSize) {
    MakeCamera({0, 0, -4}, {0, 0, 0}, {1, 0, 0, 1});
    const auto file = std::filesystem::temp_directory_path() /
                      ("kravix-shot-" + std::to_string(::getpid())) / "shot.png";
    std::filesystem::remove_all(file.parent_path());
    RenderSystem::Get().RequestScreenshot(file);
    Frames(1);
    int w = 0, h = 0, n = 0;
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
    Input::InjectKey(KeyCode::F12, false);
    Frames(1);
    int pngs = 0;
    if (std::filesystem::exists(dir))
        for (const auto& f : std::filesystem::directory_iterator(dir))
            pngs += f.path().extension() == ".png";
    EXPECT_EQ(pngs, 1);
    std::filesystem::remove_all(dir);
    RenderSystem::Get().screenshotFolder = "screenshots";
}

TEST(GlShaderTest, ShadersBuildAsGlslEs300) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = 16;
    o.height = 16;
    o.hidden = true;
    o.openGlEsOnly = true;
    auto window = Window::Open(o);
    if (!window) GTEST_SKIP() << "no OpenGL ES 3.0 context from SDL's offscreen driver";
    ASSERT_EQ(window->profile(), GlProfile::Es30);
    for (const ShaderSource& s : ShaderSources()) {
        std::string error;
        EXPECT_NE(BuildProgram(s, GlProfile::Es30, error), 0u) << error;
    }
}

}  // namespace
}  // namespace kravix
