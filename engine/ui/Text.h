#pragma once
// A label. The layout is cached and redone only when the text, its settings, the rectangle's
// size or the canvas scale change.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextLayout.h"

namespace kravix {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
  public:
    Text();

    const std::string& text() const { return text_; }
    // Room for texts of up to `chars` bytes, so that setting one during play takes no memory.
    void Reserve(size_t chars);
    void SetText(std::string_view value);

    std::shared_ptr<Font> font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1.0f;

    // Width of the widest line, unwrapped; what a layout or a size fitter gives the text.
    float preferredWidth() override;
    // Height of all lines wrapped to the current width.
    float preferredHeight() override;
    float minWidth() override { return 0.0f; }
    float minHeight() override { return 0.0f; }

    // The layout as last drawn (or laid out now when it is stale).
    const TextLayoutResult& layout();
    // The caret's x in the rectangle's space before character `index` (after the last at the
    // end), for text fields.
    float CaretX(size_t index);

    const Texture* mainTexture() const override;
    void AppendState(UiState& s) const override;
    void Populate(UiMesh& mesh, const Rect& rect, float pixelsPerUnit) override;
    void Prepare(float pixelsPerUnit) override;

  private:
    TextSettings Settings(float pixelsPerUnit) const;
    float CanvasScale() const;
    void Refresh(const Rect& rect, float pixelsPerUnit);

    std::string text_;
    static constexpr size_t kKeptChars = 64;
    TextLayoutResult layout_;
    TextLayouter layouter_;
    // What the cached layout was made for.
    struct Key {
        const Font* font = nullptr;
        int fontSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool rich = false, wrap = false, truncate = false;
        float lineSpacing = 0, ppu = 0, width = -1, height = -1;
        uint32_t generation = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    bool textChanged_ = true;
    // Counts the changes of the text, for the canvas's change check.
    uint32_t textVersion_ = 0;
};

}  // namespace kravix
