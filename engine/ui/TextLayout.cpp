/*
 * Turns a string into positioned glyph quads, caret positions and line widths. The text is parsed
 * into chars_, BreakLines measures each character into advance_ and splits the text into lines_,
 * and Layout then places the lines in the rectangle. The preferred size queries run the same
 * parsing and breaking but stop before placing anything. All three overwrite the same scratch
 * vectors, so one layouter serves one call at a time.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kravix {
namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();

}  // namespace

// Rounds to the nearest whole pixel and never goes below 1: size 14 at 1.5 pixels per unit gives
// 21, and size 0 gives 1.
int TextPixelSize(const TextSettings& s) {
    return std::max(
        1, static_cast<int>(std::lround(static_cast<float>(s.fontSize) * s.pixelsPerUnit)));
}

// Measures at pixel size and converts to UI units at the end. Kerning towards the next character
// is included, so the advance depends on its neighbour, but not across a newline.
float TextLayouter::Advance(const TextSettings& s, size_t i, int px) {
    const char32_t cp = chars_[i].codePoint;
    if (cp == '\n') return 0.0f;
    float a = s.font->Glyph(cp, px).advance;
    if (i + 1 < chars_.size() && chars_[i + 1].codePoint != '\n')
        a += s.font->Kerning(cp, chars_[i + 1].codePoint, px);
    return a / s.pixelsPerUnit;
}

void TextLayouter::BreakLines(const TextSettings& s, float maxWidth) {
    const int px = TextPixelSize(s);
    advance_.resize(chars_.size());
    for (size_t i = 0; i < chars_.size(); ++i)
        advance_[i] = Advance(s, i, px);
    lines_.clear();
    // The largest size_t stands for "no space on this line yet".
    size_t start = 0, lastSpace = std::numeric_limits<size_t>::max();
    float x = 0.0f, widthAtSpace = 0.0f;
    for (size_t i = 0; i < chars_.size(); ++i) {
        const char32_t cp = chars_[i].codePoint;
        if (cp == '\n') {
            lines_.push_back({start, i, x});
            start = i + 1;
            x = 0.0f;
            lastSpace = std::numeric_limits<size_t>::max();
            continue;
        }
        const float adv = advance_[i];
        // Spaces never cause a break, so they may hang past the edge, and i > start keeps at least
        // one character on a line however narrow it is. The small tolerance absorbs rounding. With
        // width 5 and characters 1 wide, "aaa bbb" overflows at the second b: the line becomes [0,
        // 3) with width 3, and the next starts at 4 with x = 1.
        if (x + adv > maxWidth + 1e-3f && i > start && cp != ' ') {
            if (lastSpace != std::numeric_limits<size_t>::max() && lastSpace >= start) {
                // Break at the last space: the word in progress moves down.
                lines_.push_back({start, lastSpace, widthAtSpace});
                start = lastSpace + 1;
                x = 0.0f;
                for (size_t k = start; k < i; ++k)
                    x += advance_[k];
            } else {
                // A word longer than the line breaks where it overflows.
                lines_.push_back({start, i, x});
                start = i;
                x = 0.0f;
            }
            lastSpace = std::numeric_limits<size_t>::max();
        }
        if (cp == ' ') {
            lastSpace = i;
            widthAtSpace = x;
        }
        x += adv;
    }
    // The last line is added even when empty, so empty text has one line and a trailing newline
    // opens another.
    lines_.push_back({start, chars_.size(), x});
}

void TextLayouter::Layout(std::string_view text, const TextSettings& s, const Rect& rect,
                          TextLayoutResult& out) {
    out.glyphs.clear();
    out.caretX.clear();
    out.caretLine.clear();
    out.lineWidths.clear();
    out.width = out.height = out.lineHeight = 0.0f;
    // The output is already cleared here, so without a font the result is empty rather than left
    // over from an earlier call.
    if (!s.font) return;
    ParseRichText(text, s.richText, chars_);
    const int px = TextPixelSize(s);
    // Rasterising can rebuild the atlas part way; then the layout is done once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.glyphs.clear();
        out.caretX.clear();
        out.caretLine.clear();
        out.lineWidths.clear();
        // Read before BreakLines, because measuring also asks the font for glyphs and can change
        // the atlas.
        const uint32_t generation = s.font->atlasGeneration();
        const FontMetrics m = s.font->Metrics(px);
        const float ppu = s.pixelsPerUnit;
        const float ascender = m.ascender / ppu, descender = m.descender / ppu;
        const float lineHeight = m.lineHeight / ppu * s.lineSpacing;
        BreakLines(s, s.wrap ? rect.width : kNoLimit);
        size_t lineCount = lines_.size();
        // Counts whole lines only: height 100 with lines of 30 keeps 3. The tolerance saves a line
        // that fits exactly but divides to just under a whole number.
        if (s.truncateVertically && lineHeight > 0.0f)
            lineCount = std::min(lineCount,
                                 static_cast<size_t>(std::floor(rect.height / lineHeight + 1e-3f)));
        const float total = static_cast<float>(lineCount) * lineHeight;
        // The top edge of the first line. For a rectangle from -50 to 50 and 40 units of text this
        // gives 50 for upper, 20 for middle and -10 for lower alignment.
        const float blockTop =
            rect.y + total + (rect.height - total) * VerticalFraction(s.alignment);
        // Splits the spare line height evenly above and below the glyphs. With line height 20,
        // ascender 15 and descender -4 the pad is 0.5, putting the baseline 15.5 below the line's
        // top.
        const float pad = (lineHeight - (ascender - descender)) * 0.5f;
        out.caretX.assign(chars_.size() + 1, 0.0f);
        out.caretLine.assign(chars_.size() + 1, 0);
        for (size_t li = 0; li < lineCount; ++li) {
            const Line& line = lines_[li];
            const float baseline = blockTop - static_cast<float>(li) * lineHeight - pad - ascender;
            float pen = rect.x + (rect.width - line.width) * HorizontalFraction(s.alignment);
            for (size_t i = line.first; i < line.last; ++i) {
                out.caretX[i] = pen;
                out.caretLine[i] = static_cast<int>(li);
                const GlyphInfo g = s.font->Glyph(chars_[i].codePoint, px);
                // A glyph without pixels adds no quad but still moves the pen.
                if (g.width > 0 && g.height > 0) {
                    const float left = pen + static_cast<float>(g.left) / ppu;
                    const float top = baseline + static_cast<float>(g.top) / ppu;
                    const float w = static_cast<float>(g.width) / ppu;
                    const float h = static_cast<float>(g.height) / ppu;
                    out.glyphs.push_back(
                        {{left, top - h, w, h}, g.uv, chars_[i].color, chars_[i].colored});
                }
                pen += advance_[i];
            }
            // The end of the line (and the newline or space it broke at) carets after its text.
            const size_t end = std::min(line.last, chars_.size());
            // When a long word was split, this index is also the next line's first character, and
            // that line overwrites the entry if it is laid out.
            out.caretX[end] = pen;
            out.caretLine[end] = static_cast<int>(li);
            out.lineWidths.push_back(line.width);
            out.width = std::max(out.width, line.width);
        }
        out.lineHeight = lineHeight;
        out.height = total;
        out.atlasGeneration = s.font->atlasGeneration();
        if (out.atlasGeneration == generation) return;
    }
}

void TextLayouter::Reserve(size_t chars, TextLayoutResult& out) {
    constexpr size_t kLines = 4;
    chars_.reserve(chars);
    advance_.reserve(chars);
    lines_.reserve(kLines);
    out.glyphs.reserve(chars);
    out.caretX.reserve(chars + 1);
    out.caretLine.reserve(chars + 1);
    out.lineWidths.reserve(kLines);
}

float TextLayouter::PreferredWidth(std::string_view text, const TextSettings& s) {
    if (!s.font) return 0.0f;
    ParseRichText(text, s.richText, chars_);
    BreakLines(s, kNoLimit);
    float w = 0.0f;
    for (const Line& l : lines_)
        w = std::max(w, l.width);
    return w;
}

float TextLayouter::PreferredHeight(std::string_view text, const TextSettings& s, float width) {
    if (!s.font) return 0.0f;
    ParseRichText(text, s.richText, chars_);
    BreakLines(s, s.wrap ? width : kNoLimit);
    const float lineHeight =
        s.font->Metrics(TextPixelSize(s)).lineHeight / s.pixelsPerUnit * s.lineSpacing;
    // Counts every line, including those that vertical truncation would drop.
    return static_cast<float>(lines_.size()) * lineHeight;
}

}  // namespace kravix
