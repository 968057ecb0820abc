/*
 * Checks the number texts the controls show and the painter that draws icons as filled and cut
 * shapes. The text cases are a table run through both formatters; the painter is checked texel by
 * texel and again in the finished sprite.
 */
#include <gtest/gtest.h>

#include "game/controls/touch/ControlLook.h"
#include "game/controls/touch/IconPainter.h"

namespace kravix {
namespace {

struct NumberCase {
    float value;
    const char* f1;
    const char* plain;
};

TEST(ControlLookTest, ProgressTextsUseOneDecimalAndThePlainForm) {
    // A small negative value loses its sign in the one-decimal form, so -0.04 gives "0.0". 1.25
    // lies exactly between two results and gives "1.2".
    const NumberCase cases[] = {{2.5f, "2.5", "2.5"},   {3.0f, "3.0", "3"},
                                {0.04f, "0.0", "0.04"}, {-0.04f, "0.0", "-0.04"},
                                {1.25f, "1.2", "1.25"}, {7.0f, "7.0", "7"}};
    for (const NumberCase& c : cases) {
        EXPECT_EQ(FormatF1(c.value), c.f1) << c.value;
        EXPECT_EQ(FormatNumber(c.value), c.plain) << c.value;
    }
}

TEST(IconPainterTest, ShapesCoverTheirInsideAndCutsClearIt) {
    IconPainter p(32, 32);
    p.Fill(shapes::Circle({16, 16}, 10), Color::white());
    EXPECT_FLOAT_EQ(p.Pixel(16, 16).a, 1.0f);
    EXPECT_FLOAT_EQ(p.Pixel(1, 1).a, 0.0f);
    // The outline is smoothed: a texel on it is partly covered.
    const float edge = p.Pixel(25, 15).a;
    EXPECT_GT(edge, 0.0f);
    EXPECT_LT(edge, 1.0f);
    p.Cut(shapes::Box({16, 16}, {3, 3}));
    EXPECT_FLOAT_EQ(p.Pixel(16, 16).a, 0.0f);
    // This texel is 6 from the centre: inside the circle of 10 but outside the box of 3, so the
    // cut must leave it whole.
    EXPECT_FLOAT_EQ(p.Pixel(16, 22).a, 1.0f);
    auto sprite = p.ToSprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->GetPixel(16, 22).a, 255);
    EXPECT_EQ(sprite->nativeSize().x, 32.0f);
}

}  // namespace
}  // namespace kravix
