/*
 * Loads the library of surface materials and checks its lookups, then inspects the pixels of the
 * textures, and last feeds it a damaged file. Lookups go two ways, by surface tag and by material
 * name. The texture tests measure instead of comparing with stored pictures: edges must join about
 * as smoothly as neighbouring columns and rows do, and the colour must vary. The damaged-file test
 * points the shared data root at a temporary folder for a while.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/render/SurfaceMaterials.h"

namespace kravix {
namespace {

class SurfaceMaterialsTest : public ::testing::Test {
  protected:
    // Resources is shared by the whole process, so each test unloads what it brought in.
    void TearDown() override { Resources::UnloadAll(); }
};

TEST_F(SurfaceMaterialsTest, TheShootingTagsEachHaveAMaterialOfTheirOwnTag) {
    const auto lib = SurfaceMaterials::Load();
    ASSERT_GE(lib->all().size(), 9u);
    for (const char* tag : {"stone", "wood", "metal"}) {
        const SurfaceMaterial* m = lib->ForSurface(tag);
        ASSERT_NE(m, nullptr) << tag;
        EXPECT_EQ(m->surface, tag);
        // The texture tests below dereference this pointer for every material.
        ASSERT_NE(m->material->surface, nullptr);
    }
    for (const char* name : {"concrete", "plaster", "brick", "wood", "metal", "panel", "sand",
                             "grass", "fabric", "snow"})
        EXPECT_NE(lib->Find(name), nullptr) << name;
    EXPECT_EQ(lib->Find("marble"), nullptr);
}

// Mean absolute difference of two columns (or rows) of an image, over all channels.
double Seam(const Texture& t, bool columns, int a, int b) {
    double sum = 0;
    // A column has as many pixels as the image is high, a row as many as it is wide.
    const int n = columns ? t.height() : t.width();
    for (int i = 0; i < n; ++i) {
        const Color32 p = columns ? t.GetPixel(a, i) : t.GetPixel(i, a);
        const Color32 q = columns ? t.GetPixel(b, i) : t.GetPixel(i, b);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    // Divides by the number of pixels only, so the red, green and blue differences stay added up
    // and the result runs from 0 to 765. Alpha is left out.
    return sum / n;
}

TEST_F(SurfaceMaterialsTest, EveryTextureWrapsWithoutASeamAndIsNotFlat) {
    for (const SurfaceMaterial& m : SurfaceMaterials::Load()->all()) {
        const SurfaceLook& look = *m.material->surface;
        for (const Texture* t : {look.albedo().get(), look.normal().get()}) {
            ASSERT_EQ(t->width(), look.size());
            // Serves as the last column and the last row alike, so the texture is taken to be
            // square.
            const int last = t->width() - 1;
            // Across the wrap the step is like the steps between neighbours elsewhere.
            double cols = 0, rows = 0;
            // Eight places spread over the image, keeping the largest step found. For a width of
            // 256 they start at columns 28, 56 and so on up to 226, so `at + 1` stays inside.
            for (int i = 1; i < 9; ++i) {
                const int at = last * i / 9;
                cols = std::max(cols, Seam(*t, true, at, at + 1));
                rows = std::max(rows, Seam(*t, false, at, at + 1));
            }
            // The wrap may be half as rough again as the roughest sampled step. The extra 3 leaves
            // room for small differences where the texture is almost even: with a largest step of
            // 10 the limit is 18.
            EXPECT_LE(Seam(*t, true, last, 0), cols * 1.5 + 3.0) << m.name;
            EXPECT_LE(Seam(*t, false, last, 0), rows * 1.5 + 3.0) << m.name;
        }
        // Some texels stand out from the mean: the surface has a pattern.
        const Texture& a = *look.albedo();
        double mean = 0, var = 0;
        const int n = a.width() * a.height();
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                mean += a.GetPixel(x, y).g;
        mean /= n;
        // A second pass, because the variance needs the finished mean. Only green is measured, and
        // the deviation must be above 2 of 255 levels.
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                var += std::pow(a.GetPixel(x, y).g - mean, 2);
        EXPECT_GT(std::sqrt(var / n), 2.0) << m.name << " is one flat colour";
        EXPECT_TRUE(a.mipmaps);
        EXPECT_EQ(a.wrapMode, WrapMode::Repeat);
    }
}

TEST_F(SurfaceMaterialsTest, BrickShowsMortarBetweenBricks) {
    const SurfaceLook& brick = *SurfaceMaterials::Load()->Find("brick")->material->surface;
    const Texture& n = *brick.normal();
    // Mortar lines tilt the normal; the middle of a brick faces straight out.
    int tilted = 0;
    // Walks down one column, which crosses the horizontal mortar lines. Green 128 means no tilt
    // along that direction, and a difference above 30 counts as mortar.
    for (int y = 0; y < n.height(); ++y)
        tilted += std::abs(n.GetPixel(n.width() / 3, y).g - 128) > 30;
    // The limits say that mortar exists but covers less than half of the column: for a height of
    // 256, more than 12 and fewer than 128 pixels.
    EXPECT_GT(tilted, n.height() / 20);
    EXPECT_LT(tilted, n.height() / 2);
}

TEST_F(SurfaceMaterialsTest, DamagedEntriesAreSkippedAndTheRestLoad) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kravix-materials-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "render");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    std::ofstream(dir / "render" / "bad.json")
        << R"({"materials": [{"name": "a", "recipe": "lava"}, {"recipe": "brick"},
               {"name": "b", "recipe": "brick", "base": [1, "x", 0], "tile": 1e9},
               {"name": "c", "recipe": "wood", "surface": "wood"}],
             "surfaces": {"wood": "c", "metal": "missing"}})";
    const auto old = Resources::DataRoot();
    Resources::SetDataRoot(dir);
    const auto lib = SurfaceMaterials::Load("render/bad");
    // Put back before the first fatal check, which would leave the test early and keep the wrong
    // root for later ones.
    Resources::SetDataRoot(old);
    // Entry "a" falls out for its unknown recipe and the second for its missing name. Entry "b"
    // stays in spite of its bad colour component and huge tile.
    ASSERT_EQ(lib->all().size(), 2u);
    EXPECT_EQ(lib->all()[0].name, "b");
    EXPECT_LE(lib->all()[0].material->surface->desc().tile, 8.0f) << "the tile is clamped";
    EXPECT_EQ(lib->ForSurface("wood")->name, "c");
    // The tag is listed in the file but names a material that does not exist, so it must resolve
    // to null.
    EXPECT_EQ(lib->ForSurface("metal"), nullptr);
    // A file that cannot be found gives an empty library, not a null one.
    const auto none = SurfaceMaterials::Load("render/absent");
    EXPECT_TRUE(none->all().empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kravix
