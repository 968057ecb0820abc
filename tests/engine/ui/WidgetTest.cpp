/*
 * Drives the widgets as a player would, by injecting pointer, key and text input and running
 * frames, then checks their values, the objects that show them and the callbacks they send. Input
 * takes effect when a frame runs, so a press and its release are usually given separate frames.
 * Setters called from code are checked at once, without a frame. Listeners record what they hear
 * in locals, which lets the tests also prove that no notification was sent.
 */
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

class WidgetTest : public UiTest {};

TEST_F(WidgetTest, SliderFollowsThePointerWithinItsRange) {
    Slider* s = UiFactory::CreateSlider("Sens", root, {0, 0}, {400, 40}, 0, 200);
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    Click(At(100, 0));  // three quarters along
    // The slider spans -200 to 200, so x = 100 is 300 of 400 units along: 0.75 x 200 = 150. The
    // fill is 300 wide for the same reason.
    EXPECT_NEAR(s->value(), 150, 1e-3f);
    // The press sets the value and the release in the same place changes nothing, so the listener
    // hears it once.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(s->handleRect->worldRect().center().x, At(100, 0).x, 1e-3f);
    EXPECT_NEAR(s->fillRect->worldRect().width, 300, 1e-3f);

    s->wholeNumbers = true;
    s->SetValue(33.6f);
    EXPECT_EQ(s->value(), 34);
    s->SetValue(500);
    EXPECT_EQ(s->value(), 200);
    // The value is already 200 from the clamped 500, so setting 200 again is no change.
    const size_t before = heard.size();
    s->SetValue(200);
    s->SetValueWithoutNotify(10);
    EXPECT_EQ(heard.size(), before) << "no change, or asked not to tell";
    EXPECT_EQ(s->value(), 10);

    // Dragging the handle moves the value with the pointer.
    const Vector2 handle{s->handleRect->worldRect().center().x, At(0, 0).y};
    Input::InjectMouseMove(handle);
    Input::InjectMouseButton(0, true);
    // The press needs a frame of its own, so that the drag starts on the handle and not at the
    // later position.
    Frames(1);
    MouseMove(handle + Vector2(200, 0));
    // 200 of 400 units is half the range, 100, added to the 10 it started from.
    EXPECT_EQ(s->value(), 110);
    Input::InjectMouseButton(0, false);
    Frames(1);
}

TEST_F(WidgetTest, DropdownOpensAListAndChoosesAnOption) {
    Dropdown* d =
        UiFactory::CreateDropdown("Shadows", root, {0, 300}, {400, 60},
                                  {"Выкл", "Низкие", "Средние", "Высокие", "Очень высокие"});
    EXPECT_EQ(d->captionText->text(), "Выкл");
    int heard = -1;
    d->onValueChanged.AddListener([&](int v) { heard = v; });
    Click(At(0, 300));
    ASSERT_TRUE(d->IsExpanded());
    // Options hang below in rows of the item height; pick the third.
    Click(At(0, 300 - 30 - d->style.itemHeight * 2.5f));
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(d->captionText->text(), "Средние");
    EXPECT_FALSE(d->IsExpanded());

    Click(At(0, 300));
    ASSERT_TRUE(d->IsExpanded());
    // Reset to a value that no option has, so that any notification from closing the list would
    // show.
    heard = -1;
    Click(At(800, 400));  // outside the list
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(heard, -1);
    EXPECT_EQ(d->value(), 2);

    d->SetValueWithoutNotify(4);
    d->options[4].text = "Ультра";
    // Writing to the option's text does not pass through the dropdown, so the caption has to be
    // refreshed by hand.
    d->RefreshShownValue();
    EXPECT_EQ(d->captionText->text(), "Ультра");
    // An index below the range is clamped to the first option.
    d->SetValue(-5);
    EXPECT_EQ(d->value(), 0);
}

TEST_F(WidgetTest, InputFieldEditsCyrillicAndEndsTheEdit) {
    InputField* f = UiFactory::CreateInputField("Nick", root, {0, 0}, {500, 70}, "Ник");
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    EXPECT_TRUE(f->placeholder->enabled());
    Click(At(0, 0));
    ASSERT_TRUE(f->isFocused());
    EXPECT_TRUE(Input::textInputActive());
    Input::InjectText("Привет");
    Frames(1);
    EXPECT_EQ(f->text(), "Привет");
    EXPECT_EQ(f->textComponent->text(), "Привет");
    EXPECT_FALSE(f->placeholder->enabled());
    Input::InjectKey(KeyCode::Backspace, true);
    Input::InjectKey(KeyCode::Backspace, false);
    Frames(2);
    // One Backspace removes one whole letter, which is two bytes here.
    EXPECT_EQ(f->text(), "Приве");
    Input::InjectKey(KeyCode::Home, true);
    Input::InjectKey(KeyCode::Home, false);
    Frames(2);
    Input::InjectText("Z");
    Frames(1);
    // Home moved the caret to 0, so the letter goes in front and the caret ends up after it, at 1.
    EXPECT_EQ(f->text(), "ZПриве");
    EXPECT_EQ(f->caretPosition(), 1);
    Input::InjectKey(KeyCode::Return, true);
    Frames(1);
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"ZПриве"}));
    // Released only after the checks, so that the key is not still down when the next edit begins.
    Input::InjectKey(KeyCode::Return, false);
    Frames(1);

    // Escape puts back the text from before the edit.
    Click(At(0, 0));
    Input::InjectText("123");
    Frames(1);
    Input::InjectKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_EQ(f->text(), "ZПриве");
    // Escape also reports the end of the edit, with the restored text and not the typed one.
    EXPECT_EQ(ended.back(), "ZПриве");

    // A press elsewhere ends the edit too; so does deactivating in code.
    Click(At(0, 0));
    Click(At(800, -400));
    EXPECT_FALSE(f->isFocused());
    // One notification per finished edit: Return, Escape and now the press elsewhere. Deactivating
    // in code below makes the fourth.
    EXPECT_EQ(ended.size(), 3u);
    f->ActivateInputField();
    f->DeactivateInputField();
    EXPECT_EQ(ended.size(), 4u);
    // Switched off while focused: the edit just stops.
    f->ActivateInputField();
    f->gameObject()->SetActive(false);
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(ended.size(), 4u);
}

TEST_F(WidgetTest, InputFieldKeepsToItsContentTypeAndLimit) {
    InputField* f = UiFactory::CreateInputField("Count", root, {0, 0}, {300, 60});
    f->contentType = ContentType::IntegerNumber;
    f->characterLimit = 4;
    f->SetText("-12ab34567");
    // Letters are dropped before the limit is applied, and the minus sign counts towards the four.
    // Cutting to four first would leave only -12.
    EXPECT_EQ(f->text(), "-123");
    f->contentType = ContentType::Standard;
    // Zero means no limit: twelve characters stay once the newline and the tab are removed.
    f->characterLimit = 0;
    f->SetText("line\nbreak\t<b>");
    EXPECT_EQ(f->text(), "linebreak<b>");
    EXPECT_FALSE(f->textComponent->supportRichText) << "typed tags show as typed";
    f->contentType = ContentType::Password;
    f->SetText("тайна");
    // One star per letter, five in all, although the text is ten bytes long.
    EXPECT_EQ(f->textComponent->text(), "*****");
}

TEST_F(WidgetTest, ScrollAreaScrollsByPositionAndByDrag) {
    ScrollRect* s = UiFactory::CreateScrollView("List", root, {0, 0}, {400, 300}, {400, 1000});
    s->horizontal = false;
    s->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content stays where the drag leaves it, so exact positions can be
    // checked.
    s->inertia = false;
    // Places an item by its distance below the content's top edge, so its place in the view
    // depends only on how far the content has scrolled.
    const auto item = [&](const char* name, float belowTop) {
        Image* img = UiFactory::CreateImage(name, s->content->transform(), {}, {100, 100});
        img->rectTransform()->anchorMin = img->rectTransform()->anchorMax = {0.5f, 1.0f};
        img->rectTransform()->SetAnchoredPosition({0, -belowTop});
        return img;
    };
    Image* below = item("Below", 350);  // just under the view's bottom edge
    Image* last = item("Last", 950);
    int changes = 0;
    s->onValueChanged.AddListener([&](Vector2) { ++changes; });
    Frames(1);
    EXPECT_NEAR(s->verticalNormalizedPosition(), 1.0f, 1e-4f) << "starts at the top";
    // The view's top is at 150, so -200 is 350 below it: right on the first item, but outside the
    // 300 high view.
    EXPECT_EQ(EventSystem::current().RaycastTop(At(0, -200)), nullptr)
        << "clipped away: not under the pointer";
    (void)below;

    s->SetVerticalNormalizedPosition(0.0f);
    // 0 is the bottom end: the content moves up by its height less the view's, 1000 - 300 = 700.
    EXPECT_NEAR(s->content->anchoredPosition().y, 700, 1e-3f);
    EXPECT_NEAR(s->verticalNormalizedPosition(), 0.0f, 1e-4f);
    s->SetVerticalNormalizedPosition(1.0f);
    Frames(1);
    // Counted after the jump back to the top, so that only the drag can raise it.
    const int before = changes;

    TouchDown(0, At(0, 0));
    TouchMove(0, At(0, 40));
    TouchMove(0, At(0, 140));
    // The drag counts from where it began, past the threshold.
    EXPECT_NEAR(s->content->anchoredPosition().y, 100, 1e-3f);
    TouchMove(0, At(0, 2000));
    EXPECT_NEAR(s->content->anchoredPosition().y, 700, 1e-3f) << "clamped at the bottom end";
    TouchUp(0, At(0, 2000));
    EXPECT_GT(changes, before);
    EXPECT_NEAR(s->verticalNormalizedPosition(), 0.0f, 1e-4f);
    // The last item is 950 below the content's top; scrolled by 700 it is 250 below the view's
    // top, at 150 - 250 = -100.
    EXPECT_EQ(EventSystem::current().RaycastTop(At(0, -100)), last->gameObject())
        << "scrolled into view";
}

TEST_F(WidgetTest, ElasticAreaSpringsBack) {
    ScrollRect* s = UiFactory::CreateScrollView("List", root, {0, 0}, {400, 300}, {400, 1000});
    s->horizontal = false;
    TouchDown(0, At(0, 0));
    TouchMove(0, At(0, -20));
    // Pulls down by 200 from where the drag began while the content is already at its top, so all
    // of the movement is overshoot.
    TouchMove(0, At(0, -220));
    const float pulled = s->content->anchoredPosition().y;
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -200.0f) << "overshoot is damped";
    TouchUp(0, At(0, -220));
    Frames(60);
    EXPECT_NEAR(s->content->anchoredPosition().y, 0.0f, 1.0f);
}

TEST_F(WidgetTest, ButtonTintShowsItsStateWithoutTouchingItsColour) {
    Button* b = UiFactory::CreateButton("Buy", root, {0, 0}, {200, 80}, "Купить");
    Image* img = b->gameObject()->GetComponent<Image>();
    // An alpha other than 1 makes it visible if a state change were to write to the colour instead
    // of the tint.
    img->color = {1, 1, 1, 0.6f};
    Frames(1);
    EXPECT_EQ(img->tint, b->colors.normalColor);
    MouseMove(At(0, 0));
    EXPECT_EQ(img->tint, b->colors.highlightedColor);
    Input::InjectMouseButton(0, true);
    Frames(1);
    EXPECT_EQ(img->tint, b->colors.pressedColor);
    Input::InjectMouseButton(0, false);
    Frames(1);
    b->SetInteractable(false);
    // Read without running a frame: disabling has to update the tint at once.
    EXPECT_EQ(img->tint, b->colors.disabledColor);
    EXPECT_FLOAT_EQ(img->color.a, 0.6f);
    b->SetInteractable(true);
    // The button's own flag is on again, so only the group on the same object can make it refuse
    // input.
    b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(b->IsInteractable());
}

}  // namespace
}  // namespace kravix
