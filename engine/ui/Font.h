#pragma once
// A TrueType font through FreeType. Glyphs are rasterised on first use at each pixel size into
// one atlas texture (white, the coverage in alpha), so all text of a font batches together.
// Measuring needs no GL context.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace kravix {

struct GlyphInfo {
    float advance = 0.0f;  // pixels
    int left = 0;          // bitmap offset from the pen, pixels
    int top = 0;           // bitmap top above the baseline, pixels
    int width = 0;
    int height = 0;
    Rect uv;  // in the atlas
};

struct FontMetrics {
    float ascender = 0.0f;   // pixels above the baseline
    float descender = 0.0f;  // pixels below it (negative)
    float lineHeight = 0.0f;
};

class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null and a log line when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    // DejaVu Sans: Latin and Cyrillic.
    static const std::shared_ptr<Font>& Default();

    GlyphInfo Glyph(char32_t codePoint, int pixelSize);
    FontMetrics Metrics(int pixelSize);
    // Makes the tables of `pixelSize` now, so that its first glyphs take no memory later.
    void Prepare(int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize);

    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    // Moves when the atlas is rebuilt and earlier glyph coordinates are no longer valid.
    uint32_t atlasGeneration() const { return generation_; }

  private:
    Font() = default;
    bool SetSize(int pixelSize);
    bool Place(int w, int h, int& x, int& y);
    void ResetAtlas(int side);

    // The glyph of `codePoint` at `pixelSize` when rasterised already, else null.
    const GlyphInfo* Find(char32_t codePoint, int pixelSize) const;
    void Keep(char32_t codePoint, int pixelSize, const GlyphInfo& g);

    void* face_ = nullptr;  // FT_Face
    int currentSize_ = 0;
    // The letters the game writes (Latin and Cyrillic lie below U+0500) are kept in one table
    // per size, made when the size is first used: a name's new letter mid-match takes no
    // memory. Other code points go in the map.
    static constexpr char32_t kTableGlyphs = 0x500;
    struct Cached {
        GlyphInfo info;
        bool known = false;
    };
    std::unordered_map<int, std::vector<Cached>> tables_;
    std::unordered_map<uint64_t, GlyphInfo> glyphs_;
    std::unordered_map<int, FontMetrics> metrics_;
    std::shared_ptr<Texture> atlas_;
    uint32_t generation_ = 0;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
};

}  // namespace kravix
