/*
 * Checks what loading an inventory category does to items whose day has passed. WeapLoad drops
 * them from the document and its file, and a loadout that wears one falls back to item 0, in
 * gameData and in its set file; where nothing has expired, nothing is written. The tests plant a
 * category file with Item and WriteXml, dress loadouts with Equip, load, and then compare memory
 * with what is read back from disk. The start-up load has to run before that, as it creates the
 * files and fills gameData. Further tests cover damaged or misplaced files and the camouflage
 * document.
 */
#include "game/profile/ScladData.h"

#include "ProfileFixture.h"
#include "engine/core/Log.h"

namespace kravix {
namespace {

std::string Day(int64_t days, Culture culture) {
    return FormatDateTime(AddDays(LocalNow(), days), culture);
}

// An item element; day is empty for a permanent one.
std::string Item(int id, int weapon, const std::string& day, std::array<int, 4> kamo = {}) {
    std::string xml = "<item id=\"" + std::to_string(id) + "\"><weapon>" + std::to_string(weapon) +
                      "</weapon><count>" + (day.empty() ? "0" : "t") + "</count>";
    if (!day.empty()) xml += "<day>" + day + "</day>";
    for (int n = 0; n < 4; ++n)
        xml += "<kamo" + std::to_string(n + 1) + ">" + std::to_string(kamo[n]) + "</kamo" +
               std::to_string(n + 1) + ">";
    return xml + "</item>";
}

std::vector<int> ItemIds(const pugi::xml_document& doc) {
    std::vector<int> ids;
    for (auto item : doc.document_element().children("item"))
        ids.push_back(item.attribute("id").as_int());
    return ids;
}

// Changes the given keys in memory and saves the loadout, so both sides agree before the test
// starts. Keys not listed keep their values.
void Equip(int n, std::initializer_list<std::pair<const char*, int32_t>> values) {
    for (auto [key, value] : values)
        gameData::Set(n)[key] = value;
    ASSERT_TRUE(DataSaver::SaveSet(n));
}

class ScladTest : public ProfileTest {
  protected:
    // The base SetUp has to come first: it creates the folder into which the load writes its
    // default files.
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_TRUE(DataSaver().Load());
    }
    std::string yesterday() const { return Day(-1, DeviceCulture()); }
    std::string tomorrow() const { return Day(1, DeviceCulture()); }
};

// Item 1 expired yesterday and loadout 2 wears it. The slot falls back to item 0 with weapon 0 and
// camouflage 4, which is kamo2 of item 0, the second class's entry, and not the 2 worn before.
TEST_F(ScladTest, ExpiredPrimaryOfTheMedicResetsItsSlot) {
    WriteXml("med", "<med>" + Item(0, 0, "", {1, 4, 2, 3}) + Item(1, 7, yesterday(), {0, 2, 0, 0}) +
                        Item(2, 9, tomorrow()) + "</med>");
    Equip(2, {{"osnov", 1}, {"osnovW", 7}, {"osnovKamo", 2}, {"dop", 5}});
    // Loadout 1 wears an item with the same id from another category, so its slot must not be
    // reset.
    Equip(1, {{"osnov", 1}, {"osnovW", 3}});

    ScladData sclad;
    ASSERT_TRUE(sclad.WeapLoad("med", gameData::set2["osnov"]));
    EXPECT_EQ(sclad.clName, "med");
    EXPECT_EQ(ItemIds(sclad.weaponData), (std::vector<int>{0, 2}));
    EXPECT_EQ(gameData::set2["osnov"], 0);
    EXPECT_EQ(gameData::set2["osnovW"], 0);
    EXPECT_EQ(gameData::set2["osnovKamo"], 4);
    EXPECT_EQ(gameData::set2["dop"], 5);
    EXPECT_EQ(gameData::set1["osnov"], 1);

    EXPECT_EQ(ItemIds(ReadXml("med")), (std::vector<int>{0, 2}));
    auto saved = ReadLoadout(2);
    // In the record the camouflage comes before the weapon: osnov 0, osnovKamo 4, osnovW 0, then
    // dop 5.
    EXPECT_EQ(saved.values[0], 0);
    EXPECT_EQ(saved.values[1], 4);
    EXPECT_EQ(saved.values[2], 0);
    EXPECT_EQ(saved.values[3], 5);
    EXPECT_EQ(ReadLoadout(1).values[0], 1);
}

// A category file shared by the classes and the loadout key it fills; the keys of weapon and
// camouflage are that key with W and Kamo added.
struct SharedSlot {
    const char* file;
    const char* slot;
};

class SharedExpiry : public ScladTest, public ::testing::WithParamInterface<SharedSlot> {};

TEST_P(SharedExpiry, OneExpiredItemEquippedByTwoClasses) {
    const std::string file = GetParam().file;
    const std::string slot = GetParam().slot;
    WriteXml(file, "<" + file + ">" + Item(0, 0, "", {3, 5, 7, 9}) + Item(4, 11, yesterday()) +
                       Item(6, 12, tomorrow()) + "</" + file + ">");
    // The joined key strings are temporaries that live until the call ends, long enough for Equip
    // to use their pointers.
    Equip(1, {{slot.c_str(), 4}, {(slot + "W").c_str(), 11}, {(slot + "Kamo").c_str(), 1}});
    Equip(3, {{slot.c_str(), 4}, {(slot + "W").c_str(), 11}, {(slot + "Kamo").c_str(), 2}});
    Equip(4, {{slot.c_str(), 6}, {(slot + "W").c_str(), 12}, {(slot + "Kamo").c_str(), 1}});
    auto before = Snapshot();

    ScladData sclad;
    ASSERT_TRUE(sclad.WeapLoad(file, -1));
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(gameData::Set(n)[slot], 0);
        EXPECT_EQ(gameData::Set(n)[slot + "W"], 0);
        // Each class gets its own camouflage of item 0, whose list is 3, 5, 7, 9: loadout 1 takes
        // the first, loadout 3 the third.
        EXPECT_EQ(gameData::Set(n)[slot + "Kamo"], n == 1 ? 3 : 7);
        auto saved = ReadLoadout(n);
        for (size_t i = 0; i < std::size(kLoadoutKeys); ++i)
            EXPECT_EQ(saved.values[i], gameData::Set(n).Get(kLoadoutKeys[i])) << kLoadoutKeys[i];
    }
    EXPECT_EQ(gameData::set4[slot], 6);
    EXPECT_EQ(gameData::set2[slot], 0);
    auto after = Snapshot();
    // Equal inode and time show that the loadouts without the expired item were not even
    // rewritten.
    EXPECT_EQ(after["set2.kravix"], before["set2.kravix"]);
    EXPECT_EQ(after["set4.kravix"], before["set4.kravix"]);
    EXPECT_EQ(ItemIds(ReadXml(file)), (std::vector<int>{0, 6}));

    auto set1 = ReadLoadout(1);
    // Each weapon slot takes three places, the id, the camouflage and the weapon: osnov starts at
    // 0, dop at 3, bb at 6.
    size_t slotIndex = slot == "dop" ? 3 : 6;
    EXPECT_EQ(set1.values[slotIndex], 0);
    EXPECT_EQ(set1.values[slotIndex + 1], 3);
    EXPECT_EQ(set1.values[slotIndex + 2], 0);
}

INSTANTIATE_TEST_SUITE_P(Slots, SharedExpiry,
                         ::testing::Values(SharedSlot{"pist", "dop"}, SharedSlot{"knife", "bb"}),
                         [](const auto& info) { return std::string(info.param.file); });

// A skin has no camouflage, so two values are reset: skin at place 9 of the record and skinW at
// place 10. The primary weapon in the same loadout stays at 3.
TEST_F(ScladTest, ExpiredSkinResetsTheClassSkin) {
    WriteXml("shtSkins",
             "<shtSkins><item id=\"0\"><skin>0</skin><count>0</count></item><item id=\"2\"><skin>"
             "8</skin><count>t</count><day>" +
                 yesterday() + "</day></item></shtSkins>");
    Equip(1, {{"skin", 2}, {"skinW", 8}, {"osnov", 3}});
    ScladData sclad;
    ASSERT_TRUE(sclad.WeapLoad("shtSkins", gameData::set1["skin"]));
    EXPECT_EQ(gameData::set1["skin"], 0);
    EXPECT_EQ(gameData::set1["skinW"], 0);
    EXPECT_EQ(gameData::set1["osnov"], 3);
    EXPECT_EQ(ReadLoadout(1).values[9], 0);
    EXPECT_EQ(ReadLoadout(1).values[10], 0);
    EXPECT_EQ(ItemIds(ReadXml("shtSkins")), (std::vector<int>{0}));
}

TEST_F(ScladTest, ExpiredItemNobodyWearsIsOnlyRemoved) {
    // Two expired items stand next to each other, so removing the first must not make the walk
    // skip the second.
    WriteXml("snip", "<snip>" + Item(0, 0, "") + Item(1, 2, yesterday()) + Item(2, 3, yesterday()) +
                         "</snip>");
    // Item 0 has camouflage 0 for each class, so the 6 would turn to 0 if the loadout were reset
    // without need.
    Equip(4, {{"osnov", 0}, {"osnovW", 0}, {"osnovKamo", 6}});
    auto before = Snapshot();
    ScladData sclad;
    ASSERT_TRUE(sclad.WeapLoad("snip", 0));
    EXPECT_EQ(ItemIds(ReadXml("snip")), (std::vector<int>{0}));
    EXPECT_EQ(gameData::set4["osnovKamo"], 6);
    EXPECT_EQ(Snapshot()["set4.kravix"], before["set4.kravix"]);
}

TEST_F(ScladTest, FutureExpiryStaysAndNothingIsWritten) {
    WriteXml("eng", "<eng>" + Item(0, 0, "") + Item(1, 5, tomorrow()) + "</eng>");
    Equip(3, {{"osnov", 1}, {"osnovW", 5}});
    auto before = Snapshot();
    ScladData sclad;
    ASSERT_TRUE(sclad.WeapLoad("eng", 1));
    EXPECT_EQ(ItemIds(sclad.weaponData), (std::vector<int>{0, 1}));
    EXPECT_EQ(gameData::set3["osnov"], 1);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScladTest, ExpiryWrittenInTheOtherCultureIsStillRead) {
    // The device now uses Russian while the days in the file are in English format, as after a
    // change of language. One is past and one to come, so both outcomes are covered.
    SetDeviceLanguage("ru");
    WriteXml("sht", "<sht>" + Item(0, 0, "") + Item(1, 1, Day(-1, Culture::English)) +
                        Item(2, 2, Day(1, Culture::English)) + "</sht>");
    ScladData sclad;
    ASSERT_TRUE(sclad.WeapLoad("sht", 0));
    EXPECT_EQ(ItemIds(ReadXml("sht")), (std::vector<int>{0, 2}));
    EXPECT_EQ(ParseItemDay(Day(0, Culture::Russian)), ParseItemDay(Day(0, Culture::English)));
}

// An expiry that cannot be read, or is absent although the count is "t", counts as not expired:
// the item and the slot that wears it stay, and a message names the file and the text.
TEST_F(ScladTest, UnreadableExpiryKeepsTheItem) {
    WriteXml("sht", "<sht>" + Item(0, 0, "") + Item(1, 1, "someday") +
                        "<item id=\"2\"><weapon>1</weapon><count>t</count></item></sht>");
    Equip(1, {{"osnov", 1}});
    auto before = Snapshot();
    Log::Capture log;
    ScladData sclad;
    ASSERT_TRUE(sclad.WeapLoad("sht", 1));
    EXPECT_EQ(ItemIds(sclad.weaponData), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(log.Contains("sht.xml: unreadable expiry \"someday\""));
    EXPECT_EQ(gameData::set1["osnov"], 1);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScladTest, RenamedCategoryFileFailsAndKeepsTheLoadedDocument) {
    ScladData sclad;
    ASSERT_TRUE(sclad.WeapLoad("snip", 0));
    // The copy opens and parses without trouble; what gives it away is its root element, med where
    // sht is expected.
    std::filesystem::copy_file(File("med.xml"), File("sht.xml"),
                               std::filesystem::copy_options::overwrite_existing);
    auto before = Snapshot();
    EXPECT_FALSE(sclad.WeapLoad("sht", 0));
    EXPECT_EQ(sclad.clName, "snip");
    EXPECT_STREQ(sclad.weaponData.document_element().name(), "snip");
    EXPECT_EQ(Snapshot(), before);
    // The failed load left name and document as a matching pair, so this save goes to snip.xml.
    // Had the name alone moved on, the snip items would have landed in sht.xml.
    ASSERT_TRUE(sclad.saverWeap());
    EXPECT_STREQ(ReadXml("snip").document_element().name(), "snip");
    EXPECT_STREQ(ReadXml("sht").document_element().name(), "med");
}

TEST_F(ScladTest, DamagedInventoryFilesFail) {
    std::string good = RawBytes("pist.xml");
    auto other = SealText(Plain("pist.xml"), "AqwNfvZeRmcxUoyPalKgiHbsDtwEnrQm");
    // A byte short, the first block alone, another key, and an empty file.
    for (const std::string& bad : {good.substr(0, good.size() - 1), good.substr(0, 16),
                                   std::string(other->begin(), other->end()), std::string()}) {
        WriteRaw("pist.xml", bad);
        WriteRaw("pistKamo.xml", bad);
        ScladData sclad;
        EXPECT_FALSE(sclad.WeapLoad("pist", -1));
        EXPECT_FALSE(sclad.loadKamo("pistKamo"));
        EXPECT_TRUE(sclad.clName.empty());
        EXPECT_TRUE(sclad.kName.empty());
        // With nothing loaded the name is empty and saving is refused, so the damaged file keeps
        // its bytes.
        EXPECT_FALSE(sclad.saverWeap());
        EXPECT_FALSE(sclad.saverKamo());
        EXPECT_EQ(RawBytes("pist.xml"), bad);
    }
    // A category file that is absent is a failure as well, not an empty inventory.
    std::filesystem::remove(File("pist.xml"));
    EXPECT_FALSE(ScladData().WeapLoad("pist", -1));
}

TEST_F(ScladTest, CamouflageDocumentRoundTrips) {
    ScladData sclad;
    ASSERT_TRUE(sclad.loadKamo("medKamo"));
    EXPECT_EQ(sclad.kName, "medKamo");
    auto weapon = sclad.kamoData.document_element().append_child("weapon");
    weapon.append_attribute("id").set_value(3);
    weapon.append_child("kamo").append_attribute("id").set_value(2);
    ASSERT_TRUE(sclad.saverKamo());

    ScladData again;
    ASSERT_TRUE(again.loadKamo("medKamo"));
    // Compared as text, which covers the whole tree; the check after it follows the one path added
    // above.
    EXPECT_EQ(XmlToText(again.kamoData), XmlToText(sclad.kamoData));
    EXPECT_EQ(
        again.kamoData.child("medKamo").child("weapon").child("kamo").attribute("id").as_int(), 2);
    EXPECT_FALSE(again.loadKamo("engKamo_missing"));
    std::filesystem::copy_file(File("medKamo.xml"), File("engKamo.xml"),
                               std::filesystem::copy_options::overwrite_existing);
    // Like WeapLoad, loadKamo refuses a root element that does not match the name and keeps what
    // it had loaded.
    EXPECT_FALSE(again.loadKamo("engKamo"));
    EXPECT_EQ(again.kName, "medKamo");
}

}  // namespace
}  // namespace kravix
