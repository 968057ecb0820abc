#pragma once
// Lays text out in a rectangle: lines broken at newlines and, when wrapping, at the last space
// that fits (or inside a word longer than the line), aligned by a TextAnchor. Sizes are in UI
// units; glyphs are rasterised at fontSize x pixelsPerUnit pixels so they stay sharp on screen.
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

namespace kravix {

struct TextSettings {
    Font* font = nullptr;
    int fontSize = 14;
    float pixelsPerUnit = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    bool truncateVertically = false;  // drop lines that do not fit the rectangle's height
    float lineSpacing = 1.0f;
};

struct LaidGlyph {
    Rect quad;  // in the rectangle's space
    Rect uv;
    Color32 color;
    bool colored;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    // Per character of the parsed text: the pen's x before it, and its line.
    std::vector<float> caretX;
    std::vector<int> caretLine;
    std::vector<float> lineWidths;
    float lineHeight = 0.0f;
    float width = 0.0f;   // the widest line
    float height = 0.0f;  // all lines
    uint32_t atlasGeneration = 0;
};

// The font's pixel size that `s` lays out at.
int TextPixelSize(const TextSettings& s);

class TextLayouter {
  public:
    // Lays `text` out in `rect`.
    void Layout(std::string_view text, const TextSettings& s, const Rect& rect,
                TextLayoutResult& out);
    // Width of the widest line without wrapping.
    float PreferredWidth(std::string_view text, const TextSettings& s);
    // Height of all lines when wrapped to `width`.
    float PreferredHeight(std::string_view text, const TextSettings& s, float width);
    // Room for texts of up to `chars` characters on a few lines, here and in `out`: such a text
    // is laid out without taking memory, however often it changes.
    void Reserve(size_t chars, TextLayoutResult& out);

  private:
    struct Line {
        size_t first, last;  // characters [first, last)
        float width;
    };
    void BreakLines(const TextSettings& s, float maxWidth);
    float Advance(const TextSettings& s, size_t i, int pixelSize);

    std::vector<StyledChar> chars_;
    std::vector<float> advance_;
    std::vector<Line> lines_;
};

}  // namespace kravix
