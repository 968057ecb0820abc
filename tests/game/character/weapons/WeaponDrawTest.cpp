// Weapon models drawn offscreen from the side at one scale: a rifle, a carbine and a sniper
// rifle differ in outline (length, stock, magazine, scope), not only in colour.
// KRAVIX_TEST_SHOTS=DIR keeps the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/character/weapons/Weapon.h"
#include "game/character/weapons/WeaponIcon.h"
#include "game/character/weapons/WeaponModel.h"
#include "tests/engine/core/CoreFixture.h"
#include "tests/engine/render/Offscreen.h"

namespace kravix {
namespace {

constexpr int kWidth = 640, kHeight = 320;

// Which pixels the weapon covers: true where it is drawn over the backdrop.
using Silhouette = std::vector<bool>;

class WeaponDrawTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        if (!StartOffscreen(kWidth, kHeight))
            GTEST_SKIP() << "no GL context from SDL's offscreen driver";
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({40, 60, 0});
        sun->AddComponent<Light>();
        GameObject* eye = GameObject::Create("Camera");
        // From the right side, 1.6 m off, looking at the middle of a 1.2 m span.
        eye->transform()->SetPosition({1.6f, 0.02f, 0.25f});
        eye->transform()->LookAt({0, 0.02f, 0.25f});
        auto* cam = eye->AddComponent<Camera>();
        cam->fieldOfView = 24.0f;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::magenta();
    }
    void TearDown() override {
        CoreTest::TearDown();
        RenderSystem::Shutdown();
        Resources::UnloadAll();
    }

    Silhouette Draw(int mode, int id) {
        auto w = rm.GetWeapon(id, mode);
        EXPECT_TRUE(w && w->model);
        if (!w || !w->model) return {};
        GameObject* model = BuildWeaponModel(*w->model, 0, w->weaponName, nullptr);
        // Blades stand along y and lie flat in x and y: seen face on from the side.
        if (w->weaponType == 6) model->transform()->SetEulerAngles({0, 90, 90});
        const PixelImage img = CaptureFrame([] { Frames(2); });
        Object::Destroy(model);
        Frames(1);
        if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS"))
            WritePng(std::filesystem::path(dir) /
                         ("weapon_" + std::to_string(mode) + "_" + std::to_string(id) + ".png"),
                     img);
        Silhouette s(static_cast<size_t>(kWidth * kHeight));
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color32 c = img.At(x, y);
                s[static_cast<size_t>(y * kWidth + x)] = !(c.r > 240 && c.b > 240 && c.g < 15);
            }
        return s;
    }
    static int Covered(const Silhouette& s) {
        int n = 0;
        for (bool b : s)
            n += b;
        return n;
    }
    static int Differ(const Silhouette& a, const Silhouette& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    // Columns the weapon reaches: its drawn length.
    static int Length(const Silhouette& s) {
        int lo = kWidth, hi = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (s[static_cast<size_t>(y * kWidth + x)]) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        return hi - lo;
    }
    ResourcesManager rm;
};

TEST_F(WeaponDrawTest, ARifleACarbineAndASniperRifleDifferInOutline) {
    const Silhouette rifle = Draw(1, 0), carbine = Draw(3, 1), sniper = Draw(4, 0);
    ASSERT_FALSE(rifle.empty());
    for (const Silhouette* s : {&rifle, &carbine, &sniper})
        EXPECT_GT(Covered(*s), kWidth * kHeight / 40) << "the weapon fills part of the view";
    // Each pair differs by much more than a thin part's worth of pixels.
    const int least = kWidth * kHeight / 60;
    EXPECT_GT(Differ(rifle, carbine), least);
    EXPECT_GT(Differ(rifle, sniper), least);
    EXPECT_GT(Differ(carbine, sniper), least);
    EXPECT_LT(Length(carbine) + 20, Length(rifle)) << "the carbine is shorter";
    EXPECT_LT(Length(rifle) + 20, Length(sniper)) << "the sniper rifle is the longest";
}

TEST_F(WeaponDrawTest, EveryWeaponOfAClassHasAnOutlineOfItsOwn) {
    const std::pair<int, int> weapons[] = {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0},
                                           {3, 1}, {3, 2}, {3, 3}, {4, 0}, {4, 1}, {4, 2}, {5, 0},
                                           {5, 1}, {5, 2}, {6, 0}, {6, 1}, {6, 2}};
    std::vector<Silhouette> drawn;
    for (const auto& [mode, id] : weapons)
        drawn.push_back(Draw(mode, id));
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            if (weapons[i].first != weapons[j].first) continue;
            EXPECT_GT(Differ(drawn[i], drawn[j]), 400)
                << weapons[i].first << "/" << weapons[i].second << " and " << weapons[j].first
                << "/" << weapons[j].second;
        }
}

// The defibrillator, medkit, repair kit, mine and grenade are built from parts like the weapons:
// each with an outline of its own and an icon of several colours, not a grey box.
TEST_F(WeaponDrawTest, EveryClassToolHasAnOutlineAndAnIconOfItsOwn) {
    constexpr int kMode = 7;
    const int tools[] = {1, 2, 3, 4, 5};
    std::vector<Silhouette> drawn;
    for (int id : tools) {
        auto w = rm.GetWeapon(id, kMode);
        ASSERT_TRUE(w && w->model) << id;
        EXPECT_GE(w->model->parts.size(), 12u) << id;
        drawn.push_back(Draw(kMode, id));
        EXPECT_GT(Covered(drawn.back()), 1000) << id;
        const auto icon = RenderWeaponIcon(*w->model, 256, 128);
        ASSERT_TRUE(icon && icon->texture);
        const Texture& t = *icon->texture;
        std::set<int> colours;
        int filled = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                const Color32 c = t.GetPixel(x, y);
                if (c.a == 0) continue;
                ++filled;
                colours.insert((c.r / 32) * 64 + (c.g / 32) * 8 + c.b / 32);
            }
        EXPECT_GT(filled, 256 * 128 / 8) << id << " fills its icon";
        EXPECT_GE(colours.size(), 6u) << id << " has an icon of several colours";
        if (const char* dir = std::getenv("KRAVIX_TEST_SHOTS")) {
            PixelImage img{t.width(), t.height(), {}};
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x) {
                    const Color32 c = t.GetPixel(x, y);
                    img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
                }
            WritePng(std::filesystem::path(dir) / ("icon_7_" + std::to_string(id) + ".png"), img);
        }
    }
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_GT(Differ(drawn[i], drawn[j]), 400) << tools[i] << " and " << tools[j];
}

}  // namespace
}  // namespace kravix
