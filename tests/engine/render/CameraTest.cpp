/*
 * Checks how a camera maps between world and screen, how cameras are ordered and the main one
 * chosen, and what each camera draws. The projection tests need only a screen size. The drawing
 * tests start a render system without a window and read its draw call counts after a frame, so
 * they need no graphics hardware.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Fixes the screen at 1920 by 1080, because the pixel positions and the 16:9 aspect expected by
// the tests follow from it.
class CameraTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Screen::SetSize(1920, 1080);
    }
    Camera* MakeCamera(const char* name, Vector3 at, Vector3 euler = {}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, WorldToScreenPointPutsTheViewCentreMidScreenWithDepthInFront) {
    Camera* cam = MakeCamera("Cam", {0, 0, -10});
    // The point lies straight ahead, so it lands at half of each screen side; z carries its
    // distance from the camera, here 10 m.
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 960.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 540.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // A point on the top edge of a 60 degree view at 10 m is tan(30) * 10 up.
    const Vector3 top = cam->WorldToScreenPoint({0, std::tan(30.0f * Mathf::Deg2Rad) * 10.0f, 0});
    // Screen y grows upwards, so the top edge is at 1080 rather than 0.
    EXPECT_NEAR(top.y, 1080.0f, 1e-2f);
    // Right is +X in a left-handed world seen along +Z.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 960.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, ScreenPointToRayGoesBackThroughTheProjectedPoint) {
    Camera* cam = MakeCamera("Cam", {3, 2, -8}, {10, 20, 0});
    const Vector3 world{4.0f, 1.5f, 5.0f};
    const Vector3 screen = cam->WorldToScreenPoint(world);
    const Ray ray = cam->ScreenPointToRay(screen);
    // Measured from the ray's own origin, so the check holds whether the ray starts at the camera
    // or at its near plane. Two unit vectors with a dot product of 1 point the same way.
    const Vector3 toPoint = world - ray.origin;
    EXPECT_NEAR(Vector3::Dot(toPoint.normalized(), ray.direction), 1.0f, 1e-4f);
    // The screen point still carries its depth in z, which is what makes the way back to a single
    // world point possible.
    EXPECT_NEAR((cam->ScreenToWorldPoint(screen) - world).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndAllAreOrderedByDepth) {
    Camera* a = MakeCamera("A", {});
    Camera* b = MakeCamera("B", {});
    a->depth = 5;
    b->depth = -1;
    EXPECT_EQ(Camera::main(), nullptr);
    a->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), a);
    ASSERT_EQ(Camera::allCameras().size(), 2u);
    // Lower depth comes first: B at -1 before A at 5, although A was created first.
    EXPECT_EQ(Camera::allCameras()[0], b);
    EXPECT_EQ(Camera::allCameras()[1], a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ViewportRectLimitsThePixelRect) {
    Camera* cam = MakeCamera("Cam", {});
    cam->rect = {0.5f, 0.0f, 0.5f, 0.5f};
    // The rect is in fractions of the screen: x 0.5 * 1920 = 960, width 960, and height 0.5 * 1080
    // = 540. The middle of that area is 960 + 480 = 1440, where a point straight ahead must
    // appear.
    EXPECT_EQ(cam->pixelRect(), Rect(960, 0, 960, 540));
    EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-5f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 1440.0f, 1e-3f);
}

// Headless drawing counts what each camera would draw.
class HeadlessDrawTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        ASSERT_TRUE(RenderSystem::Start({}));
    }
    void TearDown() override {
        // The base fixture is torn down while the render system is still running, the reverse of
        // the order in SetUp.
        CameraTest::TearDown();
        RenderSystem::Shutdown();
    }
    MeshRenderer* Box(Vector3 at, int layer) {
        GameObject* go = GameObject::Create("Box");
        go->layer = layer;
        go->transform()->SetPosition(at);
        return go->AddComponent<MeshRenderer>(Meshes::Box(), std::make_shared<Material>());
    }
};

TEST_F(HeadlessDrawTest, CamerasDrawOnlyTheLayersTheySeeAndWhatIsInView) {
    Camera* cam = MakeCamera("Cam", {0, 0, -10});
    Box({0, 0, 0}, 0);
    Box({1, 0, 0}, 8);
    Box({0, 0, -30}, 0);  // behind the camera
    Frames(1);
    EXPECT_FALSE(RenderSystem::Get().hasGpu());
    // Each camera that clears to the sky draws the sky first: one call.
    EXPECT_EQ(RenderSystem::Get().lastFrame().drawCalls, 1 + 2);
    // Only the box at x = 1 is on layer 8, so one box and the sky remain.
    cam->cullingMask = LayerMask::Of({8});
    Frames(1);
    EXPECT_EQ(RenderSystem::Get().lastFrame().drawCalls, 1 + 1);
    // Each camera now draws its sky and one box: the first the layer 8 box, the second the layer 0
    // box at the origin. The other layer 0 box is behind both.
    MakeCamera("Second", {0, 0, -10})->cullingMask = LayerMask::Of({0});
    Frames(1);
    EXPECT_EQ(RenderSystem::Get().lastFrame().drawCalls, 2 + 2);
}

TEST_F(HeadlessDrawTest, CaptureWithoutAWindowReportsNoPixels) {
    Log::Capture log;
    bool called = false;
    // The callback must stay uncalled, and the log line is the only sign that the capture could
    // not be served.
    RenderSystem::Get().CaptureNextFrame([&](const PixelImage&) { called = true; });
    Frames(1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("no pixels to capture without a window"));
}

}  // namespace
}  // namespace kravix
