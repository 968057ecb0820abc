/*
 * Plays one whole session through clicks, touches and a slider, then rebuilds the engine and UI to
 * stand for a second run. The data folder stays in place between the two halves, so the saved file
 * is the only link between them.
 */
#include "engine/ui/EventSystem.h"
#include "game/controls/layout/EditButtons.h"
#include "tests/game/controls/settings/SettingsFixture.h"

namespace kravix {
namespace {

Vector2 CenterOf(Transform* t) {
    return t->gameObject()->GetComponent<RectTransform>()->worldRect().center();
}

// The player changes a sensitivity and moves a button, and finds both after a restart.
TEST_F(SettingsTest, ChangesAreKeptAfterARestart) {
    Settinhs* st = Build();
    Click(CenterOf(st->setBut->transform()));
    ASSERT_TRUE(st->setFrame->activeSelf());
    st->s1->SetValue(150);

    Transform* layoutBut = st->setFrame->transform()->Find("layoutBut");
    ASSERT_NE(layoutBut, nullptr);
    Click(CenterOf(layoutBut));
    EditButtons* editor = LayoutEditorOf(st);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->gameObject()->activeSelf());
    // The drag starts at the button's centre, so the centre ends up where the finger lifts. At x =
    // 1700.8 that is 1920 - 1700.8 = 219.2 from the right edge, stored as the whole number -219.
    const Vector2 from = CenterOf(editor->jump->transform());
    TouchDown(0, from);
    TouchMove(0, from + Vector2{-40, 40});
    TouchMove(0, {1700.8f, 260.2f});
    TouchUp(0, {1700.8f, 260.2f});
    Click(CenterOf(editor->transform()->Find("saveBut")));
    EXPECT_FALSE(editor->gameObject()->activeSelf());
    EXPECT_EQ(layout->jumpPos, (IntPair{-219, 260}));

    Click(CenterOf(st->setFrame->transform()->Find("closeBut")));
    EXPECT_FALSE(st->setFrame->activeSelf());

    // A new run: the authored records again, then the file.
    Engine::Reset();
    // From here on, st and editor belong to the first run and must not be used.
    UiSystem::Install();
    EventSystem::current().Reset();
    // Fresh records hold none of the changes, so the values checked below must come from the file.
    layout = std::make_shared<UISettings>(*UISettings::Shared());
    camera = std::make_shared<CamerValues>();
    canvas = UiFactory::CreateCanvas();
    root = canvas->transform();
    Settinhs* again = Build();
    EXPECT_TRUE(again->isLoad);
    EXPECT_EQ(layout->jumpPos, (IntPair{-219, 260}));
    EXPECT_FLOAT_EQ(camera->rotate_speed, 1.5f);
    EXPECT_EQ(again->s1->value(), 150.0f);
}

}  // namespace
}  // namespace kravix
