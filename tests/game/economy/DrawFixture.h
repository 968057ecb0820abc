#pragma once
// Economy screens drawn through SDL's offscreen driver: three screen shapes, the pictures written
// where a reviewer finds them, and checks that widgets stay inside the screen.
#include <cstdlib>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/GameScenes.h"
#include "tests/engine/render/Offscreen.h"
#include "tests/game/economy/EconomyFixture.h"

namespace kravix {

struct DrawShape {
    const char* name;
    int width, height;
};
constexpr DrawShape kShapes[] = {{"16x9", 960, 540}, {"19.5x9", 1170, 540}, {"4x3", 720, 540}};

class EconomyDrawTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        RegisterGameScenes();
    }
    void TearDown() override {
        RenderSystem::Shutdown();
        EconomyTest::TearDown();
    }
    static bool Start(const DrawShape& s) {
        RenderSystem::Shutdown();
        if (!StartOffscreen(s.width, s.height)) return false;
        UiSystem::Install();
        return true;
    }
    static PixelImage Draw() { return DrawFrame(kFrame); }
    // Where the pictures go: KRAVIX_SCREENSHOTS when set, else the test's temporary folder.
    static std::filesystem::path Folder() {
        const char* dir = std::getenv("KRAVIX_SCREENSHOTS");
        return dir && *dir ? std::filesystem::path(dir)
                           : std::filesystem::path(::testing::TempDir());
    }
    // Pixels of a screen rectangle (fractions of the frame) unlike the given colour.
    static int Unlike(const PixelImage& img, float x0, float y0, float x1, float y1, Color32 c) {
        int n = 0;
        for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
            for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width);
                 ++x) {
                const Color32 p = img.At(x, y);
                if (std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) > 40) ++n;
            }
        return n;
    }
    // Every widget of the screen's canvas lies inside the screen (the drifting sky behind it is
    // meant to run past the edges).
    static void ExpectInside(const PixelImage& img) {
        for (Canvas* c : std::vector<Canvas*>(Canvas::roots()))
            if (c->gameObject()->name != "sky canvas")
                for (RectTransform* r : c->gameObject()->GetComponentsInChildren<RectTransform>()) {
                    if (r->gameObject()->GetComponent<Canvas>() ||
                        !r->gameObject()->activeInHierarchy())
                        continue;
                    // Scrolled entries may run past the list's edge; the list clips them.
                    if (r->gameObject()->GetComponentInParent<ScrollRect>() &&
                        !r->gameObject()->GetComponent<ScrollRect>())
                        continue;
                    const Rect w = r->worldRect();
                    EXPECT_GE(w.x, -1.0f) << r->gameObject()->name;
                    EXPECT_GE(w.y, -1.0f) << r->gameObject()->name;
                    EXPECT_LE(w.x + w.width, img.width + 1.0f) << r->gameObject()->name;
                    EXPECT_LE(w.y + w.height, img.height + 1.0f) << r->gameObject()->name;
                }
    }
};

}  // namespace kravix
