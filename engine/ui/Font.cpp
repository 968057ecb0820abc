/*
 * Rasterises glyphs with FreeType when they are first asked for, packs them into one atlas texture
 * and remembers where each went. Glyph looks among the kept ones first, then sets the size,
 * renders, places and copies the bitmap, and keeps the result. Place and ResetAtlas share the pen
 * position; a reset forgets the kept glyphs and moves generation_, so coordinates handed out
 * earlier must be fetched again. The face holds one current size, so code that reads scaled values
 * calls SetSize first.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace kravix {
namespace {

constexpr int kFirstAtlas = 1024;
constexpr int kLargestAtlas = 2048;
constexpr int kMaxPixelSize = 512;
constexpr const char* kSystemDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One FreeType library for the process; it outlives every face made after it.
struct Library {
    FT_Library lib = nullptr;
    Library() {
        // FreeType calls return zero on success, so a nonzero result is the failure branch here
        // and below.
        if (FT_Init_FreeType(&lib)) {
            Log::Error("FreeType cannot start");
            lib = nullptr;
        }
    }
    ~Library() {
        if (lib) FT_Done_FreeType(lib);
    }
};

FT_Library Lib() {
    static Library l;
    return l.lib;
}

FT_Face Face(void* f) {
    return static_cast<FT_Face>(f);
}

// Glyph clamps sizes to 1..512 before they get here, so a size fits the low 16 bits and two
// different pairs cannot share a key.
uint64_t Key(char32_t cp, int size) {
    return static_cast<uint64_t>(cp) << 16 | static_cast<uint64_t>(size);
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    FT_Library lib = Lib();
    if (!lib) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.string().c_str(), 0, &face)) {
        Log::Error("font cannot be read: " + file.string());
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->face_ = face;
    font->ResetAtlas(kFirstAtlas);
    return font;
}

// The result is kept even when it is null, so a failed load is not tried again.
const std::shared_ptr<Font>& Font::Default() {
    static const std::shared_ptr<Font> font = [] {
        // A copy in the game's data folder wins over the system's.
        if (auto local = Resources::Locate("fonts/DejaVuSans", {".ttf"})) return Load(*local);
        return Load(kSystemDejaVu);
    }();
    return font;
}

Font::~Font() {
    if (face_) FT_Done_Face(Face(face_));
}

void Font::ResetAtlas(int side) {
    if (!atlas_)
        atlas_ = std::make_shared<Texture>(side, side, Color32(255, 255, 255, 0));
    else
        atlas_->Resize(side, side, Color32(255, 255, 255, 0));
    glyphs_.clear();
    // The tables are marked unknown but keep their memory, so refilling them after a reset
    // allocates nothing. Metrics do not depend on the atlas and stay.
    for (auto& [size, table] : tables_)
        for (Cached& c : table)
            c.known = false;
    penX_ = penY_ = 1;
    rowHeight_ = 0;
    ++generation_;
}

bool Font::SetSize(int pixelSize) {
    // currentSize_ starts at 0 and callers clamp to at least 1, so the first call always reaches
    // FreeType. A failure leaves the old value standing.
    if (pixelSize == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize))) return false;
    currentSize_ = pixelSize;
    return true;
}

// Shelf packing with a texel of space around each glyph against bleeding.
bool Font::Place(int w, int h, int& x, int& y) {
    const int side = atlas_->width();
    if (w + 2 > side || h + 2 > side) return false;
    // A glyph that would cross the right edge opens a new shelf above the tallest glyph of the old
    // one. With side 1024, penX_ 1000 and w 30, 1031 is past the edge, so penX_ returns to 1.
    if (penX_ + w + 1 > side) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > side) return false;
    x = penX_;
    y = penY_;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

const GlyphInfo* Font::Find(char32_t cp, int pixelSize) const {
    if (cp < kTableGlyphs) {
        const auto t = tables_.find(pixelSize);
        if (t == tables_.end()) return nullptr;
        const Cached& c = t->second[cp];
        return c.known ? &c.info : nullptr;
    }
    const auto it = glyphs_.find(Key(cp, pixelSize));
    return it == glyphs_.end() ? nullptr : &it->second;
}

void Font::Keep(char32_t cp, int pixelSize, const GlyphInfo& g) {
    if (cp < kTableGlyphs) {
        std::vector<Cached>& table = tables_[pixelSize];
        if (table.empty()) table.resize(kTableGlyphs);
        table[cp] = {g, true};
        return;
    }
    glyphs_[Key(cp, pixelSize)] = g;
}

GlyphInfo Font::Glyph(char32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (const GlyphInfo* known = Find(cp, pixelSize)) return *known;
    GlyphInfo g;
    if (!SetSize(pixelSize) || FT_Load_Char(Face(face_), cp, FT_LOAD_RENDER)) {
        // A glyph that fails is kept with zero size and advance, so later text does not try it
        // again.
        Keep(cp, pixelSize, g);
        return g;
    }
    const FT_GlyphSlot slot = Face(face_)->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // FreeType gives advances in 1/64 pixel: 832 becomes 13 pixels.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    // A space has an advance but no bitmap, so it takes no room in the atlas.
    if (g.width > 0 && g.height > 0) {
        int x = 0, y = 0;
        if (!Place(g.width, g.height, x, y)) {
            // Full: start over in a larger atlas (or the same one, emptied, at the largest size).
            ResetAtlas(std::min(atlas_->width() * 2, kLargestAtlas));
            if (!Place(g.width, g.height, x, y)) return g;
        }
        // FreeType's rows go top down; the texture's bottom up.
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col) {
                // Rows are pitch bytes apart, which may be more than the width because of padding.
                const uint8_t a = bm.buffer[row * bm.pitch + col];
                atlas_->SetPixel(x + col, y + g.height - 1 - row, Color32(255, 255, 255, a));
            }
        atlas_->Apply();
        const float side = static_cast<float>(atlas_->width());
        g.uv = {x / side, y / side, g.width / side, g.height / side};
    }
    Keep(cp, pixelSize, g);
    return g;
}

void Font::Prepare(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // Fills the metrics entry too, so neither it nor the table is made during play.
    Metrics(pixelSize);
    std::vector<Cached>& table = tables_[pixelSize];
    if (table.empty()) table.resize(kTableGlyphs);
}

FontMetrics Font::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
    FontMetrics m;
    if (SetSize(pixelSize)) {
        const FT_Size_Metrics& sm = Face(face_)->size->metrics;
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
        m.descender = static_cast<float>(sm.descender) / 64.0f;
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    }
    metrics_[pixelSize] = m;
    return m;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    FT_Face f = Face(face_);
    // Kerning is scaled to the face's current size, so the size is set before asking. A font
    // without a kerning table, or a failed call, gives 0.
    if (!FT_HAS_KERNING(f) || !SetSize(std::clamp(pixelSize, 1, kMaxPixelSize))) return 0.0f;
    FT_Vector k{};
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right),
                       FT_KERNING_DEFAULT, &k))
        return 0.0f;
    return static_cast<float>(k.x) / 64.0f;
}

}  // namespace kravix
