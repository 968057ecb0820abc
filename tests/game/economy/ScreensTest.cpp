// The inventory and the shop run headless: a walk through every tab, slot and class, equipping
// and buying through the screens, and the shop's memory across a visit to a case or a box.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiFactory.h"
#include "game/common/BoxChoice.h"
#include "game/common/ShopState.h"
#include "game/economy/sclad.h"
#include "game/economy/shop.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/UI.h"
#include "game/scenes/GameScenes.h"
#include "tests/game/economy/EconomyFixture.h"

namespace kravix {
namespace {

// Drives the real scenes without drawing. A test writes its files and sets gameData first, then
// opens a screen and calls the handlers its buttons would call. Screens are looked up by name each
// time, because a scene change replaces their objects.
class ScreensTest : public EconomyTest {
  protected:
    void SetUp() override {
        EconomyTest::SetUp();
        RegisterGameScenes();
        // ShopState is static and outlives a scene, so a tab, filter or scroll left by one test
        // would otherwise open the shop differently in the next.
        ShopState::actS = 0;
        ShopState::posY = 0.0f;
        gameData::local = 0;
    }
    static std::string ActiveScene() { return SceneManager::GetActiveScene().name; }
    // Runs frames until the scene is the active one.
    static void WaitFor(std::string_view scene) {
        // The limit of 50 frames means a scene that never arrives ends in a failed expectation in
        // the caller, not in an endless loop. The scene is checked before each frame, so one that
        // is already active costs no frame here.
        for (int i = 0; i < 50 && ActiveScene() != scene; ++i)
            Frames(1);
        // Gives the new scene's objects two frames before a test looks them up.
        Frames(2);
    }
    // Both lookups use the result of Find() at once, so the screen's scene has to be open when
    // they are called.
    static sclad* Inventory() { return GameObject::Find("sclad")->GetComponent<sclad>(); }
    static shop* Shop() { return GameObject::Find("shop")->GetComponent<shop>(); }
    // The holder can be there with the panel hidden, so it is the first child's own active flag
    // that decides. A scene without a holder counts as showing no error.
    static bool ErrorShown() {
        GameObject* holder = GameObject::Find("errorPanel");
        return holder && holder->transform()->GetChild(0)->gameObject()->activeSelf();
    }
    // Counts from the buttons themselves and not from the shop's own counter, so that a test can
    // compare the two. Empty references are passed over, and each visible entry adds 1.
    static int Shown(const shop& s) {
        int n = 0;
        for (const auto& [key, entry] : s.box)
            n += entry.second && entry.second->gameObject()->activeSelf();
        return n;
    }
    // Owns the second weapon of every class, every secondary and melee weapon, and the second
    // skin of every class.
    void OwnMore() {
        // Has to run before the screen is opened. For class 4 this writes the files "snip" and
        // "snipSkins", each with a root element of the same name as the file.
        for (int cl = 1; cl <= 4; ++cl) {
            const std::string c(ClassName(cl));
            WriteXml(c, "<" + c +
                            "><item id=\"0\"><weapon>0</weapon><count>0</count><kamo1>0</kamo1>"
                            "<kamo2>0</kamo2><kamo3>0</kamo3><kamo4>0</kamo4></item><item "
                            "id=\"1\"><weapon>1</weapon><count>2</count><kamo1>1</kamo1><kamo2>1</"
                            "kamo2><kamo3>1</kamo3><kamo4>1</kamo4></item></" +
                            c + ">");
            WriteXml(c + "Skins",
                     "<" + c +
                         "Skins><item id=\"0\"><skin>0</skin><count>0</count>"
                         "</item><item id=\"1\"><skin>1</skin><count>0</count></item></" +
                         c + "Skins>");
        }
        // The second entry is at position 1 but holds weapon 2. The two numbers differ so that a
        // test can tell a saved position from a saved weapon.
        for (std::string c : {"pist", "knife"})
            WriteXml(c, "<" + c +
                            "><item id=\"0\"><weapon>0</weapon><count>0</count></item><item "
                            "id=\"1\"><weapon>2</weapon><count>0</count></item></" +
                            c + ">");
    }
};

TEST_F(ScreensTest, EveryTabSlotAndClassOfTheInventoryIsBuiltWithoutAnError) {
    OwnMore();
    // The capture starts before the screen opens, so messages logged while it is being built are
    // caught as well.
    Log::Capture log;
    Open("sclad");
    sclad* s = Inventory();
    ASSERT_NE(s, nullptr);
    for (int cl = 1; cl <= 4; ++cl) {
        // The pass for the class before ended on the camouflage tab, so the weapon tab has to be
        // chosen again.
        s->navigSel(0);
        s->set(cl);
        Frames(1);
        EXPECT_EQ(gameData::gameClass, cl);
        EXPECT_EQ(s->entryCount(), 2u) << cl;
        EXPECT_TRUE(s->kamoPanel->activeSelf()) << "the equipped weapon's camouflages";
        EXPECT_EQ(s->kamoFrames.size(), 4u) << "its own look and three more";
        // The primary slot was open already, so it comes last: each call then really changes the
        // slot. Every slot has two entries, so it is actF that shows which one is open.
        for (int slot : {kSecondarySlot, kMeleeSlot, kPrimarySlot}) {
            s->weaponBut(slot, cl);
            Frames(1);
            EXPECT_EQ(s->actF, slot);
            EXPECT_EQ(s->entryCount(), 2u) << cl << " " << slot;
        }
        s->navigSel(1);
        Frames(1);
        EXPECT_EQ(s->entryCount(), 2u) << "skins of class " << cl;
        EXPECT_TRUE(s->skinObj) << "the preview soldier";
        s->navigSel(2);
        Frames(1);
        // OwnMore() writes weapons and skins but no file of bought camouflages, and the looks set
        // on the weapons themselves do not count here.
        EXPECT_EQ(s->entryCount(), 0u) << "no camouflage bought yet";
    }
    EXPECT_FALSE(ErrorShown());
    for (const LogLine& line : log.lines())
        EXPECT_LT(line.level, LogLevel::Warning) << line.text;
}

TEST_F(ScreensTest, EveryTabAndFilterOfTheShopIsBuiltWithoutAnError) {
    Log::Capture log;
    Open("shop");
    shop* s = Shop();
    ASSERT_NE(s, nullptr);
    // The number of offers on the box, skin and case tabs, in the order of the tab numbers.
    const size_t offers[] = {3, 8, 5};
    for (int tab = 0; tab < 3; ++tab) {
        s->navigBut(tab);
        Frames(1);
        EXPECT_EQ(s->box.size(), offers[tab]);
        // Each class differs from the one before, so every call sets a new filter; calling set()
        // with the class already chosen would clear it, as the step after this loop does.
        for (int cl = 1; cl <= 4; ++cl) {
            s->set(cl);
            Frames(1);
            EXPECT_EQ(s->act, cl);
            // The first half of an entry is its class, and -1 marks an offer for every class,
            // which stays visible under any filter.
            for (const auto& [key, entry] : s->box)
                EXPECT_EQ(entry.second->gameObject()->activeSelf(),
                          entry.first == cl || entry.first == -1);
            EXPECT_EQ(s->shown, Shown(*s));
        }
        // The chosen class again shows every offer.
        s->set(4);
        EXPECT_EQ(s->act, 0);
        EXPECT_EQ(Shown(*s), static_cast<int>(offers[tab]));
        // The height is checked with the filter off, against the full number of offers on the tab.
        EXPECT_FLOAT_EQ(s->zona->size().y, ListHeight(offers[tab], 5, kShopRow));
    }
    EXPECT_FALSE(ErrorShown());
    for (const LogLine& line : log.lines())
        EXPECT_LT(line.level, LogLevel::Warning) << line.text;
}

TEST_F(ScreensTest, SevenWeaponsMakeFourRowsAndTheEquippedFifthIsScrolledToTheTop) {
    std::string file = "<snip>";
    // Weapon numbers repeat as 0, 1, 2, 0, 1, 2, 0, so entries are told apart by position: the one
    // at position 4 holds weapon 1.
    for (int i = 0; i < 7; ++i)
        file += "<item id=\"" + std::to_string(i) + "\"><weapon>" + std::to_string(i % 3) +
                "</weapon><count>0</count><kamo1>0</kamo1><kamo2>0</kamo2><kamo3>0</kamo3>"
                "<kamo4>0</kamo4></item>";
    WriteXml("snip", file + "</snip>");
    // Positions count from zero, so 4 is the fifth entry. At two to a row it stands in row 4 / 2 =
    // 2, which gives the scroll of 2 * 172 = 344 expected below, in a list 4 * 172 = 688 high.
    gameData::Set(4)["osnov"] = 4;
    gameData::gameClass = 4;
    Open("sclad");
    sclad* s = Inventory();
    EXPECT_EQ(s->entryCount(), 7u);
    EXPECT_FLOAT_EQ(s->zona->size().y, 4 * 172.0f);
    // Row 2 at the top, before the list springs back into its bounds.
    s->weaponBut(kSecondarySlot, 4);
    // Coming back from the other slot makes the list scroll to the equipped weapon. No frame may
    // run between this call and the check, or the list would already be moving back.
    s->weaponBut(kPrimarySlot, 4);
    EXPECT_FLOAT_EQ(s->zona->anchoredPosition().y, 2 * 172.0f);
    EXPECT_EQ(s->allWeap.at(4)->view.name->color, Color(kMenuAccent));
}

TEST_F(ScreensTest, DraggingOverThePreviewTurnsTheSoldier) {
    Open("sclad");
    sclad* s = Inventory();
    auto* turn = GameObject::Find("weaponRotate")->GetComponent<weaponRotate>();
    ASSERT_NE(turn, nullptr);
    const Quaternion before = s->pers->rotation();
    PointerEventData drag;
    drag.delta = {50.0f, 0.0f};
    turn->OnDrag(drag);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so a
    // value under 0.99 means a turn of more than about 16 degrees.
    EXPECT_LT(Quaternion::Dot(before, s->pers->rotation()), 0.99f);
    // The soldier turns about the vertical axis only.
    EXPECT_NEAR((s->pers->rotation() * Vector3::up()).y, 1.0f, 1e-4f);
}

TEST_F(ScreensTest, EquippingThroughTheListWritesTheLoadoutAndMarksTheEntry) {
    OwnMore();
    gameData::gameClass = 4;
    Open("sclad");
    sclad* s = Inventory();
    s->weaponBut(kSecondarySlot, 4);
    Frames(1);
    // Taken after the slot was changed, so the comparison covers only what select() writes.
    const auto before = Snapshot();
    Ref<scladFrame> second = s->allWeap.at(1);
    second->select();
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{"set4.kravix"});
    // "dop" holds the position in the list and "dopW" the weapon found there: position 1 of the
    // file from OwnMore() holds weapon 2.
    EXPECT_EQ(gameData::Set(4).Get("dop"), 1);
    EXPECT_EQ(gameData::Set(4).Get("dopW"), 2);
    EXPECT_EQ(second->view.name->color, Color(kMenuAccent));
    // The entry worn before has to lose its mark, so that one weapon alone looks equipped.
    EXPECT_EQ(s->allWeap.at(0)->view.name->color, Color(Color32(205, 205, 205, 255)));
    // The slot button shows the new weapon.
    EXPECT_EQ(s->butWeapon[kSecondarySlot].view.name->text(), second->view.name->text());
    // Again: nothing is written.
    const auto again = Snapshot();
    second->select();
    // Choosing what is already worn must leave the files exactly as they were.
    EXPECT_EQ(Snapshot(), again);
}

TEST_F(ScreensTest, AnExpiredWeaponIsGoneFromTheListAndTheClassWearsTheStartingWeapon) {
    // The second weapon ran out five seconds ago, and the class is set below to be wearing it, so
    // opening the screen has to both drop the entry and change the loadout.
    WriteXml("med",
             "<med><item id=\"0\"><weapon>0</weapon><count>0</count><kamo1>0</kamo1><kamo2>1"
             "</kamo2><kamo3>0</kamo3><kamo4>0</kamo4></item><item id=\"1\"><weapon>2</weapon>"
             "<count>t</count><day>" +
                 DayIn(-5) +
                 "</day><kamo1>0</kamo1><kamo2>0</kamo2><kamo3>0</kamo3><kamo4>0</kamo4></item>"
                 "</med>");
    gameData::Set(2)["osnov"] = 1;
    gameData::Set(2)["osnovW"] = 2;
    gameData::gameClass = 2;
    Open("sclad");
    sclad* s = Inventory();
    EXPECT_EQ(s->entryCount(), 1u);
    EXPECT_FALSE(s->allWeap.count(1));
    EXPECT_EQ(gameData::Set(2).Get("osnov"), 0);
    // The look comes with the starting weapon: its kamo2 is 1 while the other three are 0, so a
    // value read from the wrong field would show up here as 0.
    EXPECT_EQ(gameData::Set(2).Get("osnovKamo"), 1);
    // Reads the saved loadout back, which shows that the change reached the file and not only
    // gameData.
    EXPECT_EQ(ReadLoadout(2).values[0], 0);
    // The starting weapon is the marked one.
    EXPECT_EQ(s->allWeap.at(0)->view.name->color, Color(kMenuAccent));
}

TEST_F(ScreensTest, ACamouflageBoughtOnTheScreenIsWornNextTimeWithoutPaying) {
    // Exactly the price, so the purchase must go through at the limit and leave 0.
    gameData::cr = 30;  // the price of the first camouflage of the first rifle
    Open("sclad");
    sclad* s = Inventory();
    ASSERT_EQ(s->kamoFrames.size(), 4u);
    Ref<kamoFrame> first = s->kamoFrames[1];
    ASSERT_EQ(first->kamoPrice, 30);
    first->touch();
    ASSERT_TRUE(s->kamoBuy.root->activeSelf());
    EXPECT_EQ(s->kamoBuy.price->text(), "30");
    s->kamoBuy.confirm->onClick.Invoke();
    EXPECT_EQ(gameData::cr, 0);
    EXPECT_FALSE(s->kamoBuy.root->activeSelf());
    EXPECT_EQ(first->price->text(), "") << "no price on what is owned";
    // Owned now: touching it puts it on and offers nothing.
    first->touch();
    EXPECT_FALSE(s->kamoBuy.root->activeSelf());
    EXPECT_EQ(gameData::Set(1).Get("osnovKamo"), 1);
    // In the saved loadout, values[1] is the camouflage of the primary weapon and values[0] its
    // position in the list.
    EXPECT_EQ(ReadLoadout(1).values[1], 1);
    // The purchase also marks the look on the weapon's own entry, beside the loadout.
    EXPECT_EQ(ItemInt(FindItem(ReadXml("sht"), 0), "kamo1"), 1);
    // The weapon's own look is always there to go back to.
    s->kamoFrames[0]->touch();
    EXPECT_FALSE(s->kamoBuy.root->activeSelf());
    EXPECT_EQ(gameData::Set(1).Get("osnovKamo"), 0);

    // One crown short of the next one: refused, nothing written.
    gameData::cr = s->kamoFrames[2]->kamoPrice - 1;
    s->kamoFrames[2]->touch();
    // Taken with the panel already open, so it shows that confirming without enough money writes
    // nothing.
    const auto before = Snapshot();
    s->kamoBuy.confirm->onClick.Invoke();
    EXPECT_TRUE(s->noMoney.root->activeSelf());
    EXPECT_EQ(s->noMoney.text->text(), "Недостаточно средств");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScreensTest, APrizeCamouflageLeadsToItsCase) {
    // More than enough crowns, so a sale made by mistake would show as a smaller sum at the end.
    gameData::cr = 1000;
    Open("sclad");
    sclad* s = Inventory();
    // The third look of the first rifle is won from the assault cases.
    Ref<kamoFrame> prize = s->kamoFrames[3];
    prize->touch();
    ASSERT_TRUE(s->kamoBuy.root->activeSelf());
    ASSERT_TRUE(s->kamoBuy.confirm->interactable());
    const auto before = Snapshot();
    // For a prize the same confirm button leads to the case scene instead of selling, so neither
    // the crowns nor the files may change.
    s->kamoBuy.confirm->onClick.Invoke();
    WaitFor("keys");
    EXPECT_EQ(BoxChoice::boxId, 1);
    // The visit starts from the inventory, so what is remembered is -1 and not a tab and filter of
    // the shop.
    EXPECT_EQ(ShopState::actS, -1);
    EXPECT_EQ(gameData::cr, 1000);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScreensTest, TheShopsTabAndFilterSurviveAVisitToACaseAndResetOnTheMainMenu) {
    Open("shop");
    Shop()->navigBut(2);
    Shop()->set(2);
    Ref<shopButton> medic;
    // The filter only hides buttons and the box keeps them all, so the medic's case is picked out
    // by its class.
    for (const auto& [key, entry] : Shop()->box)
        if (entry.first == 2) medic = entry.second;
    ASSERT_TRUE(medic);
    // The id is copied before the click, because the button belongs to the shop scene that the
    // click leaves.
    const int32_t medicCase = medic->id;
    medic->Click();
    WaitFor("keys");
    // One number carries both tab and filter: 7 brings back tab 2 with class 2 below, and in the
    // loot-box test 3 brings back tab 0 with class 3.
    EXPECT_EQ(ShopState::actS, 7);
    EXPECT_EQ(BoxChoice::boxId, medicCase);

    // The case screen's way back.
    UI::loading("shop");
    WaitFor("shop");
    EXPECT_EQ(Shop()->mode, 2);
    EXPECT_EQ(Shop()->act, 2);
    EXPECT_EQ(Shop()->shown, 2) << "the medic's case and the one for every class";

    // Through the main menu the shop starts afresh.
    GameObject::Find("UI")->GetComponent<UI>()->LoadScene("main");
    WaitFor("main");
    GameObject::Find("UI")->GetComponent<UI>()->LoadScene("shop");
    WaitFor("shop");
    EXPECT_EQ(Shop()->mode, 0);
    EXPECT_EQ(Shop()->act, 0);
}

TEST_F(ScreensTest, TheBoxListRemembersItsFilterAndScrollAcrossTheLootBoxGame) {
    Open("shop");
    Shop()->set(3);
    // A scroll other than the starting 0, so that finding 40 after the click proves it was saved.
    Shop()->zona->SetAnchoredPosition({0, 40});
    Shop()->box.begin()->second.second->Click();
    WaitFor("kravix");
    EXPECT_EQ(ShopState::actS, 3);
    EXPECT_FLOAT_EQ(ShopState::posY, 40);
    // Going to the loot-box game through the top bar keeps the memory too.
    GameObject::Find("UI")->GetComponent<UI>()->LoadScene("kravix");
    EXPECT_EQ(ShopState::actS, 3);
    UI::loading("shop");
    WaitFor("shop");
    EXPECT_EQ(Shop()->mode, 0);
    EXPECT_EQ(Shop()->act, 3);
}

TEST_F(ScreensTest, ASkinIsBoughtInTheShopOnceAndThenShownAsOwned) {
    // Enough for one skin at 90, with 99 - 90 = 9 left, which is too little for the next.
    gameData::cr = 99;
    Open("shop");
    shop* s = Shop();
    s->navigBut(1);
    // The medic's "Полевой врач" for 90 crowns, position 2 in the catalogue.
    Ref<shopButton> offer = s->box.at(2).second;
    ASSERT_EQ(offer->price, "90");
    offer->Click();
    ASSERT_TRUE(s->buyPanel.root->activeSelf());
    s->buyPanel.confirm->onClick.Invoke();
    EXPECT_EQ(gameData::cr, 9);
    // The number in the file is the skin's place within its class, 1, and not its catalogue
    // position, 2.
    EXPECT_TRUE(SkinOwned(ReadXml("medSkins"), 1));
    // The button goes dead straight after the purchase, without the shop being built again.
    EXPECT_FALSE(offer->gameObject()->GetComponent<Button>()->interactable());

    // The next one costs more than is left.
    Ref<shopButton> dear = s->box.at(3).second;
    dear->Click();
    s->buyPanel.confirm->onClick.Invoke();
    EXPECT_EQ(s->noMoney.text->text(), "Недостаточно средств");
    EXPECT_EQ(gameData::cr, 9);

    // Built again, the owned skin is not offered.
    Open("shop");
    // The shop is looked up afresh, because s points to the one from before the second Open().
    Shop()->navigBut(1);
    EXPECT_FALSE(Shop()->box.at(2).second->gameObject()->GetComponent<Button>()->interactable());
    EXPECT_TRUE(Shop()->box.at(3).second->gameObject()->GetComponent<Button>()->interactable());
}

TEST_F(ScreensTest, ADamagedWeaponFileShowsTheLoadErrorPanelAndStaysAsItWas) {
    // The file breaks off inside a closing tag, so it cannot be parsed as XML.
    WritePlain("sht.xml", "<sht><item id=\"0\"><weapon>0</wea");
    const std::string damaged = RawBytes("sht.xml");
    Open("sclad");
    EXPECT_TRUE(ErrorShown());
    EXPECT_EQ(Inventory()->entryCount(), 0u);
    // The other classes still open.
    Inventory()->set(2);
    EXPECT_EQ(Inventory()->entryCount(), 1u);
    // Byte for byte the same: a file that cannot be read must not be replaced with a fresh one, or
    // what is left of the player's data would be lost.
    EXPECT_EQ(RawBytes("sht.xml"), damaged);
}

TEST_F(ScreensTest, ADamagedSkinFileStopsThePurchaseOnTheLoadErrorPanel) {
    WritePlain("medSkins.xml", "not xml at all");
    const std::string damaged = RawBytes("medSkins.xml");
    gameData::cr = 500;
    Open("shop");
    shop* s = Shop();
    s->navigBut(1);
    // Position 2 is a medic's skin, so confirming it needs the damaged file.
    s->box.at(2).second->Click();
    s->buyPanel.confirm->onClick.Invoke();
    EXPECT_TRUE(ErrorShown());
    // A file that cannot be read has to stop the purchase before any crowns are taken.
    EXPECT_EQ(gameData::cr, 500);
    EXPECT_EQ(RawBytes("medSkins.xml"), damaged);
}

TEST_F(ScreensTest, ASkinThatCannotBeSavedIsReportedAndCostsNothing) {
    // Set before the screen opens; the message is compared in English at the end.
    gameData::local = 1;
    gameData::cr = 500;
    Open("shop");
    shop* s = Shop();
    s->navigBut(1);
    s->box.at(0).second->Click();
    {
        // Lives only for the confirm click, so just the saving of the purchase meets a full disk
        // and the checks after it run normally.
        DiskFull full;
        s->buyPanel.confirm->onClick.Invoke();
    }
    EXPECT_TRUE(s->noMoney.root->activeSelf());
    EXPECT_EQ(s->noMoney.text->text(), "The purchase could not be saved");
    // The skin could not be stored, so the full 500 crowns must still be there.
    EXPECT_EQ(gameData::cr, 500);
}

}  // namespace
}  // namespace kravix
