/*
 * Checks the triangles an Image makes for partial fills, the colour its vertices get, and the
 * loading of PNG sprites. The fill tests call Populate directly on a fresh UiMesh with an identity
 * matrix, so the results are in the image's own space and need no frame. Area and bounds then
 * stand for the shape. Radial fills are also held against a separate point-in-sector test, while
 * the colour test goes through UiSystem and reads the canvas batcher.
 */
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Screenshot.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

// Geometry of an image in its own space.
struct Geometry {
    UiMesh mesh;
    // Adds half the absolute cross product of each triangle's edges, so winding does not matter.
    // Overlapping triangles count twice, which makes an overlap show up as too much area. An empty
    // mesh gives 0.
    float Area() const {
        float a = 0;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const BatchVertex& p = mesh.vertices[mesh.indices[i]];
            const BatchVertex& q = mesh.vertices[mesh.indices[i + 1]];
            const BatchVertex& r = mesh.vertices[mesh.indices[i + 2]];
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
    // Needs at least one vertex: with none, the start values remain and the width comes out as
    // -2e9.
    Rect Bounds() const {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const BatchVertex& v : mesh.vertices) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

class ImageTest : public UiTest {
  protected:
    // Passes the fixed rect to Populate instead of the image's laid-out one, so the numbers depend
    // only on the fill settings.
    Geometry Fill(FillMethod method, int origin, float amount, bool clockwise = true) {
        img->type = ImageType::Filled;
        img->fillMethod = method;
        img->fillOrigin = origin;
        img->fillAmount = amount;
        img->fillClockwise = clockwise;
        Geometry g;
        g.mesh.Begin(Matrix4x4::identity(), Color::white(), nullptr);
        img->Populate(g.mesh, rect, 1.0f);
        return g;
    }
    void SetUp() override {
        // The base goes first, because it provides the root that the image is created under.
        UiTest::SetUp();
        img = UiFactory::CreateImage("Bar", root, {0, 0}, {200, 100});
    }
    Image* img = nullptr;
    const Rect rect{-100, -50, 200, 100};
};

TEST_F(ImageTest, HorizontalAndVerticalFillsCoverTheirShare) {
    Geometry g = Fill(FillMethod::Horizontal, 0, 0.25f);
    // A quarter of the width is 50, counted from the left edge at -100.
    EXPECT_EQ(g.Bounds(), Rect(-100, -50, 50, 100));
    EXPECT_NEAR(g.mesh.vertices[2].u, 0.25f, 1e-5f) << "the texture is cut, not squeezed";
    // Origin 1 fills from the far side: the right edge here, so x starts at 100 - 50 = 50, and the
    // top edge for the vertical fill below.
    g = Fill(FillMethod::Horizontal, 1, 0.25f);
    EXPECT_EQ(g.Bounds(), Rect(50, -50, 50, 100));
    g = Fill(FillMethod::Vertical, 1, 0.5f);
    EXPECT_EQ(g.Bounds(), Rect(-100, 0, 200, 50));
    EXPECT_TRUE(Fill(FillMethod::Vertical, 0, 0.0f).mesh.indices.empty());
    EXPECT_NEAR(Fill(FillMethod::Horizontal, 0, 7.0f).Area(), 20000, 1e-2f) << "clamped to 1";
}

// The origin indexes the side names and the start angles alike, so it must be 0 to 3: bottom,
// right, top, left.
struct RadialCase {
    int origin;
    bool clockwise;
    float amount;
};

// Makes names such as "topClockwise75". GoogleTest needs them unique within the suite and without
// spaces or punctuation.
std::string Name(const RadialCase& c) {
    static constexpr const char* kSides[4] = {"bottom", "right", "top", "left"};
    return std::string(kSides[c.origin]) + (c.clockwise ? "Clockwise" : "Counter") +
           std::to_string(static_cast<int>(c.amount * 100));
}

// GoogleTest finds this by argument type, so failures show the case's name instead of its raw
// bytes.
void PrintTo(const RadialCase& c, std::ostream* os) {
    *os << Name(c);
}

class RadialFillTest : public ImageTest, public ::testing::WithParamInterface<RadialCase> {};

// Whether a point of the rectangle lies in the sector swept from the origin's direction.
bool InSector(float x, float y, const RadialCase& c) {
    // Degrees counter-clockwise from the positive x axis, the same convention as atan2.
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    float a = std::atan2(y, x) * Mathf::Rad2Deg - kStart[c.origin];
    if (c.clockwise) a = -a;
    // fmod keeps the sign, so negative angles get a full turn added to land in 0 to 360. From the
    // bottom and clockwise, a point straight left gives 180 + 90 = 270, then -270, then 90: a
    // quarter turn.
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    return a < 360.0f * c.amount;
}

TEST_P(RadialFillTest, CoversExactlyTheSweptPartOfTheRectangle) {
    const RadialCase& c = GetParam();
    const Geometry g = Fill(FillMethod::Radial360, c.origin, c.amount, c.clockwise);
    // The swept area, counted on a fine grid over the 200 x 100 rectangle.
    int inside = 0;
    constexpr int kStep = 2;
    // Samples the centre of each 2 x 2 cell, so every hit stands for 4 units of area. The
    // tolerance of 200, one percent of the rectangle, covers cells cut by the sector's edge.
    for (int y = -50; y < 50; y += kStep)
        for (int x = -100; x < 100; x += kStep)
            inside += InSector(x + kStep * 0.5f, y + kStep * 0.5f, c);
    const float expected = static_cast<float>(inside * kStep * kStep);
    EXPECT_NEAR(g.Area(), expected, 20000 * 0.01f);
    // And every triangle is inside the sector.
    for (size_t i = 0; i + 2 < g.mesh.indices.size(); i += 3) {
        const BatchVertex& p = g.mesh.vertices[g.mesh.indices[i]];
        const BatchVertex& q = g.mesh.vertices[g.mesh.indices[i + 1]];
        const BatchVertex& r = g.mesh.vertices[g.mesh.indices[i + 2]];
        // Tests the centroid because corners lie on the sector's edge, where rounding could put
        // them on either side.
        EXPECT_TRUE(InSector((p.x + q.x + r.x) / 3, (p.y + q.y + r.y) / 3, c));
    }
}

// The cases cover all four origins and both directions, up to an almost full turn.
INSTANTIATE_TEST_SUITE_P(Radial, RadialFillTest,
                         ::testing::Values(RadialCase{0, true, 0.1f}, RadialCase{0, true, 0.5f},
                                           RadialCase{1, false, 0.3f}, RadialCase{2, true, 0.75f},
                                           RadialCase{3, false, 0.9f}, RadialCase{0, false, 0.99f}),
                         [](const auto& info) { return Name(info.param); });

TEST_F(ImageTest, RadialFillSweepsFromItsOriginInItsDirection) {
    img->rectTransform()->sizeDelta = {100, 100};
    const Rect square{-50, -50, 100, 100};
    const auto fill = [&](int origin, float amount, bool clockwise) {
        img->type = ImageType::Filled;
        img->fillMethod = FillMethod::Radial360;
        img->fillOrigin = origin;
        img->fillAmount = amount;
        img->fillClockwise = clockwise;
        Geometry g;
        g.mesh.Begin(Matrix4x4::identity(), Color::white(), nullptr);
        img->Populate(g.mesh, square, 1.0f);
        return g;
    };
    // Eighths of a turn end on corners or edge midpoints of a square: exact shares.
    for (float a : {0.125f, 0.25f, 0.375f, 0.5f, 0.875f})
        EXPECT_NEAR(fill(0, a, true).Area(), 10000 * a, 1e-1f) << a;
    const auto expectBounds = [](const Rect& got, const Rect& want) {
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
        EXPECT_NEAR(got.width, want.width, 1e-3f);
        EXPECT_NEAR(got.height, want.height, 1e-3f);
    };
    // A quarter from the bottom, clockwise on screen, is the bottom-left quarter.
    expectBounds(fill(0, 0.25f, true).Bounds(), {-50, -50, 50, 50});
    // The same quarter swept the other way lands right of the middle; from the top, clockwise also
    // goes right.
    expectBounds(fill(0, 0.25f, false).Bounds(), {0, -50, 50, 50});
    expectBounds(fill(2, 0.25f, true).Bounds(), {0, 0, 50, 50});
    EXPECT_NEAR(fill(0, 1.0f, true).Area(), 10000, 1e-3f);
}

TEST_F(ImageTest, ColourAndGroupAlphaReachTheVertices) {
    img->color = {1, 0, 0, 0.5f};
    auto* group = img->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    // Prepare(true) lays out and batches in full, so no frame has to run first.
    UiSystem::Install().Prepare(true);
    const CanvasBatcher* b = UiSystem::Install().batcherFor(canvas);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->vertices().size(), 4u);
    const uint32_t c = b->vertices()[0].color;
    EXPECT_EQ(c & 0xFF, 255u);
    // Red sits in the lowest byte and alpha in the highest. 0.5 times 0.5 is 0.25, and 0.25 * 255
    // = 63.75 rounds to 64.
    EXPECT_EQ(c >> 24, 64u) << "0.5 times 0.5";
    group->alpha = 0.0f;
    UiSystem::Install().Prepare(true);
    EXPECT_TRUE(b->vertices().empty()) << "nothing is drawn at zero group alpha";
}

TEST_F(ImageTest, PngSpritesLoadFromTheDataFolder) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kravix-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "UI");
    // A 2 x 1 PNG: red, then green.
    PixelImage pixels{2, 1, {255, 0, 0, 255, 0, 255, 0, 255}};
    ASSERT_TRUE(WritePng(dir / "UI" / "1.png", pixels));
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // load.
    std::ofstream(dir / "UI" / "broken.png", std::ios::binary) << "not a png";
    const auto oldRoot = Resources::DataRoot();
    Resources::SetDataRoot(dir);
    // The path is relative to the data root and leaves out the ".png".
    const auto sprite = Sprite::Load("UI/1");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->nativeSize(), Vector2(2, 1));
    EXPECT_EQ(sprite->texture->GetPixel(0, 0), Color32(255, 0, 0, 255));
    EXPECT_EQ(sprite->texture->GetPixel(1, 0), Color32(0, 255, 0, 255));
    {
        Log::Capture log;
        EXPECT_EQ(Sprite::Load("UI/broken"), nullptr);
        EXPECT_EQ(Sprite::Load("UI/missing"), nullptr);
        EXPECT_FALSE(log.lines().empty());
    }
    // The data root is shared by the whole process, so it goes back before the folder is deleted.
    Resources::SetDataRoot(oldRoot);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kravix
