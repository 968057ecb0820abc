// Static labels switch to their English text when the interface is English.
#include "game/common/Localized.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class LocalizedTest : public CoreTest {
  protected:
    void TearDown() override {
        // The flag is static, so a value set by one test would otherwise still be there for the
        // next.
        InterfaceLanguage::local = -1;
        CoreTest::TearDown();
    }
};

TEST_F(LocalizedTest, TheLabelShowsItsEnglishTextOnlyWhenTheFlagIsOne) {
    const struct {
        // Just 1 selects English: 0, -1 and 2 are expected to leave the Russian text in place.
        int32_t flag;
        const char* shown;
    } cases[] = {{1, "Play"}, {0, "Играть"}, {-1, "Играть"}, {2, "Играть"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        Engine::Reset();
        InterfaceLanguage::local = c.flag;
        Canvas* canvas = UiFactory::CreateCanvas("Canvas");
        Text* label = UiFactory::CreateText("play", canvas->transform(), {}, {200, 60}, "Играть");
        // Localize switches a label that exists already, while Tr picks between the two strings
        // with no label involved.
        Localize(label, "Play");
        EXPECT_EQ(label->text(), c.shown);
        EXPECT_EQ(Tr("Играть", "Play"), c.shown);
    }
}

TEST_F(LocalizedTest, AComponentOnAHiddenPanelSwitchesWhenThePanelFirstShows) {
    InterfaceLanguage::local = 1;
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    RectTransform* panel = UiFactory::CreateRect("panel", canvas->transform(), {}, {400, 200});
    // Hiding the panel before the component is added puts off its Awake, which leaves time to set
    // the label and the English text.
    panel->gameObject()->SetActive(false);
    Text* label = UiFactory::CreateText("title", panel->transform(), {}, {300, 60}, "Настройки");
    auto* l = label->gameObject()->AddComponent<Localized>();
    l->originalText = label;
    l->local = "Settings";
    EXPECT_EQ(label->text(), "Настройки");
    panel->gameObject()->SetActive(true);
    EXPECT_EQ(label->text(), "Settings");
}

TEST_F(LocalizedTest, WithoutALabelNothingHappens) {
    InterfaceLanguage::local = 1;
    GameObject* go = GameObject::Create("empty");
    auto* l = go->AddComponent<Localized>();
    l->local = "Text";
    // Awake has already run inside AddComponent, before the text was set, so it is called again
    // with a text but no label.
    l->Awake();
    EXPECT_EQ(Localize(nullptr, "x"), nullptr);
}

}  // namespace
}  // namespace kravix
