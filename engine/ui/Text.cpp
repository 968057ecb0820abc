/*
 * Keeps a label's text and settings and turns them into quads for the canvas mesh. SetText marks
 * the cached layout stale and bumps a version, which AppendState feeds into the change check.
 * Refresh compares everything the layout depends on with the key of the last one and calls the
 * layouter only on a difference. Populate and layout() both go through it, so drawing and caret
 * queries share one result.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace kravix {

Text::Text() : font(Font::Default()) {
    // Room for the short texts a HUD changes all the time (counts, clocks, names, feed lines),
    // so that changing one during play takes no memory.
    Reserve(kKeptChars);
}

void Text::Prepare(float ppu) {
    if (font) font->Prepare(TextPixelSize(Settings(ppu)));
}

void Text::Reserve(size_t chars) {
    text_.reserve(chars);
    layouter_.Reserve(chars, layout_);
}

void Text::SetText(std::string_view value) {
    if (value == text_) return;
    text_.assign(value);
    textChanged_ = true;
    ++textVersion_;
}

void Text::AppendState(UiState& s) const {
    Graphic::AppendState(s);
    s.Word(textVersion_);
    s.Pointer(font.get());
    // Glyph texture coordinates go out of date when the atlas is rebuilt, so its generation counts
    // as state even if the text stays the same.
    s.Word(font ? font->atlasGeneration() : 0u);
    s.Word(static_cast<uint32_t>(fontSize));
    s.Word(static_cast<uint32_t>(alignment));
    s.Flag(supportRichText);
    s.Word(static_cast<uint32_t>(horizontalOverflow));
    s.Word(static_cast<uint32_t>(verticalOverflow));
    s.Float(lineSpacing);
}

TextSettings Text::Settings(float ppu) const {
    TextSettings s;
    s.font = font.get();
    s.fontSize = fontSize;
    // The layouter divides by this value, so a zero or negative scale becomes 1.
    s.pixelsPerUnit = ppu > 0.0f ? ppu : 1.0f;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.richText = supportRichText;
    s.truncateVertically = verticalOverflow == VerticalWrapMode::Truncate;
    s.lineSpacing = lineSpacing;
    return s;
}

float Text::CanvasScale() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

float Text::preferredWidth() {
    return layouter_.PreferredWidth(text_, Settings(CanvasScale()));
}

float Text::preferredHeight() {
    // Wrapping uses the rectangle's current width, so the width has to be settled before the
    // height is asked for.
    return layouter_.PreferredHeight(text_, Settings(CanvasScale()), rectTransform()->rect().width);
}

void Text::Refresh(const Rect& rect, float ppu) {
    const TextSettings s = Settings(ppu);
    const Key k{font.get(),
                fontSize,
                alignment,
                supportRichText,
                s.wrap,
                s.truncateVertically,
                lineSpacing,
                s.pixelsPerUnit,
                rect.width,
                rect.height,
                font ? font->atlasGeneration() : 0};
    if (!textChanged_ && k == key_) return;
    layouter_.Layout(text_, s, rect, layout_);
    key_ = k;
    // Layout may rebuild the atlas while adding glyphs. Keeping the generation from before it
    // would make the next Refresh lay out again for nothing.
    key_.generation = layout_.atlasGeneration;
    textChanged_ = false;
}

const TextLayoutResult& Text::layout() {
    Refresh(rectTransform()->rect(), CanvasScale());
    return layout_;
}

float Text::CaretX(size_t index) {
    const TextLayoutResult& l = layout();
    if (l.caretX.empty()) return rectTransform()->rect().x;
    return l.caretX[std::min(index, l.caretX.size() - 1)];
}

const Texture* Text::mainTexture() const {
    return font ? font->atlas().get() : Texture::White().get();
}

void Text::Populate(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) {
    if (!font || text_.empty()) return;
    Refresh(rect, pixelsPerUnit);
    for (const LaidGlyph& g : layout_.glyphs) {
        Color c = color;
        if (g.colored) {
            const Color tag(g.color);
            // A rich text colour replaces the label's colour, but its alpha is multiplied: a tag
            // at 0.5 in a label at 0.5 draws at 0.25, so fading the label fades tagged text too.
            c = {tag.r, tag.g, tag.b, tag.a * color.a};
        }
        mesh.AddRect(g.quad, g.uv, c);
    }
}

}  // namespace kravix
