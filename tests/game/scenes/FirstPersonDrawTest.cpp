// The first-person weapon drawn offscreen for every class, on a 4:3 and a 21:9 screen: the
// weapon and the hands sit low and to the right, leaving the crosshair's middle of the screen and
// the ammunition counter clear. KRAVIX_TEST_SHOTS=DIR keeps the pictures.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/character/camera/CameraHandler.h"
#include "game/character/weapons/WeaponHook.h"
#include "game/controls/hud/UI_UpdateText.h"
#include "tests/engine/render/Offscreen.h"
#include "tests/game/scenes/TrainingFixture.h"

namespace kravix {
namespace {

struct Shape {
    const char* name;
    int width, height;
};

// Class, weapon slot (0 the primary, 1 the pistol) and screen shape.
class FirstPersonDrawTest : public TrainingDrawnTest,
                            public ::testing::WithParamInterface<std::tuple<int, int, Shape>> {
  protected:
    void SetUp() override {
        TrainingTest::SetUp();
        const Shape s = std::get<2>(GetParam());
        if (!OpenWindow(s.width, s.height))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver";
    }
    static void ShowCanvases(bool show) {
        for (Canvas* c : std::vector<Canvas*>(Canvas::roots()))
            c->gameObject()->SetActive(show);
    }
    // Pixels inside [x0, x1) x [y0, y1) that differ between the frames.
    static int Changed(const PixelImage& a, const PixelImage& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(a.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(a.width, x1); ++x) {
                const Color32 p = a.At(x, y), q = b.At(x, y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
            }
        return n;
    }
    // Draws the held item with and without the model: in view, off the middle and the counter.
    void ExpectCentreAndCounterClear() {
        const auto [cls, slot, shape] = GetParam();
        Build(cls);
        if (slot != 0) Select(slot);
        g.controls.switchView->act = true;
        Run(0.8f);
        ASSERT_TRUE(g.camera->isFirstPerson);
        ASSERT_TRUE(weapon() && weapon()->w_hook);
        // Where the ammunition counter is, read while the HUD is laid out.
        Vector3 corners[4];
        RectTransform::Of(g.hud.ammo->target->gameObject())->GetWorldCorners(corners);
        const PixelImage hud = Picture();
        ShowCanvases(false);
        const PixelImage with = Picture();
        GameObject* model = weapon()->w_hook->gameObject();
        model->SetActive(false);
        std::vector<SkinnedMeshRenderer*> bodies;
        for (SkinnedMeshRenderer* r :
             st()->gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>())
            if (r->enabled()) {
                r->SetEnabled(false);
                bodies.push_back(r);
            }
        const PixelImage without = Picture();
        model->SetActive(true);
        for (SkinnedMeshRenderer* r : bodies)
            r->SetEnabled(true);
        ShowCanvases(true);
        ASSERT_EQ(with.width, shape.width);
        if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS")) {
            const std::string name = "first_person_" + std::to_string(cls) + "_" +
                                     std::to_string(slot) + "_" + shape.name + ".png";
            WritePng(std::filesystem::path(dir) / name, hud);
        }
        const int w = shape.width, h = shape.height;
        EXPECT_GT(Changed(with, without, 0, 0, w, h), w * h / 100)
            << "the weapon and the hands are in view";
        // A square a fifth of the screen's height round the crosshair.
        const int half = h / 10;
        EXPECT_LE(Changed(with, without, w / 2 - half, h / 2 - half, w / 2 + half, h / 2 + half), 0)
            << "the middle of the screen is clear";
        const int x0 = static_cast<int>(std::min(corners[0].x, corners[2].x));
        const int x1 = static_cast<int>(std::max(corners[0].x, corners[2].x));
        const int y0 = static_cast<int>(std::min(corners[0].y, corners[2].y));
        const int y1 = static_cast<int>(std::max(corners[0].y, corners[2].y));
        ASSERT_GT(x1 - x0, 4);
        EXPECT_LE(Changed(with, without, x0, y0, x1, y1), 0) << "the ammunition counter is clear";
    }
};

TEST_P(FirstPersonDrawTest, TheWeaponLeavesTheCentreAndTheAmmunitionCounterClear) {
    ExpectCentreAndCounterClear();
}

TEST_P(FirstPersonDrawTest, AimingLinesTheSightsUpOnTheCentre) {
    const auto [cls, slot, shape] = GetParam();
    Build(cls);
    if (slot != 0) Select(slot);
    g.controls.switchView->act = true;
    Run(0.2f);
    g.controls.aim->Click();
    Run(0.5f);
    ASSERT_TRUE(st()->states.isAiming);
    if (const WeaponPricel* sight = weapon()->w_hook->w_scope.get(); sight && sight->sniper) {
        // A sniper rifle aims through the full-screen scope, zoomed to the sight's field.
        EXPECT_TRUE(g.camera->isSniper);
        ASSERT_TRUE(Camera::main());
        EXPECT_NEAR(Camera::main()->fieldOfView, static_cast<float>(sight->FOV), 1.0f);
        return;
    }
    ShowCanvases(false);
    const PixelImage with = Picture();
    GameObject* model = weapon()->w_hook->gameObject();
    model->SetActive(false);
    const PixelImage without = Picture();
    model->SetActive(true);
    ShowCanvases(true);
    if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
        WritePng(std::filesystem::path(dir) / ("aim_" + std::to_string(cls) + "_" +
                                               std::to_string(slot) + "_" + shape.name + ".png"),
                 with);
    const int w = shape.width, h = shape.height, r = h / 25;
    // The sight's post or frame stands right at the middle, just below the point of aim.
    EXPECT_GT(Changed(with, without, w / 2 - r, h / 2 - 3 * r, w / 2 + r, h / 2 + r / 2), 10)
        << "the sights are on the centre";
}

std::string ClassSlotShape(const ::testing::TestParamInfo<std::tuple<int, int, Shape>>& info) {
    return "class" + std::to_string(std::get<0>(info.param)) + "_slot" +
           std::to_string(std::get<1>(info.param)) + "_" + std::get<2>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(ClassesAndShapes, FirstPersonDrawTest,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4), ::testing::Values(0),
                                            ::testing::Values(Shape{"4x3", 640, 480},
                                                              Shape{"21x9", 1050, 450})),
                         ClassSlotShape);

// The pistol, the same for every class.
INSTANTIATE_TEST_SUITE_P(SidearmAndShapes, FirstPersonDrawTest,
                         ::testing::Combine(::testing::Values(1), ::testing::Values(1),
                                            ::testing::Values(Shape{"4x3", 640, 480},
                                                              Shape{"21x9", 1050, 450})),
                         [](const auto& info) {
                             return "slot" + std::to_string(std::get<1>(info.param)) + "_" +
                                    std::get<2>(info.param).name;
                         });

// The medic's medkit and defibrillator, the engineer's repair kit and mine, the grenade: held,
// not aimed.
class ToolFirstPersonDrawTest : public FirstPersonDrawTest {};

TEST_P(ToolFirstPersonDrawTest, TheToolLeavesTheCentreAndTheAmmunitionCounterClear) {
    ExpectCentreAndCounterClear();
}

INSTANTIATE_TEST_SUITE_P(ToolsAndShapes, ToolFirstPersonDrawTest,
                         ::testing::Combine(::testing::Values(2, 3), ::testing::Values(2, 3, 4, 5),
                                            ::testing::Values(Shape{"4x3", 640, 480},
                                                              Shape{"21x9", 1050, 450})),
                         ClassSlotShape);

}  // namespace
}  // namespace kravix
