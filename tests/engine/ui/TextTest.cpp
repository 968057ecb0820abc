/*
 * Covers text from raw bytes to laid-out glyphs. Markup parsing and UTF-8 decoding are called
 * directly, while the fixture tests build Text widgets on a canvas and read back their sizes and
 * layout. The parsing tests reuse one output vector, so every call has to replace the earlier
 * result rather than append to it. The widget tests often change a property or the rectangle and
 * read the layout again with no frame between, so they depend on the layout being current whenever
 * it is read.
 */
#include "engine/ui/RichText.h"
#include "engine/core/Utf8.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

// Drops the colours so that a parse can be compared as plain text. One char32_t is appended per
// styled character, so indices in the string match those in the vector.
std::u32string Chars(const std::vector<StyledChar>& v) {
    std::u32string s;
    for (const StyledChar& c : v)
        s += c.codePoint;
    return s;
}

TEST(RichTextTest, ColourTagsColourTheirTextAndVanish) {
    std::vector<StyledChar> out;
    ParseRichText("<color=#ff8000>ab</color>c", true, out);
    ASSERT_EQ(Chars(out), U"abc");
    EXPECT_TRUE(out[0].colored);
    // 0xff, 0x80 and 0x00 give 255, 128 and 0; six digits carry no alpha, which then has to be
    // 255.
    EXPECT_EQ(out[1].color, Color32(255, 128, 0, 255));
    EXPECT_FALSE(out[2].colored);

    // Covers a nested tag, a quoted value and eight digits at once: the last pair, 0x80, becomes
    // alpha 128.
    ParseRichText("<color=red>x<color=\"#00ff0080\">y</color>z</color>", true, out);
    ASSERT_EQ(Chars(out), U"xyz");
    EXPECT_EQ(out[0].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(out[1].color, Color32(0, 255, 0, 128));
    EXPECT_EQ(out[2].color, Color32(255, 0, 0, 255)) << "closing pops back to the outer colour";
}

TEST(RichTextTest, AnythingElseIsShownAsWritten) {
    std::vector<StyledChar> out;
    // Near misses that must come through unchanged: a tag other than colour, a closing tag with
    // nothing open, an unknown name, five hex digits, a tag with no closing bracket, and plain
    // comparison signs.
    const std::pair<const char*, const char32_t*> cases[] = {
        {"<b>bold</b>", U"<b>bold</b>"},
        {"a</color>b", U"a</color>b"},
        {"<color=nocolour>x", U"<color=nocolour>x"},
        {"<color=#12345>x", U"<color=#12345>x"},
        {"<color=#fff", U"<color=#fff"},
        {"1 < 2 > 0", U"1 < 2 > 0"},
    };
    for (const auto& [in, shown] : cases) {
        ParseRichText(in, true, out);
        EXPECT_EQ(Chars(out), std::u32string(shown)) << in;
    }
    // The same vector still holds the last case, and now even a well-formed pair of tags must stay
    // in the text.
    ParseRichText("<color=red>x</color>", false, out);
    EXPECT_EQ(Chars(out), U"<color=red>x</color>") << "rich text off";
}

TEST(RichTextTest, ColourValuesInEveryForm) {
    // Short forms double each digit, so #f008 is ff, 00, 00 and 88. Hex digits and names are
    // accepted in either case, and quotes round a name are ignored.
    const std::pair<const char*, Color32> cases[] = {
        {"#4397C5", {0x43, 0x97, 0xC5, 255}},    {"#ef2926", {0xef, 0x29, 0x26, 255}},
        {"#fff", {255, 255, 255, 255}},          {"#f008", {255, 0, 0, 0x88}},
        {"#11223344", {0x11, 0x22, 0x33, 0x44}}, {"white", {255, 255, 255, 255}},
        {"Orange", {255, 165, 0, 255}},          {"'lime'", {0, 255, 0, 255}},
    };
    for (const auto& [text, expected] : cases) {
        Color32 c;
        ASSERT_TRUE(ParseColor(text, c)) << text;
        EXPECT_EQ(c, expected) << text;
    }
    Color32 c;
    // Three digits is a valid length, so this one has to be refused for the digits themselves.
    EXPECT_FALSE(ParseColor("#ggg", c));
    EXPECT_FALSE(ParseColor("", c));
}

TEST(Utf8Test, DecodesCyrillicAndReplacesBrokenBytes) {
    size_t pos = 0;
    // Five bytes: two for the first letter, one for the second, then 0xff, which UTF-8 never uses,
    // and 0xd0, which starts a two-byte sequence that has no second byte.
    const std::string s = "Жa\xff\xd0";
    EXPECT_EQ(NextCodePoint(s, pos), U'Ж');
    EXPECT_EQ(NextCodePoint(s, pos), U'a');
    EXPECT_EQ(NextCodePoint(s, pos), 0xFFFDu);
    EXPECT_EQ(NextCodePoint(s, pos), 0xFFFDu) << "a sequence cut off at the end";
    // Each broken byte must move the position on by one (2, 3, 4, 5); otherwise a loop over such a
    // string would never end.
    EXPECT_EQ(pos, s.size());
    EXPECT_EQ(CodePointCount("Привет"), 6u);
    // The first two letters take two bytes each, so the third starts at byte 4.
    EXPECT_EQ(ByteOffsetOf("Привет", 2), 4u);
    std::string back;
    AppendUtf8(back, U'ё');
    AppendUtf8(back, U'€');
    AppendUtf8(back, U'😀');
    // The three characters need two, three and four bytes, one for each multi-byte length.
    EXPECT_EQ(back, "ё€😀");
}

class TextTest : public UiTest {
  protected:
    Text* Make(std::string_view s, Vector2 size = {1000, 200}) {
        Text* t = UiFactory::CreateText("T", root, {0, 0}, size, s, 30, TextAnchor::UpperLeft);
        return t;
    }
};

TEST_F(TextTest, MeasuresLatinAndCyrillicWithoutAGpu) {
    ASSERT_TRUE(Font::Default()) << "DejaVu Sans is installed (fonts-dejavu-core)";
    Text* a = Make("Kills");
    Text* b = Make("Убийства");
    const float wa = a->preferredWidth(), wb = b->preferredWidth();
    EXPECT_GT(wa, 40);
    EXPECT_GT(wb, wa);
    // Twice the size measures twice as wide, give or take hinting.
    b->fontSize = 60;
    // Hinting may snap glyph widths to whole pixels at each size, so the ratio is only close to 2.
    EXPECT_NEAR(b->preferredWidth() / wb, 2.0f, 0.08f);
    // Every Cyrillic letter is a real glyph with ink.
    for (char32_t c : std::u32string(U"Убийства")) {
        const GlyphInfo g = Font::Default()->Glyph(c, 30);
        EXPECT_GT(g.width, 0);
        EXPECT_GT(g.advance, 5.0f);
    }
}

TEST_F(TextTest, ColourTagChangesColourNotWidth) {
    Text* plain = Make("Grimholde");
    Text* tagged = Make("<color=#ef2926>Grimholde</color>");
    EXPECT_FLOAT_EQ(tagged->preferredWidth(), plain->preferredWidth());
    const auto& glyphs = tagged->layout().glyphs;
    ASSERT_EQ(glyphs.size(), plain->layout().glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_TRUE(glyphs[i].colored);
        EXPECT_EQ(glyphs[i].color, Color32(0xef, 0x29, 0x26, 255));
        // Equal x positions show that the tag's own characters take up no room in the line, not
        // even before the first letter.
        EXPECT_FLOAT_EQ(glyphs[i].quad.x, plain->layout().glyphs[i].quad.x);
    }
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksLongWords) {
    Text* t = Make("one two three four", {1000, 400});
    const float oneLine = t->preferredHeight();
    EXPECT_EQ(t->layout().lineWidths.size(), 1u);
    // 0.6 of the unwrapped width cannot hold the whole line, but a break at a space leaves two
    // parts that both fit.
    t->rectTransform()->sizeDelta = {t->preferredWidth() * 0.6f, 400};
    EXPECT_EQ(t->layout().lineWidths.size(), 2u);
    EXPECT_NEAR(t->preferredHeight(), 2 * oneLine, 1e-3f);
    for (float w : t->layout().lineWidths)
        EXPECT_LE(w, t->rectTransform()->rect().width + 1e-3f);
    EXPECT_NEAR(t->preferredWidth(), Make("one two three four")->preferredWidth(), 1e-3f)
        << "the preferred width is the unwrapped one";

    // There is no space to break at, so the fourteen letters have to be split between characters
    // to fit 60 units.
    Text* word = Make("Разминирование", {60, 400});
    EXPECT_GE(word->layout().lineWidths.size(), 3u);
    // The rectangle is still 60 wide; only the wrapping is turned off, so the word runs past its
    // edge on one line.
    word->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(word->layout().lineWidths.size(), 1u);

    // Three newlines make four lines, because the empty one between b and c counts.
    Text* lines = Make("a\nb\n\nc");
    EXPECT_EQ(lines->layout().lineWidths.size(), 4u);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    // The two numbers are the shares of free space left of and below the text block: y grows
    // upwards, so 1 is the top.
    const std::tuple<TextAnchor, float, float> cases[] = {
        {TextAnchor::UpperLeft, 0.0f, 1.0f},  {TextAnchor::MiddleCenter, 0.5f, 0.5f},
        {TextAnchor::LowerRight, 1.0f, 0.0f}, {TextAnchor::UpperRight, 1.0f, 1.0f},
        {TextAnchor::LowerLeft, 0.0f, 0.0f},
    };
    for (const auto& [anchor, fx, fy] : cases) {
        Text* t = Make("Ammo 30", {600, 300});
        t->alignment = anchor;
        const Rect r = t->rectTransform()->rect();
        const auto& l = t->layout();
        float x0 = 1e9f, x1 = -1e9f;
        for (const LaidGlyph& g : l.glyphs) {
            x0 = std::min(x0, g.quad.x);
            x1 = std::max(x1, g.quad.x + g.quad.width);
        }
        const float centre = (x0 + x1) * 0.5f;
        // If the line were 100 wide in the 600 rectangle, its centre would lie 50, 300 or 550 from
        // the left edge for fx 0, 0.5 and 1.
        const float expected = r.x + l.width * 0.5f + (r.width - l.width) * fx;
        // The quads follow the glyph shapes while the layout width follows the advances, so the
        // centres agree only roughly.
        EXPECT_NEAR(centre, expected, 6.0f) << static_cast<int>(anchor);
        const float blockTop = r.y + l.height + (r.height - l.height) * fy;
        for (const LaidGlyph& g : l.glyphs) {
            EXPECT_LE(g.quad.y + g.quad.height, blockTop + 1.0f);
            EXPECT_GE(g.quad.y, blockTop - l.height - 1.0f);
        }
    }
}

TEST_F(TextTest, TruncatedTextDropsLinesThatDoNotFit) {
    Text* t = Make("a\nb\nc\nd", {300, 80});
    t->verticalOverflow = VerticalWrapMode::Truncate;
    const float lh = t->layout().lineHeight;
    ASSERT_GT(lh, 0);
    // The cast drops the fraction: a line height of 35 gives 80 / 35 = 2.29, so two whole lines
    // remain.
    EXPECT_EQ(t->layout().lineWidths.size(), static_cast<size_t>(80 / lh));
}

TEST_F(TextTest, SharpAtTheCanvasScale) {
    Text* t = Make("Ж");
    const float atOne = t->preferredWidth();
    // Twice the fixture's 1920 x 1080 in both directions, so the canvas scale becomes 2 once a
    // frame has run.
    Screen::SetSize(3840, 2160);
    Frames(1);
    // The same width in canvas units, with glyphs rasterised twice as large.
    EXPECT_NEAR(t->preferredWidth(), atOne, 1.0f);
    const auto& g = t->layout().glyphs;
    ASSERT_EQ(g.size(), 1u);
    // The uv width is a share of the atlas, so multiplying by the atlas width gives texels, and
    // there should be two for each canvas unit of the quad.
    EXPECT_NEAR(g[0].uv.width * Font::Default()->atlas()->width(), 2 * g[0].quad.width, 1.01f);
}

}  // namespace
}  // namespace kravix
