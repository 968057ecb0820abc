/*
 * Checks the editor in which the player places and scales the touch controls. Opening it copies
 * places and factors from a settings record to the previews; dragging and the slider change the
 * previews alone, and SavePositions writes them back. That is why the tests fill the record before
 * opening and read it after saving. Places are whole numbers measured from the parent's corner, so
 * saving truncates them, and controls that are switched off or floating keep their stored place.
 */
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "game/controls/layout/EditButtons.h"
#include "game/controls/layout/LayoutEditorScreen.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

class EditButtonsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The tests work on their own copy, so what they save does not change the shared record.
        record = std::make_shared<UISettings>(*UISettings::Shared());
        editor = BuildLayoutEditor(root, record);
        OpenLayoutEditor(*editor);
        Frames(1);
    }
    // The scale factor is kept in the DragButton beside the image, while the image's rect holds
    // the size that results from it.
    static DragButton* Drag(const Ref<Image>& preview) {
        return preview->gameObject()->GetComponent<DragButton>();
    }
    static Vector2 Size(const Ref<Image>& preview) { return preview->rectTransform()->size(); }
    static Vector2 Pos(const Ref<Image>& preview) {
        return preview->rectTransform()->anchoredPosition();
    }
    static Vector2 ScreenOf(const Ref<Image>& preview) {
        return preview->rectTransform()->worldRect().center();
    }

    std::shared_ptr<UISettings> record;
    EditButtons* editor = nullptr;
};

TEST_F(EditButtonsTest, OpeningPlacesEveryPreviewFromTheRecord) {
    record->aimPos = {-321, 456};
    record->aimSize = 1.5f;
    record->fire2Pos = {-500, 250};
    record->switchViewpPos = {-100, 550};
    record->switchViewSize = 0.5f;
    // The editor was opened in SetUp with the old values, so it has to be opened again to pick up
    // the changed record.
    OpenLayoutEditor(*editor);
    EXPECT_EQ(Pos(editor->aim), (Vector2{-321, 456}));
    EXPECT_EQ(Drag(editor->aim)->size, 1.5f);
    const Vector2 native = editor->aim->sprite->nativeSize();
    // The native size loses its fraction before the factor is applied, so the product may still
    // have one.
    EXPECT_EQ(Size(editor->aim),
              (Vector2{std::trunc(native.x) * 1.5f, std::trunc(native.y) * 1.5f}));
    EXPECT_EQ(Pos(editor->fire2), (Vector2{-500, 250}));
    EXPECT_EQ(Pos(editor->viewBut), (Vector2{-100, 550}));
    EXPECT_EQ(Drag(editor->viewBut)->size, 0.5f);
    // Measured from the screen's bottom-right corner, as in a match.
    Frames(1);
    // The stored (-100, 550) is added to the corner at x = 1920, which gives 1820 across and 550
    // up.
    EXPECT_EQ(ScreenOf(editor->viewBut), (Vector2{1820, 550}));
}

struct SizeCase {
    float texelsX, texelsY, pixelsPerUnit, factor;
    Vector2 expected;
};

// Runs one check for several sprites: 101 x 99 texels at 1.5 give 151.5 x 148.5, which shows that
// the result itself is not rounded.
class PreviewSizeTest : public EditButtonsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PreviewSizeTest, FactorTimesTheTruncatedNativeSize) {
    const SizeCase& c = GetParam();
    auto sprite = Sprite::Solid(Color32(255, 255, 255, 255), static_cast<int>(c.texelsX),
                                static_cast<int>(c.texelsY));
    // The native size depends on this value: 101 texels at 99 a unit are 102.02 wide, cut to 102
    // and doubled to 204.
    sprite->pixelsPerUnit = c.pixelsPerUnit;
    editor->jump->sprite = sprite;
    record->jumpSize = c.factor;
    OpenLayoutEditor(*editor);
    EXPECT_FLOAT_EQ(Size(editor->jump).x, c.expected.x);
    EXPECT_FLOAT_EQ(Size(editor->jump).y, c.expected.y);
    // The slider gives the same size for the same factor.
    editor->ButClick(Drag(editor->jump));
    editor->slideSize->SetValue(c.factor);
    EXPECT_FLOAT_EQ(Size(editor->jump).x, c.expected.x);
    EXPECT_FLOAT_EQ(Size(editor->jump).y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(Values, PreviewSizeTest,
                         ::testing::Values(SizeCase{101, 99, 100, 1.5f, {151.5f, 148.5f}},
                                           SizeCase{128, 128, 100, 0.5f, {64, 64}},
                                           // 101 texels at 99 per unit: 102.02 wide.
                                           SizeCase{101, 99, 99, 2.0f, {204, 200}},
                                           SizeCase{150, 75, 100, 1.0f, {150, 75}}));

struct TruncCase {
    Vector2 dragged;
    IntPair saved;
};

class SaveTruncationTest : public EditButtonsTest,
                           public ::testing::WithParamInterface<TruncCase> {};

// Truncating goes towards zero and is not the same as rounding down: -10.7 is stored as -10, not
// -11, and -0.3 as 0.
TEST_P(SaveTruncationTest, PositionsAreTruncatedTowardsZero) {
    editor->reload->rectTransform()->SetAnchoredPosition(GetParam().dragged);
    editor->SavePositions();
    EXPECT_EQ(record->reloadPos, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Values, SaveTruncationTest,
                         ::testing::Values(TruncCase{{-10.7f, 10.7f}, {-10, 10}},
                                           TruncCase{{-0.3f, 0.9f}, {0, 0}},
                                           TruncCase{{-600.999f, 250.5f}, {-600, 250}},
                                           TruncCase{{-3, -4}, {-3, -4}}));

TEST_F(EditButtonsTest, FloatingFireButtonKeepsItsStaticPlace) {
    record->fire2Static = false;
    record->fire2Pos = {-420, 300};
    OpenLayoutEditor(*editor);
    // A floating button has no fixed place to save, so this move must not reach the record, while
    // the factor set below must.
    editor->fire2->rectTransform()->SetAnchoredPosition({-900, 700});
    Drag(editor->fire2)->size = 1.3f;
    editor->SavePositions();
    EXPECT_EQ(record->fire2Pos, (IntPair{-420, 300}));
    EXPECT_FLOAT_EQ(record->fire2Size, 1.3f);
    // Static again: the old static place comes back.
    record->fire2Static = true;
    OpenLayoutEditor(*editor);
    EXPECT_EQ(Pos(editor->fire2), (Vector2{-420, 300}));
    // The same move as before is stored this time, because the button is static now.
    editor->fire2->rectTransform()->SetAnchoredPosition({-900, 700});
    editor->SavePositions();
    EXPECT_EQ(record->fire2Pos, (IntPair{-900, 700}));
}

TEST_F(EditButtonsTest, DisabledSecondJumpKeepsItsStoredPlace) {
    record->jump2Enabled = false;
    record->jump2Pos = {230, 440};
    record->jump2Size = 1.2f;
    OpenLayoutEditor(*editor);
    EXPECT_FALSE(editor->jump2->gameObject()->activeSelf());
    // The hidden preview is still given its stored factor; without that, saving would write a
    // wrong one back.
    EXPECT_FLOAT_EQ(Drag(editor->jump2)->size, 1.2f);
    // A place the player could not have chosen, as the preview is hidden; if saving took it, the
    // stored place would be lost.
    editor->jump2->rectTransform()->SetAnchoredPosition({5, 5});
    editor->SavePositions();
    EXPECT_EQ(record->jump2Pos, (IntPair{230, 440}));
    EXPECT_FLOAT_EQ(record->jump2Size, 1.2f);

    record->jump2Enabled = true;
    OpenLayoutEditor(*editor);
    EXPECT_TRUE(editor->jump2->gameObject()->activeSelf());
    EXPECT_EQ(Pos(editor->jump2), (Vector2{230, 440}));
}

TEST_F(EditButtonsTest, SecondFireButtonFollowsItsSwitch) {
    record->fire1Enabled = false;
    // The switch is read on opening, so a change in the record shows after the next
    // OpenLayoutEditor.
    OpenLayoutEditor(*editor);
    EXPECT_FALSE(editor->fire1->gameObject()->activeSelf());
    record->fire1Enabled = true;
    record->fire1Pos = {250, 600};
    record->fire1Size = 0.8f;
    OpenLayoutEditor(*editor);
    EXPECT_TRUE(editor->fire1->gameObject()->activeSelf());
    EXPECT_EQ(Pos(editor->fire1), (Vector2{250, 600}));
    EXPECT_FLOAT_EQ(Drag(editor->fire1)->size, 0.8f);
}

TEST_F(EditButtonsTest, SelectingLightsThePreviewAndScalingResizesIt) {
    // The slider is shown and hidden through its parent, so that is the object to look at.
    Transform* group = editor->slideSize->transform()->parent();
    EXPECT_FALSE(group->gameObject()->activeSelf());
    editor->ButClick(Drag(editor->aim));
    EXPECT_EQ(editor->activObj.get(), Drag(editor->aim));
    EXPECT_EQ(editor->aim->color, Color::white());
    EXPECT_TRUE(group->gameObject()->activeSelf());
    // Selecting loads the preview's own factor into the slider and its text.
    EXPECT_EQ(editor->slideSize->value(), 1.0f);
    EXPECT_EQ(editor->sizeText->text(), "1");

    editor->slideSize->SetValue(1.75f);
    EXPECT_FLOAT_EQ(Drag(editor->aim)->size, 1.75f);
    EXPECT_EQ(editor->sizeText->text(), "1.75");
    const Vector2 native = editor->aim->sprite->nativeSize();
    EXPECT_FLOAT_EQ(Size(editor->aim).x, std::trunc(native.x) * 1.75f);

    // The selection has to change before the slider takes the new factor. If aim were still
    // selected when the slider went back to 1, aim would lose its 1.75.
    editor->ButClick(Drag(editor->jump));
    EXPECT_FLOAT_EQ(editor->aim->color.a, kUnselectedAlpha);
    EXPECT_EQ(editor->jump->color, Color::white());
    EXPECT_EQ(editor->slideSize->value(), 1.0f);
    // Scaling now changes the new selection only.
    editor->slideSize->SetValue(0.5f);
    EXPECT_FLOAT_EQ(Drag(editor->aim)->size, 1.75f);
    EXPECT_FLOAT_EQ(Drag(editor->jump)->size, 0.5f);
}

TEST_F(EditButtonsTest, ReopeningDimsTheSelectionAndHidesTheSlider) {
    editor->ButClick(Drag(editor->crouch));
    CloseLayoutEditor(*editor);
    OpenLayoutEditor(*editor);
    // Reopening keeps the selected object and resets just its look, so activObj being set does not
    // mean that the slider is visible.
    EXPECT_EQ(editor->activObj.get(), Drag(editor->crouch));
    EXPECT_FLOAT_EQ(editor->crouch->color.a, kUnselectedAlpha);
    EXPECT_FALSE(editor->slideSize->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(EditButtonsTest, PressSelectsAndDragMovesThePreviewUnderTheFinger) {
    const Vector2 start = ScreenOf(editor->pivot);
    // The press lands on the preview's centre, so the centre must end up where the finger is
    // lifted.
    TouchDown(0, start);
    EXPECT_EQ(editor->activObj.get(), Drag(editor->pivot));
    TouchMove(0, start + Vector2{-30.0f, -20.0f});
    TouchMove(0, {1500.4f, 300.6f});
    TouchUp(0, {1500.4f, 300.6f});
    EXPECT_NEAR(ScreenOf(editor->pivot).x, 1500.4f, 1e-3f);
    EXPECT_NEAR(ScreenOf(editor->pivot).y, 300.6f, 1e-3f);
    // 1500.4 - 1920 is -419.6, stored as -419, and 300.6 is stored as 300.
    editor->SavePositions();
    // From the bottom-right corner of the 1920 x 1080 screen, truncated.
    EXPECT_EQ(record->pivotPos, (IntPair{-419, 300}));
}

TEST_F(EditButtonsTest, SaveButtonStoresAndBackButtonDiscards) {
    auto* back = editor->transform()->Find("backBut");
    auto* save = editor->transform()->Find("saveBut");
    ASSERT_TRUE(back && save);
    const IntPair before = record->crouchPos;
    editor->crouch->rectTransform()->SetAnchoredPosition({-800, 400});
    // Back closes the editor without saving, so the moved preview leaves no trace in the record.
    Click(back->gameObject()->GetComponent<RectTransform>()->worldRect().center());
    EXPECT_FALSE(editor->gameObject()->activeSelf());
    EXPECT_EQ(record->crouchPos, before);

    OpenLayoutEditor(*editor);
    // The frame after opening lets the layout settle, so that the button's rect is the one the
    // click will meet.
    Frames(1);
    editor->crouch->rectTransform()->SetAnchoredPosition({-800, 400});
    Click(save->gameObject()->GetComponent<RectTransform>()->worldRect().center());
    EXPECT_FALSE(editor->gameObject()->activeSelf());
    EXPECT_EQ(record->crouchPos, (IntPair{-800, 400}));
}

}  // namespace
}  // namespace kravix

namespace kravix {
namespace {

// The editor's save and back buttons cover none of the controls being placed, at the saved
// layout, on a wide and on a 4:3 screen.
TEST_F(EditButtonsTest, SaveAndBackCoverNoControl) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1024, 768}}) {
        Screen::SetSize(w, h);
        // The editor is opened again after the size change, so the previews are placed for the new
        // screen.
        OpenLayoutEditor(*editor);
        Frames(2);
        Transform* t = editor->transform();
        int previews = 0;
        for (const char* name : {"saveBut", "backBut"}) {
            Transform* b = t->Find(name);
            ASSERT_NE(b, nullptr) << name;
            const Rect button = b->gameObject()->GetComponent<RectTransform>()->worldRect();
            for (int i = 0; i < t->childCount(); ++i) {
                GameObject* c = t->GetChild(i)->gameObject();
                // Skips the editor's own widgets and the previews that are switched off, which
                // cannot be covered.
                if (!c->activeInHierarchy() || !c->GetComponent<DragButton>()) continue;
                ++previews;
                EXPECT_FALSE(button.Overlaps(c->GetComponent<RectTransform>()->worldRect()))
                    << name << " covers " << c->name << " at " << w << "x" << h;
            }
        }
        // Guards against passing with nothing compared. A preview is counted once for each of the
        // two buttons, so more than 10 means at least six visible previews.
        EXPECT_GT(previews, 10);
    }
    // The screen size outlives the loop, and other tests here compute with 1920 x 1080.
    Screen::SetSize(1920, 1080);
}

}  // namespace
}  // namespace kravix
