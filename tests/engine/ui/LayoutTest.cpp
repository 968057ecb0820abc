/*
 * Checks the rectangles that come out of anchors, pivots, canvas scaling and the layout
 * components. Screen positions count from the bottom left, and the middle of the fixture's root is
 * at (960, 540). Each test builds a small tree, changes it and compares the result with numbers
 * worked out by hand. Tests with layout groups or fitters need a frame or a forced rebuild before
 * they measure. Several others read straight after a setter, so those values must be right without
 * a frame.
 */
#include "engine/ui/Layout.h"

#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

struct RectCase {
    const char* name;
    // The position is measured from the anchors to the pivot. The size is added to the span
    // between the anchors, so it is the full size only where the anchors meet, and may be negative
    // where they stretch.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // on screen, inside a 1000 x 500 parent centred on a 1920 x 1080 screen
};

void PrintTo(const RectCase& c, std::ostream* os) {
    *os << c.name;
}

class AnchorTest : public UiTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(AnchorTest, AnchorsAndPivotGiveTheRectangle) {
    const RectCase& c = GetParam();
    // On screen this parent runs from (460, 290) to (1460, 790), the base for all expected values.
    RectTransform* parent = UiFactory::CreateRect("Parent", root, {}, {1000, 500});
    RectTransform* child = RectTransform::Of(GameObject::Create("Child", parent->transform()));
    child->anchorMin = c.anchorMin;
    child->anchorMax = c.anchorMax;
    child->pivot = c.pivot;
    child->sizeDelta = c.size;
    // Set after the anchors, pivot and size, so the position is taken against their final values.
    child->SetAnchoredPosition(c.position);
    const Rect r = child->worldRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    // The Transform sits at the pivot.
    const Vector3 p = child->transform()->position();
    // The pivot is a fraction of the rectangle, counted from its lower left corner.
    EXPECT_NEAR(p.x, r.x + r.width * c.pivot.x, 1e-3f);
    EXPECT_NEAR(p.y, r.y + r.height * c.pivot.y, 1e-3f);
}

// Two worked cases. "stretch" spans the parent's 1000 x 500 and adds (-20, -40), giving 980 x 460
// and a 10 and 20 unit margin on each side. "topBar" hangs from the top edge at 790: 30 down and
// 60 high puts its lower edge at 700. In "pivotOffCentre" the corner is 960 - 0.25 * 200 = 910 and
// 540 - 0.75 * 100 = 465.
INSTANTIATE_TEST_SUITE_P(
    Rects, AnchorTest,
    ::testing::Values(
        RectCase{"centre",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0, 0},
                 {100, 50},
                 {910, 515, 100, 50}},
        RectCase{"bottomLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {470, 310, 100, 50}},
        RectCase{"topRight", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1350, 720, 100, 50}},
        RectCase{"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {470, 310, 980, 460}},
        RectCase{"topBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 60}, {460, 700, 1000, 60}},
        RectCase{"pivotOffCentre",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.25f, 0.75f},
                 {0, 0},
                 {200, 100},
                 {910, 465, 200, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ScaleAndRotationComeFromTheTransform) {
    RectTransform* rt = UiFactory::CreateRect("R", root, {0, 0}, {100, 50});
    rt->transform()->SetLocalScale({2, 2, 1});
    Rect r = rt->worldRect();
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 100, 1e-3f);
    // Undone first, so the turn below is measured alone.
    rt->transform()->SetLocalScale(Vector3::one());
    rt->transform()->SetLocalEulerAngles({0, 0, 90});
    r = rt->worldRect();
    EXPECT_NEAR(r.width, 50, 1e-3f);
    EXPECT_NEAR(r.height, 100, 1e-3f);
    // A quarter turn stands the 100 x 50 box upright: it now reaches 50 up but only 25 to the
    // side, so 45 is inside one way and outside the other.
    EXPECT_TRUE(rt->ContainsScreenPoint(At(0, 45)));
    EXPECT_FALSE(rt->ContainsScreenPoint(At(45, 0)));
}

TEST_F(UiTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    // Match 0 follows the width, 1 the height, and 0.5 takes the geometric mean. At 3840 x 1080
    // the ratios to 1920 x 1080 are 2 and 1, so 0.5 gives the square root of 2.
    const std::tuple<int, int, float, float> cases[] = {{1920, 1080, 0.5f, 1.0f},
                                                        {1280, 720, 0.5f, 2.0f / 3.0f},
                                                        {3840, 1080, 0.5f, 1.41421356f},
                                                        {3840, 1080, 0.0f, 2.0f},
                                                        {3840, 1080, 1.0f, 1.0f}};
    for (const auto& [w, h, match, scale] : cases) {
        Screen::SetSize(w, h);
        canvas->matchWidthOrHeight = match;
        EXPECT_NEAR(canvas->scaleFactor(), scale, 1e-4f) << w << "x" << h << " match " << match;
    }
    Screen::SetSize(1280, 720);
    canvas->matchWidthOrHeight = 0.5f;
    RectTransform* corner = UiFactory::CreateRect("Corner", root, {0, 0}, {300, 150});
    // With anchors and pivot all at (1, 1), the box's upper right corner must meet the screen's at
    // any scale.
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    Frames(1);
    const Rect r = corner->worldRect();
    EXPECT_NEAR(r.x + r.width, 1280, 1e-2f);
    EXPECT_NEAR(r.y + r.height, 720, 1e-2f);
    // The scale is 2/3, so 300 canvas units cover 200 pixels, while the canvas itself still
    // measures 1920 units across.
    EXPECT_NEAR(r.width, 200, 1e-2f);
    EXPECT_NEAR(canvas->rectTransform()->rect().width, 1920, 1e-2f);
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* rt = UiFactory::CreateRect("R", root, {0, 0}, {100, 100});
    // Anchored to the root's lower left corner, so at scale 1 the anchored position equals the
    // screen position.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->SetAnchoredPosition({50, 60});
    EXPECT_NEAR(rt->transform()->position().x, 50, 1e-3f);
    // Goes in through the Transform, so the anchored position has to be worked back from it.
    rt->transform()->SetPosition({300, 400, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(300, 400));
    Frames(1);
    EXPECT_NEAR(rt->transform()->position().y, 400, 1e-3f) << "a frame keeps what was set";
}

TEST_F(UiTest, ChildrenFollowAParentThatChangesSize) {
    RectTransform* parent = UiFactory::CreateRect("P", root, {0, 0}, {400, 400});
    RectTransform* child = UiFactory::CreateRect("C", parent->transform(), {0, 0}, {10, 10});
    child->anchorMin = child->anchorMax = {1, 1};
    // Zero offset from the new anchors keeps the child on the parent's upper right corner.
    child->SetAnchoredPosition({0, 0});
    // Half the new width is 400, so the corner moves to 960 + 400. No frame runs in between.
    parent->sizeDelta = {800, 400};
    EXPECT_NEAR(child->worldRect().center().x, 960 + 400, 1e-3f);
}

TEST_F(UiTest, SetNativeSizeTakesTheSpritesSize) {
    auto sprite = Sprite::Solid(Color32(255, 0, 0, 255), 64, 32);
    Image* img = UiFactory::CreateImage("I", root, {0, 0}, {10, 10}, sprite);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(64, 32));
    // At 50 pixels to the unit, the 64 x 32 sprite comes out twice as large as before.
    sprite->pixelsPerUnit = 50;
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(128, 64));
    // Stretched anchors join, so the size is the native size whatever the parent.
    img->rectTransform()->anchorMin = {0, 0};
    img->rectTransform()->anchorMax = {1, 1};
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), Vector2(128, 64));
}

// Adds a new LayoutElement at each call, so use it once per object.
LayoutElement* Sized(RectTransform* rt, float w, float h) {
    auto* e = rt->gameObject()->AddComponent<LayoutElement>();
    e->preferredWidthValue = w;
    e->preferredHeightValue = h;
    return e;
}

TEST_F(UiTest, HorizontalLayoutPlacesChildrenInARow) {
    RectTransform* row = UiFactory::CreateRect("Row", root, {0, 0}, {1000, 100});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding.left = 5;
    // With forced expansion off, the items keep exactly their preferred sizes.
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    RectTransform* items[3];
    const float widths[3] = {100, 200, 100};
    for (int i = 0; i < 3; ++i) {
        // The starting size of 1 x 1 matches no expected value, so a correct result can only come
        // from the group.
        items[i] = UiFactory::CreateRect("Item", row->transform(), {}, {1, 1});
        Sized(items[i], widths[i], 40);
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    const float left = 960 - 500;
    // Each item starts after the padding, the widths before it and a gap of 10 for each: 5, then 5
    // + 100 + 10 = 115, then 115 + 200 + 10 = 325.
    EXPECT_NEAR(items[0]->worldRect().x, left + 5, 1e-3f);
    EXPECT_NEAR(items[1]->worldRect().x, left + 115, 1e-3f);
    EXPECT_NEAR(items[2]->worldRect().x, left + 325, 1e-3f);
    EXPECT_NEAR(items[1]->worldRect().width, 200, 1e-3f);
    EXPECT_NEAR(items[0]->worldRect().height, 40, 1e-3f);
    // Top-aligned by default.
    EXPECT_NEAR(items[0]->worldRect().y + 40, 540 + 50, 1e-3f);

    // Flexible children share what is left.
    h->childForceExpandWidth = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // 1000 less 5 of padding, two gaps and 400 of preferred width leaves 575, or about 191.67 for
    // each item. The middle one grows to about 391.67.
    const float extra = (1000 - 5 - 20 - 400) / 3.0f;
    EXPECT_NEAR(items[1]->worldRect().width, 200 + extra, 1e-2f);
}

TEST_F(UiTest, VerticalLayoutWithAFitterGrowsToItsContent) {
    RectTransform* column = UiFactory::CreateRect("Column", root, {0, 0}, {300, 10});
    column->pivot = {0.5f, 1.0f};
    auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 4;
    // The first two values are the sides, the last two the top and bottom.
    v->padding = {2, 2, 6, 6};
    auto* fit = column->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i)
        Sized(UiFactory::CreateRect("Row", column->transform(), {}, {}), 50, 30);
    // Inactive children take no room.
    GameObject::Create("Hidden", column->transform())->SetActive(false);
    Frames(1);
    // Four rows need three gaps: 6 + 120 + 12 + 6 = 144. The hidden child adds neither a height
    // nor a gap.
    EXPECT_NEAR(column->rect().height, 6 + 4 * 30 + 3 * 4 + 6, 1e-3f);
    const RectTransform* last =
        column->transform()->GetChild(3)->gameObject()->GetComponent<RectTransform>();
    // 300 less 2 on each side, although the row's preferred width is just 50.
    EXPECT_NEAR(const_cast<RectTransform*>(last)->worldRect().width, 296, 1e-3f)
        << "stretched across";
}

TEST_F(UiTest, GridLayoutFillsRowsOfCells) {
    RectTransform* grid = UiFactory::CreateRect("Grid", root, {0, 0}, {400, 10});
    grid->pivot = {0, 1};
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    grid->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(UiFactory::CreateRect("Cell", grid->transform(), {}, {}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Seven cells in three columns take three rows, the last with one cell: 150 plus two gaps of 5
    // is 160.
    EXPECT_NEAR(grid->rect().height, 3 * 50 + 2 * 5, 1e-3f);
    const Rect g0 = grid->worldRect();
    const Rect c4 = cells[4]->worldRect();  // row 1, column 1
    EXPECT_NEAR(c4.x - g0.x, 110, 1e-3f);
    // Rows run downwards, so the distance is taken between top edges: one cell and one gap, 50 +
    // 5.
    EXPECT_NEAR((g0.y + g0.height) - (c4.y + c4.height), 55, 1e-3f);
    EXPECT_NEAR(c4.width, 100, 1e-3f);
    // Index 6 opens the third row, back at the left edge.
    EXPECT_NEAR(cells[6]->worldRect().x - g0.x, 0, 1e-3f);
}

TEST_F(UiTest, FittedTextIsAsWideAsItsTextAndTagsDoNotCount) {
    Text* t = UiFactory::CreateText("Victim", root, {0, 0}, {10, 10}, "Игрок", 30);
    // Set before the fit, so the text grows to the left from its right edge.
    t->rectTransform()->pivot = {1, 0.5f};
    t->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(t->rectTransform());
    const float plain = t->rectTransform()->rect().width;
    // Far above the starting width of 10, so the fitter must have resized it.
    EXPECT_GT(plain, 50);
    EXPECT_NEAR(plain, t->preferredWidth(), 1e-3f);
    // The same word inside a colour tag must measure the same, since tags are not drawn.
    t->SetText("<color=#ef2926>Игрок</color>");
    LayoutRebuilder::ForceRebuildLayoutImmediate(t->rectTransform());
    EXPECT_NEAR(t->rectTransform()->rect().width, plain, 1e-3f);
    // Grown from its right-hand pivot: the right edge stays put.
    EXPECT_NEAR(t->rectTransform()->worldRect().x + plain, 960, 1e-3f);
}

}  // namespace
}  // namespace kravix
