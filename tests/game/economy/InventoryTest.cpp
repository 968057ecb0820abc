// The inventory's rules: equipping writes the class loadout and nothing else, camouflages are
// paid in crowns exactly, expired items leave and their class falls back, a purchase that cannot
// be saved costs nothing.
#include "game/economy/Catalogues.h"
#include "game/economy/Inventory.h"
#include "tests/game/economy/EconomyFixture.h"

namespace kravix {
namespace {

// Runs equipping and buying against real save files in a fresh profile and checks memory and disk
// separately. The usual course is to set crowns or a loadout in gameData, load the item file into
// ScladData where the call takes one, act, and then compare the result code, gameData and the
// files read back. A Snapshot taken just before the act shows which files it touched. Crowns set
// in gameData are not saved by the test itself, so after a failed purchase the profile on disk
// still shows 100. BlockWrite and DiskFull force the save failures.
class InventoryTest : public EconomyTest {
  protected:
    // The class weapon file with its starting weapon and two more, one of them for a limited
    // time expiring at `day`.
    void GiveWeapons(std::string_view cls, const std::string& day) {
        // The starting weapon's kamo1 to kamo4 are 0, 2, 0 and 1, so the medic's value, 2, occurs
        // once and a fallback that reads another class's element is noticed.
        WriteXml(cls, "<" + std::string(cls) +
                          ">\n <item id=\"0\"><weapon>0</weapon><count>0</count><kamo1>0</kamo1>"
                          "<kamo2>2</kamo2><kamo3>0</kamo3><kamo4>1</kamo4></item>\n"
                          " <item id=\"1\"><weapon>1</weapon><count>3</count><kamo1>0</kamo1>"
                          "<kamo2>0</kamo2><kamo3>0</kamo3><kamo4>0</kamo4></item>\n"
                          " <item id=\"2\"><weapon>2</weapon><count>t</count><day>" +
                          day +
                          "</day><kamo1>0</kamo1><kamo2>0</kamo2><kamo3>0</kamo3>"
                          "<kamo4>0</kamo4></item>\n</" +
                          std::string(cls) + ">");
    }
};

// One slot of one class: the file that may change and the loadout keys under which the item, its
// camouflage and its weapon number are expected.
struct EquipCase {
    int32_t actF;
    int32_t cl;
    const char* file;
    const char* itemKey;
    const char* kamoKey;
    const char* weaponKey;  // empty for the melee slot
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter in its reports instead of dumping raw bytes.
void PrintTo(const EquipCase& c, std::ostream* os) {
    *os << "slot " << c.actF << " class " << c.cl;
}

class EquipTest : public InventoryTest, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(EquipTest, EquippingWritesTheClassLoadoutAndNothingElse) {
    const EquipCase c = GetParam();
    const auto before = Snapshot();
    // Item 2, weapon 7 and camouflage 1 are all different, so two swapped arguments would end up
    // under the wrong keys and fail below.
    ASSERT_EQ(EquipItem(c.actF, c.cl, 2, 7, 1), EquipResult::Equipped);
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{c.file});
    const Loadout& l = gameData::Set(c.cl);
    EXPECT_EQ(l.Get(c.itemKey), 2);
    EXPECT_EQ(l.Get(c.kamoKey), 1);
    // The melee slot keeps its weapon number.
    EXPECT_EQ(l.Get(*c.weaponKey ? c.weaponKey : "bbW"), *c.weaponKey ? 7 : 0);
    // Another class's loadout is untouched.
    EXPECT_EQ(gameData::Set(c.cl == 1 ? 2 : 1).Get(c.itemKey), 0);

    // The file holds what the dictionary holds.
    const DataSaver::set written = ReadLoadout(c.cl);
    // The values in the file have no names here; they are matched by position, so their order must
    // be that of kLoadoutKeys.
    for (size_t i = 0; i < std::size(kLoadoutKeys); ++i)
        EXPECT_EQ(written.values[i], l.Get(kLoadoutKeys[i])) << kLoadoutKeys[i];

    // The same item again changes nothing and writes nothing.
    const auto again = Snapshot();
    // The result code alone would not show a needless save, so the whole folder is compared as
    // well.
    EXPECT_EQ(EquipItem(c.actF, c.cl, 2, 7, 1), EquipResult::Unchanged);
    EXPECT_EQ(Snapshot(), again);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, EquipTest,
    ::testing::Values(EquipCase{kPrimarySlot, 1, "set1.kravix", "osnov", "osnovKamo", "osnovW"},
                      EquipCase{kPrimarySlot, 3, "set3.kravix", "osnov", "osnovKamo", "osnovW"},
                      EquipCase{kSecondarySlot, 4, "set4.kravix", "dop", "dopKamo", "dopW"},
                      EquipCase{kSecondarySlot, 2, "set2.kravix", "dop", "dopKamo", "dopW"},
                      EquipCase{kMeleeSlot, 1, "set1.kravix", "bb", "bbKamo", ""},
                      EquipCase{kMeleeSlot, 4, "set4.kravix", "bb", "bbKamo", ""}));

TEST_F(InventoryTest, EquippingASkinWritesTheClassLoadoutOnly) {
    const auto before = Snapshot();
    // The last two arguments, 1 and 2, land in positions 9 and 10 of the saved loadout.
    ASSERT_EQ(EquipSkin(2, 1, 2), EquipResult::Equipped);
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{"set2.kravix"});
    EXPECT_EQ(ReadLoadout(2).values[9], 1);
    EXPECT_EQ(ReadLoadout(2).values[10], 2);
}

TEST_F(InventoryTest, AnEquipThatCannotBeSavedLeavesTheLoadoutAsItWas) {
    // Held by value, because the comparison at the end needs the old state and not the live
    // loadout.
    const Loadout before = gameData::Set(1);
    BlockWrite("set1.kravix");
    EXPECT_EQ(EquipItem(kPrimarySlot, 1, 1, 1, 0), EquipResult::SaveFailed);
    EXPECT_EQ(gameData::Set(1), before);
}

TEST_F(InventoryTest, AnExpiredEquippedWeaponLeavesAndItsClassFallsBackToTheStartingWeapon) {
    // The limited weapon, item 2, ran out a minute ago. It is then put into the loadout directly,
    // with camouflage 3, so that all three keys differ from what the fallback must leave.
    GiveWeapons("med", DayIn(-60));
    gameData::Set(2)["osnov"] = 2;
    gameData::Set(2)["osnovW"] = 2;
    gameData::Set(2)["osnovKamo"] = 3;
    ScladData data;
    // Loading is what triggers the clean-up: it drops the item from the loaded document and from
    // the file, and resets the loadout of the class passed as the second argument.
    ASSERT_TRUE(data.WeapLoad("med", 2));
    EXPECT_FALSE(FindItem(data.weaponData, 2));
    EXPECT_FALSE(FindItem(ReadXml("med"), 2));
    EXPECT_TRUE(FindItem(ReadXml("med"), 1));
    EXPECT_EQ(gameData::Set(2).Get("osnov"), 0);
    EXPECT_EQ(gameData::Set(2).Get("osnovW"), 0);
    // The medic's camouflage of the starting weapon (kamo2).
    EXPECT_EQ(gameData::Set(2).Get("osnovKamo"), 2);
    // The fallback has to reach the class file too; otherwise the next start would bring back a
    // weapon the player no longer has.
    EXPECT_EQ(ReadLoadout(2).values[2], 0);
    EXPECT_EQ(ReadLoadout(2).values[1], 2);
}

TEST_F(InventoryTest, ATimeLimitedItemStillRunningStays) {
    // The counterpart of the expired case: the same item with an hour left must survive the load
    // and stay equipped.
    GiveWeapons("med", DayIn(3600));
    gameData::Set(2)["osnov"] = 2;
    ScladData data;
    ASSERT_TRUE(data.WeapLoad("med", 2));
    EXPECT_TRUE(FindItem(data.weaponData, 2));
    EXPECT_EQ(gameData::Set(2).Get("osnov"), 2);
}

// What one item entry should show. The time left matters only when count is "t", as other entries
// get no day element.
struct DisplayCase {
    const char* count;
    int64_t secondsLeft;
    int32_t icon;
    const char* text;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << "count " << c.count << " left " << c.secondsLeft << " s";
}

class EntryDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(EntryDisplayTest, AnEntryShowsItsStateIconAndText) {
    const DisplayCase c = GetParam();
    // A fixed time is used both to write the expiry and to read it, so the result does not depend
    // on the clock.
    const DateTime now{2026, 3, 10, 12, 0, 0};
    pugi::xml_document doc;
    pugi::xml_node item = doc.append_child("item");
    item.append_child("count").text() = c.count;
    if (std::string_view(c.count) == "t")
        item.append_child("day").text() =
            FormatDateTime(AddSeconds(now, c.secondsLeft), Culture::English).c_str();
    const EntryState s = EntryDisplay(item, now);
    EXPECT_EQ(s.icon, c.icon);
    EXPECT_EQ(s.text, c.text);
}

// Time left is cut down to whole hours: 2 days, 5 hours and 30 seconds shows 2 and 5, and 59
// minutes shows 0 and 0. A plain count is shown times 100 as a percentage, so 3 gives 300%, while
// 0 has icon 0 and no text.
INSTANTIATE_TEST_SUITE_P(
    States, EntryDisplayTest,
    ::testing::Values(DisplayCase{"t", 2 * 86400 + 5 * 3600 + 30, 2, "2 д. 5 ч."},
                      DisplayCase{"t", 59 * 60, 2, "0 д. 0 ч."}, DisplayCase{"3", 0, 1, "300%"},
                      DisplayCase{"1", 0, 1, "100%"}, DisplayCase{"0", 0, 0, ""}));

TEST(ListHeightTest, RowsAreRoundedUp) {
    // Seven entries in two columns need four rows, 688 in all, and twelve in five columns need
    // three, 396. An empty list has no height.
    EXPECT_FLOAT_EQ(ListHeight(7, 2, kScladRow), 4 * 172.0f);
    EXPECT_FLOAT_EQ(ListHeight(12, 5, kShopRow), 3 * 132.0f);
    EXPECT_FLOAT_EQ(ListHeight(0, 3, kScladRow), 0.0f);
}

// Here crowns is an offset from the offer's price, while crownsAfter is the absolute balance
// expected afterwards.
struct KamoCase {
    int32_t crowns;
    Purchase result;
    int32_t crownsAfter;
};

void PrintTo(const KamoCase& c, std::ostream* os) {
    *os << "price plus " << c.crowns << " crowns";
}

class BuyKamoTest : public InventoryTest, public ::testing::WithParamInterface<KamoCase> {};

TEST_P(BuyKamoTest, ACamouflageCostsItsPriceInCrowns) {
    const KamoCase c = GetParam();
    auto cat = KamoCatalogue::Load("weapons/kamoShturm");
    const KamoWeapon* w = cat->Find(0);
    ASSERT_NE(w, nullptr);
    const KamoOffer* offer = w->Find(1);
    ASSERT_NE(offer, nullptr);
    gameData::cr = offer->price + c.crowns;
    ScladData data;
    ASSERT_TRUE(data.loadKamo("shtKamo"));
    // Taken after loadKamo, so that anything loading may write is not blamed on the purchase.
    const auto before = Snapshot();
    EXPECT_EQ(BuyKamo(data, 0, *offer), c.result);
    EXPECT_EQ(gameData::cr, c.crownsAfter);
    if (c.result == Purchase::Bought) {
        // A weapon that had no camouflage yet gets its element.
        EXPECT_TRUE(KamoOwned(ReadXml("shtKamo"), 0, 1));
        // The balance is read back from the profile file, since a purchase has to save both the
        // camouflage and the reduced crowns.
        EXPECT_EQ(DataSaver::ParseProfile(Plain("data.kravix"))->_cr, c.crownsAfter);
    } else {
        EXPECT_EQ(Snapshot(), before);
    }
}

// The middle case fixes the offer's price at 30: one crown short is 29, and it stays 29. With 25
// to spare the player starts at 55 and ends at 25.
INSTANTIATE_TEST_SUITE_P(Crowns, BuyKamoTest,
                         ::testing::Values(KamoCase{0, Purchase::Bought, 0},
                                           KamoCase{-1, Purchase::NoMoney, 29},
                                           KamoCase{25, Purchase::Bought, 25}));

TEST_F(InventoryTest, AnOwnedCamouflageIsNotSoldAgain) {
    auto cat = KamoCatalogue::Load("weapons/kamoShturm");
    const KamoOffer& offer = *cat->Find(0)->Find(2);
    gameData::cr = 1000;
    ScladData data;
    ASSERT_TRUE(data.loadKamo("shtKamo"));
    ASSERT_EQ(BuyKamo(data, 0, offer), Purchase::Bought);
    // Read after the first purchase, so the checks below cover only the refused second one.
    const int32_t after = gameData::cr;
    const auto before = Snapshot();
    EXPECT_EQ(BuyKamo(data, 0, offer), Purchase::Owned);
    EXPECT_EQ(gameData::cr, after);
    EXPECT_EQ(Snapshot(), before);
    // The second camouflage of the same weapon joins the same element.
    ASSERT_EQ(BuyKamo(data, 0, *cat->Find(0)->Find(1)), Purchase::Bought);
    const pugi::xml_document doc = ReadXml("shtKamo");
    auto weapons = doc.document_element().children("weapon");
    // Two camouflages were bought for weapon 0, yet the file may hold only one weapon element.
    EXPECT_EQ(std::distance(weapons.begin(), weapons.end()), 1);
}

TEST_F(InventoryTest, PrizeCamouflagesLeadToTheirBoxOrCaseAndCostNothing) {
    auto cat = KamoCatalogue::Load("weapons/kamoShturm");
    ScladData data;
    ASSERT_TRUE(data.loadKamo("shtKamo"));
    const KamoOffer& fromCase = *cat->Find(0)->Find(3);
    const KamoOffer& fromBox = *cat->Find(1)->Find(3);
    ASSERT_TRUE(fromCase.keys);
    ASSERT_TRUE(fromBox.box);
    // Plenty of crowns, so that neither result can be confused with a lack of money.
    gameData::cr = 1000;
    const auto before = Snapshot();
    EXPECT_EQ(BuyKamo(data, 0, fromCase), Purchase::ToKeys);
    EXPECT_EQ(BuyKamo(data, 1, fromBox), Purchase::ToBox);
    EXPECT_EQ(gameData::cr, 1000);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(InventoryTest, ACamouflageThatCannotBeSavedTakesNoCrowns) {
    auto cat = KamoCatalogue::Load("weapons/kamoMed");
    const KamoOffer& offer = *cat->Find(1)->Find(1);
    gameData::cr = 500;
    ScladData data;
    ASSERT_TRUE(data.loadKamo("medKamo"));
    // First failure: the camouflage file itself cannot be replaced, so the loaded document must
    // not keep the new camouflage either. The file is read back only after unblocking, because
    // until then a folder has its name.
    BlockWrite("medKamo.xml");
    EXPECT_EQ(BuyKamo(data, 1, offer), Purchase::SaveFailed);
    EXPECT_EQ(gameData::cr, 500);
    EXPECT_FALSE(KamoOwned(data.kamoData, 1, offer.id));
    UnblockWrite("medKamo.xml");
    EXPECT_FALSE(KamoOwned(ReadXml("medKamo"), 1, offer.id));

    // The camouflage file is written but the profile is not: the camouflage goes again.
    BlockWrite("data.kravix");
    // The second save fails after the first has succeeded, so BuyKamo has to take the camouflage
    // out of the file it has just written.
    EXPECT_EQ(BuyKamo(data, 1, offer), Purchase::SaveFailed);
    EXPECT_EQ(gameData::cr, 500);
    EXPECT_FALSE(KamoOwned(ReadXml("medKamo"), 1, offer.id));
    UnblockWrite("data.kravix");
    EXPECT_EQ(DataSaver::ParseProfile(Plain("data.kravix"))->_cr, 100);
}

// Unlike KamoCase, crowns is the whole balance here, as the price is part of the case.
struct SkinCase {
    int32_t crowns;
    int32_t price;
    Purchase result;
    int32_t crownsAfter;
};

void PrintTo(const SkinCase& c, std::ostream* os) {
    *os << c.crowns << " crowns for " << c.price;
}

class BuySkinTest : public InventoryTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(BuySkinTest, ASkinCostsItsPriceInCrowns) {
    const SkinCase c = GetParam();
    gameData::cr = c.crowns;
    const auto before = Snapshot();
    // Class 3 keeps its skins in engSkins. BuySkin takes no loaded document, so no load step comes
    // first.
    EXPECT_EQ(BuySkin(3, 2, c.price), c.result);
    EXPECT_EQ(gameData::cr, c.crownsAfter);
    if (c.result == Purchase::Bought)
        EXPECT_TRUE(SkinOwned(ReadXml("engSkins"), 2));
    else
        EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Crowns, BuySkinTest,
                         ::testing::Values(SkinCase{100, 100, Purchase::Bought, 0},
                                           SkinCase{99, 100, Purchase::NoMoney, 99},
                                           SkinCase{250, 150, Purchase::Bought, 100}));

TEST_F(InventoryTest, ASkinOwnedForALimitedTimeCanBeBoughtForGood) {
    WriteXml("snipSkins",
             "<snipSkins><item id=\"0\"><skin>0</skin><count>0</count></item>"
             "<item id=\"4\"><skin>1</skin><count>t</count><day>" +
                 DayIn(86400) + "</day></item></snipSkins>");
    gameData::cr = 200;
    ASSERT_EQ(BuySkin(4, 1, 170), Purchase::Bought);
    const pugi::xml_document doc = ReadXml("snipSkins");
    // The file holds ids 0 and 4, and the new entry gets 5, one past the last; numbering by the
    // count of entries would give 2. Its count of 0 marks it as owned for good.
    pugi::xml_node added = FindItem(doc, 5);
    ASSERT_TRUE(added);
    EXPECT_STREQ(added.child("count").text().get(), "0");
    EXPECT_EQ(ItemInt(added, "skin"), 1);
    EXPECT_EQ(gameData::cr, 30);
    // Now it is owned for good and not sold again.
    EXPECT_EQ(BuySkin(4, 1, 170), Purchase::Owned);
    EXPECT_EQ(gameData::cr, 30);
}

TEST_F(InventoryTest, ASkinThatCannotBeSavedTakesNoCrowns) {
    gameData::cr = 500;
    const std::string plain = Plain("shtSkins.xml");
    {
        // The block ends the limit before the file is read back and before the next step, which
        // needs the skin file to be writable.
        DiskFull full;
        EXPECT_EQ(BuySkin(1, 1, 90), Purchase::SaveFailed);
    }
    EXPECT_EQ(gameData::cr, 500);
    EXPECT_EQ(Plain("shtSkins.xml"), plain);

    // Now the skin file can be saved but the profile cannot, so the skin has to be taken back out
    // of its file.
    BlockWrite("data.kravix");
    EXPECT_EQ(BuySkin(1, 1, 90), Purchase::SaveFailed);
    EXPECT_EQ(gameData::cr, 500);
    EXPECT_FALSE(SkinOwned(ReadXml("shtSkins"), 1));
    UnblockWrite("data.kravix");
    EXPECT_EQ(DataSaver::ParseProfile(Plain("data.kravix"))->_cr, 100);
}

TEST_F(InventoryTest, ASkinFileThatCannotBeReadSellsNothing) {
    // The text stops inside a tag, so it cannot be parsed; the purchase must report that instead
    // of treating the player as owning no skins.
    WritePlain("medSkins.xml", "<medSkins><item");
    gameData::cr = 500;
    EXPECT_EQ(BuySkin(2, 1, 90), Purchase::LoadFailed);
    EXPECT_EQ(gameData::cr, 500);
}

}  // namespace
}  // namespace kravix
