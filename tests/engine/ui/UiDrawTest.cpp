// Draws the UI offscreen through SDL's offscreen video driver and reads the pixels back.
#include <cstdlib>

#include "engine/render/RenderSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

// Runs the UI fixture on top of a real renderer with a hidden 480 x 270 window, and skips its
// tests when no GPU context can be made. Draw returns the pixels of one frame, and Count measures
// how many of them in a rectangle satisfy a condition.
class UiDrawTest : public UiTest {
  protected:
    void SetUp() override {
        // The final 0 keeps a driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RenderOptions o;
        o.headless = false;
        o.window.width = 480;
        o.window.height = 270;
        o.window.hidden = true;
        started_ = RenderSystem::Start(o) && RenderSystem::Get().hasGpu();
        // Runs even when the renderer failed to start, because GoogleTest still calls TearDown
        // after a skip here and that undoes the base set-up.
        UiTest::SetUp();
        if (!started_)
            GTEST_SKIP() << "no GL context from SDL's offscreen driver (EGL/Mesa missing?)";
        // The base set-up has just set 1920 x 1080, so the real window size has to be applied
        // after it.
        Screen::SetSize(RenderSystem::Get().window()->width(),
                        RenderSystem::Get().window()->height());
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the renderer outlives the base fixture's
        // clean-up.
        UiTest::TearDown();
        RenderSystem::Shutdown();
    }
    PixelImage Draw() {
        PixelImage img;
        // The request must come before the frame it captures. The callback writes to a local by
        // reference, so it has to run inside Frames(1), before this method returns.
        RenderSystem::Get().CaptureNextFrame([&](const PixelImage& p) { img = p; });
        Frames(1);
        return img;
    }
    // Pixels of `img` inside a screen rectangle whose red channel passes `test`.
    template <class F>
    static int Count(const PixelImage& img, const Rect& r, F test) {
        // The condition gets the whole colour, not one channel. Edges are cut to integers and the
        // far ones are excluded, so x 90 with width 100 covers columns 90 to 189; positions
        // outside the image are skipped.
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (x >= 0 && y >= 0 && x < img.width && y < img.height && test(img.At(x, y))) ++n;
        return n;
    }
    bool started_ = false;
};

TEST_F(UiDrawTest, ColouredImageCoversItsRectangle) {
    // The 480 x 270 screen is a quarter of the reference: the canvas scale is 0.25.
    ASSERT_NEAR(canvas->scaleFactor(), 0.25f, 1e-5f);
    Image* img = UiFactory::CreateImage("Panel", root, {-400, 200}, {400, 200}, nullptr,
                                        Color(0.0f, 0.5f, 1.0f, 1.0f));
    Image* faded = UiFactory::CreateImage("Faded", root, {400, -200}, {400, 200});
    faded->color = {1, 1, 1, 0.5f};
    const PixelImage pic = Draw();
    ASSERT_EQ(pic.width, 480);
    const Rect r = img->rectTransform()->worldRect();
    // The centre is at 240 - 400 x 0.25 = 140 and half the width is 50 pixels, so the left edge is
    // at 90.
    EXPECT_NEAR(r.x, 240 - 150, 1e-3f);
    EXPECT_NEAR(r.width, 100, 1e-3f);
    const Color32 inside = pic.At(static_cast<int>(r.center().x), static_cast<int>(r.center().y));
    EXPECT_EQ(inside.r, 0);
    // 0.5 x 255 is 127.5, which may round either way.
    EXPECT_NEAR(inside.g, 128, 1);
    EXPECT_EQ(inside.b, 255);
    // Every pixel of the rectangle must be filled; the next check, two pixels to its left, shows
    // that the fill stops at the edge.
    EXPECT_EQ(Count(pic, r, [](Color32 c) { return c.b == 255; }), 100 * 50);
    EXPECT_EQ(pic.At(static_cast<int>(r.x) - 2, static_cast<int>(r.center().y)).b, 0);
    const Rect f = faded->rectTransform()->worldRect();
    EXPECT_NEAR(pic.At(static_cast<int>(f.center().x), static_cast<int>(f.center().y)).r, 128, 1)
        << "half white over black";
}

TEST_F(UiDrawTest, CyrillicTextIsDrawnInsideItsBox) {
    Text* t = UiFactory::CreateText("Kill", root, {0, 0}, {1600, 300}, "В голову!", 160);
    t->color = Color::white();
    const PixelImage pic = Draw();
    const Rect box = t->rectTransform()->worldRect();
    // Ink where the glyphs are, and only there.
    const auto& layout = t->layout();
    // Nine characters but eight glyphs, because the space gets no quad.
    ASSERT_EQ(layout.glyphs.size(), 8u);
    const auto ink = [](Color32 c) { return c.r > 128; };
    EXPECT_GT(Count(pic, box, ink), 300);
    EXPECT_EQ(Count(pic, {0, 0, 480, box.y - 1}, ink), 0);
    // This rectangle reaches past the image, which is harmless because Count ignores positions
    // outside it.
    EXPECT_EQ(Count(pic, {0, box.y + box.height + 1, 480, 270}, ink), 0);
    // Each letter's quad has ink in it: the Cyrillic glyphs are real, not empty boxes.
    for (const LaidGlyph& g : layout.glyphs) {
        // Quads are in the text's own space, so both corners are transformed to screen pixels
        // before counting.
        const Vector3 lo = t->transform()->TransformPoint({g.quad.x, g.quad.y, 0});
        const Vector3 hi =
            t->transform()->TransformPoint({g.quad.x + g.quad.width, g.quad.y + g.quad.height, 0});
        EXPECT_GT(Count(pic, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, ink), 0);
    }
}

TEST_F(UiDrawTest, CanvasDrawsOverTheSceneInFewDraws) {
    // Images and labels are created alternately but none overlap: cells are 60 wide and 80 apart,
    // with labels 100 higher. Drawing all the images and then all the text gives the same picture,
    // so forty objects should take two draws.
    for (int i = 0; i < 20; ++i) {
        UiFactory::CreateImage("Cell", root, {-800.0f + 80.0f * i, 0}, {60, 60});
        UiFactory::CreateText("Label", root, {-800.0f + 80.0f * i, 100}, {60, 60}, "Ж", 30);
    }
    Draw();
    EXPECT_EQ(UiSystem::Install().drawCalls(), 2);
    // The frame's total equals the UI's own count, so nothing else was drawn.
    EXPECT_EQ(RenderSystem::Get().lastFrame().drawCalls, 2);
}

}  // namespace
}  // namespace kravix
