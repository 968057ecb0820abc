/*
 * Verifies how SetButtonSettings carries the layout record over to the match controls. SetUp
 * builds a small scene with known places and sizes, and each test then changes the shared record
 * or saves a file, calls SetButtonSettings once and compares the controls' RectTransforms and
 * flags with the result. The call also makes the settings component load its data, so a saved file
 * takes precedence over what the record held. Scales multiply the size a control had in the scene,
 * so the expected sizes below follow from the sizes in SetUp.
 */
#include "game/controls/layout/SetButtonSettings.h"

#include "engine/core/GameObject.h"
#include "game/controls/settings/Settinhs.h"
#include "game/controls/touch/ActionButtons.h"
#include "game/controls/touch/BombActivatorManager.h"
#include "game/controls/touch/SimpleButtons.h"
#include "tests/game/controls/settings/SettingsFixture.h"

namespace kravix {
namespace {

// Match controls laid out as a scene would, each with its scene position and size.
class SetButtonSettingsTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        settings = root->gameObject()->AddComponent<Settinhs>();
        // The component works on the fixture's own records, so a test can still edit layout after
        // SetUp and the call sees the change.
        settings->UIValues = layout;
        settings->CamValues = camera;
        Transform* hud = UiFactory::CreateRect("hud", root, {}, {})->transform();
        hud->gameObject()->GetComponent<RectTransform>()->Stretch();
        // The fractional size is deliberate: it makes truncation visible. At scale 1.5, 180.6 x
        // 181.9 would give 270.9 x 272.85 if it were not cut to whole units first.
        c.fire = Control<fireBut>(hud, "fire", {300, -100}, {180.6f, 181.9f});
        c.fire1 = Control<fireBut>(hud, "fire1", {-600, 100}, {150, 150});
        c.aim = Control<aimBut>(hud, "aim", {0, 0}, {130, 130});
        // The reload button sits in a group of a different size, so a test can tell whether the
        // group or the button was moved and scaled.
        RectTransform* group = UiFactory::CreateRect("reloadGroup", hud, {200, 0}, {200, 120});
        c.reload = Control<reloadBut>(group->transform(), "reload", {}, {120, 120});
        c.sit = Control<sitBut>(hud, "sit", {0, 0}, {120, 120});
        c.jump = Control<jumpBut>(hud, "jump", {0, 0}, {150, 150});
        c.jump2 = Control<jumpBut>(hud, "jump2", {-600, -100}, {140, 140});
        c.pivot = Control<pivotBut>(hud, "pivot", {0, 0}, {100, 100});
        c.switchView = Control<switchPersonBut>(hud, "view", {0, 0}, {100, 100});
        // Both extra buttons start hidden, so finding them active later proves that the call
        // switched them on.
        c.jump2->gameObject()->SetActive(false);
        c.fire1->gameObject()->SetActive(false);
    }

    // Puts T on the same game object as a new image, whose RectTransform supplies the scene
    // position and size that the tests compare against.
    template <class T>
    T* Control(Transform* parent, const char* name, Vector2 pos, Vector2 size) {
        Image* img = UiFactory::CreateImage(name, parent, pos, size);
        return img->gameObject()->AddComponent<T>();
    }
    static RectTransform* Rect(Component* control) {
        return control->gameObject()->GetComponent<RectTransform>();
    }

    Settinhs* settings = nullptr;
    LayoutControls c;
};

TEST_F(SetButtonSettingsTest, PlacesAndSizesEveryControlFromTheRecord) {
    // A static fire button takes its position from the record; a floating one does not, as the
    // next test shows.
    layout->fire2Static = true;
    layout->fire2Pos = {-420, 300};
    layout->fire2Size = 1.5f;
    layout->aimPos = {-160, 420};
    layout->aimSize = 2.0f;
    layout->reloadPos = {-620, 120};
    layout->reloadSize = 0.5f;
    layout->crouchPos = {-300, 110};
    layout->jumpPos = {-140, 200};
    layout->jumpSize = 1.25f;
    layout->pivotPos = {-100, 700};
    layout->switchViewpPos = {-100, 550};
    layout->switchViewSize = 0.75f;
    SetButtonSettings(*settings, c);
    Frames(1);

    EXPECT_TRUE(c.fire->isStatic);
    EXPECT_TRUE(c.fire->gameObject()->activeSelf());
    EXPECT_EQ(Rect(c.fire)->anchoredPosition(), (Vector2{-420, 300}));
    // Scene size truncated before scaling: 180 x 181.
    EXPECT_EQ(Rect(c.fire)->size(), (Vector2{270.0f, 271.5f}));
    // The record's x counts from the right edge here: on the 1920 wide screen, 1920 - 420 = 1500.
    // The y value counts up from the bottom.
    EXPECT_EQ(Rect(c.fire)->worldRect().center(), (Vector2{1500, 300}));
    EXPECT_EQ(Rect(c.aim)->anchoredPosition(), (Vector2{-160, 420}));
    EXPECT_EQ(Rect(c.aim)->size(), (Vector2{260, 260}));
    // The reload button's group moves, the button stays where it is in it.
    RectTransform* group = Rect(c.reload)->parentRect();
    EXPECT_EQ(group->anchoredPosition(), (Vector2{-620, 120}));
    // The scale applies to the group's own 200 x 120, so 0.5 gives 100 x 60.
    EXPECT_EQ(group->size(), (Vector2{100, 60}));
    EXPECT_EQ(Rect(c.reload)->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(Rect(c.sit)->anchoredPosition(), (Vector2{-300, 110}));
    // Only the scene size is truncated, not the product: 150 * 1.25 stays 187.5.
    EXPECT_EQ(Rect(c.jump)->size(), (Vector2{187.5f, 187.5f}));
    EXPECT_EQ(Rect(c.pivot)->anchoredPosition(), (Vector2{-100, 700}));
    EXPECT_EQ(Rect(c.switchView)->size(), (Vector2{75, 75}));
    EXPECT_TRUE(settings->isLoad);
}

TEST_F(SetButtonSettingsTest, FloatingFireAndDisabledExtraButtonsKeepTheirScenePlaces) {
    // The scale still applies to a floating fire button, 180 * 2 by 181 * 2, while its scene
    // position of (300, -100) stays.
    layout->fire2Static = false;
    layout->fire2Size = 2.0f;
    layout->fire1Enabled = false;
    // A scale of 3 would be easy to notice (450 instead of 150, or 420 instead of 140 for jump2),
    // so unchanged sizes show that a disabled button's record values are skipped.
    layout->fire1Size = 3.0f;
    layout->jump2Enabled = false;
    layout->jump2Size = 3.0f;
    SetButtonSettings(*settings, c);
    EXPECT_FALSE(c.fire->isStatic);
    EXPECT_EQ(Rect(c.fire)->anchoredPosition(), (Vector2{300, -100}));
    EXPECT_EQ(Rect(c.fire)->size(), (Vector2{360, 362}));
    EXPECT_FALSE(c.fire1->isActive);
    EXPECT_FALSE(c.fire1->gameObject()->activeSelf());
    EXPECT_EQ(Rect(c.fire1)->anchoredPosition(), (Vector2{-600, 100}));
    EXPECT_EQ(Rect(c.fire1)->size(), (Vector2{150, 150}));
    EXPECT_FALSE(c.jump2->isEnabled);
    EXPECT_FALSE(c.jump2->gameObject()->activeSelf());
    EXPECT_EQ(Rect(c.jump2)->size(), (Vector2{140, 140}));
}

TEST_F(SetButtonSettingsTest, EnabledExtraButtonsAreShownWhereTheRecordSays) {
    layout->fire1Enabled = true;
    layout->fire1Pos = {220, 650};
    layout->fire1Size = 0.5f;
    layout->jump2Enabled = true;
    layout->jump2Pos = {220, 440};
    layout->jump2Size = 1.5f;
    SetButtonSettings(*settings, c);
    Frames(1);
    EXPECT_TRUE(c.fire1->isActive);
    EXPECT_TRUE(c.fire1->gameObject()->activeSelf());
    // Scaled from the scene sizes: 150 * 0.5 = 75 here, and 140 * 1.5 = 210 for jump2.
    EXPECT_EQ(Rect(c.fire1)->size(), (Vector2{75, 75}));
    // Measured from the bottom-left corner.
    EXPECT_EQ(Rect(c.fire1)->worldRect().center(), (Vector2{220, 650}));
    EXPECT_TRUE(c.jump2->isEnabled);
    EXPECT_TRUE(c.jump2->gameObject()->activeSelf());
    EXPECT_EQ(Rect(c.jump2)->size(), (Vector2{210, 210}));
    EXPECT_EQ(Rect(c.jump2)->anchoredPosition(), (Vector2{220, 440}));
}

TEST_F(SetButtonSettingsTest, BombButtonsArePlacedWhenTheSceneHasThem) {
    // SetUp leaves the two bomb controls unset, so the other tests cover a scene without them.
    Image* drop = UiFactory::CreateImage("drop", root, {}, {100, 100});
    c.dropBut = drop->gameObject();
    c.bombActivateBut = Control<BombActivatorManager>(root, "plant", {}, {160, 160});
    layout->bombDropPos = {-620, 300};
    layout->bombSetupPos = {-420, 520};
    layout->bombSetupSize = 1.5f;
    SetButtonSettings(*settings, c);
    EXPECT_EQ(drop->rectTransform()->anchoredPosition(), (Vector2{-620, 300}));
    EXPECT_EQ(Rect(c.bombActivateBut)->anchoredPosition(), (Vector2{-420, 520}));
    // 160 * 1.5 = 240 on both sides.
    EXPECT_EQ(Rect(c.bombActivateBut)->size(), (Vector2{240, 240}));
}

TEST_F(SetButtonSettingsTest, SavedLayoutIsReadFirst) {
    // The test leaves the record alone and changes only the file, so the new position and the size
    // of 150 * 0.5 = 75 can have come only from there.
    DataFile saved;
    saved.jumpPos = {-333, 222};
    saved.jumpSize = 0.5f;
    ASSERT_TRUE(SaveDataFile(saved));
    SetButtonSettings(*settings, c);
    EXPECT_EQ(Rect(c.jump)->anchoredPosition(), (Vector2{-333, 222}));
    EXPECT_EQ(Rect(c.jump)->size(), (Vector2{75, 75}));
}

}  // namespace
}  // namespace kravix
