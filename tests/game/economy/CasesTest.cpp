// A case's prize table: the draw by cumulative thresholds, tables refused when they would let a
// draw fall past the last prize, the shipped cases' frequencies against their chances, and the
// storing of every kind of prize in the owned-item files and the profile.
#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>

#include "engine/core/Log.h"
#include "game/common/Localized.h"
#include "game/economy/Catalogues.h"
#include "game/economy/Inventory.h"
#include "game/profile/ScladData.h"
#include "tests/game/economy/EconomyFixture.h"
#include "tests/game/match/maps/DataRootFixture.h"

namespace kravix {
namespace {

// DrawPrize gives the first prize whose threshold is not below r. With 50, 80, 100 a draw of
// exactly 50 is prize 0 and 50.01 is prize 1; above the last threshold there is no prize, and the
// result is -1.
TEST(CaseDraw, ThresholdsAreInclusiveUpperBounds) {
    const std::vector<float> t = {50, 80, 100};
    struct Case {
        float r;
        int32_t prize;
    } cases[] = {{0, 0}, {50, 0}, {50.01f, 1}, {80, 1}, {80.01f, 2}, {100, 2}, {100.01f, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(DrawPrize(t, c.r), c.prize) << "r = " << c.r;
}

// Wilson-Hilferty: the chi-square value exceeded with probability 0.001 at df degrees.
double ChiSquareCritical(int df) {
    constexpr double z = 3.0902;  // the normal quantile of 0.999
    const double k = df, a = 2.0 / (9.0 * k);
    // For 2 degrees a is 0.1111 and its root 0.3333, so the result is 2 * 1.919^3, about 14.1. df
    // must be at least 1, since a divides by it.
    return k * std::pow(1.0 - a + z * std::sqrt(a), 3.0);
}

TEST(CaseDraw, HundredThousandOpeningsOfEveryCaseMatchItsChances) {
    auto shop = ShopCatalogue::Load();
    ASSERT_FALSE(shop->keyses.empty());
    for (const ShopBox& k : shop->keyses) {
        auto c = boxData::Load("keys/" + std::to_string(k.id));
        ASSERT_NE(c, nullptr);
        const std::vector<float>& t = c->boxItemText.chanses1;
        // The seed is fixed for each case, so a run can be repeated with the same draws and the
        // statistical check does not pass one time and fail the next.
        std::mt19937 rng(1000 + k.id);
        // Both ends of 0..100 can be drawn.
        std::uniform_real_distribution<float> r(0.0f, std::nextafter(100.0f, 101.0f));
        constexpr int kOpenings = 100000;
        std::vector<int> counts(t.size());
        for (int i = 0; i < kOpenings; ++i) {
            const int32_t j = DrawPrize(t, r(rng));
            // The test has to stop here on -1, because j is used as an index in the next step.
            ASSERT_GE(j, 0);
            ++counts[j];
        }
        double chi = 0;
        int bins = 0;
        for (size_t j = 0; j < t.size(); ++j) {
            // A prize's chance is the step from the threshold before it. Thresholds 50, 80, 100
            // mean chances of 50, 30 and 20 percent, or 50000, 30000 and 20000 expected openings.
            const double expected = kOpenings * (t[j] - (j > 0 ? t[j - 1] : 0.0f)) / 100.0;
            // A threshold equal to the one before gives a prize no chance at all. It must not turn
            // up, and it stays out of the sum, which would otherwise divide by zero.
            if (expected == 0) {
                EXPECT_EQ(counts[j], 0) << c->boxName << " prize " << j;
                continue;
            }
            chi += (counts[j] - expected) * (counts[j] - expected) / expected;
            ++bins;
        }
        // The counts add up to a fixed number of openings, so one of the bins is not free; only
        // bins with a chance are counted.
        EXPECT_LT(chi, ChiSquareCritical(bins - 1)) << c->boxName;
    }
}

// Case files of the test's own, in a data folder of its own.
class CaseTableTest : public DataRootTest {
  protected:
    void SetUp() override {
        DataRootTest::SetUp();
        std::filesystem::create_directories(root / "keys");
    }
    // Writes a case with three fixed prizes. Only the thresholds and durations vary, and they go
    // in as raw JSON text, so that lists of the wrong length or with bad values can be written
    // too. This function hides the inherited Write, which is why the call below names its class.
    void Write(int id, const std::string& chances, const std::string& w1) {
        std::ostringstream text;
        text
            << R"({"boxName": "c", "boxCl": 1, "coin": 1, "prices": "600", "prizes1": [)"
            << R"({"picture": "shop/coin0", "item": {"itemType": 7, "itemId": 10, "itemClass": 0}},)"
            << R"({"picture": "shop/coin1", "item": {"itemType": 6, "itemId": 5, "itemClass": 0}},)"
            << R"({"picture": "sclad/1/1", "item": {"itemType": 0, "itemId": 1, "itemClass": 1}}],)"
            << R"("boxItemText": {"chanses1": )" << chances << R"(, "w1": )" << w1 << "}}";
        DataRootTest::Write("keys/" + std::to_string(id), text.str());
    }
};

TEST_F(CaseTableTest, ATableWhoseThresholdsDoNotRunUpTo100IsRefusedNamingTheFile) {
    // Each entry breaks one rule and leaves the others intact, so the message in problem can be
    // traced to a single cause: the last threshold is exactly 100, thresholds rise from 0, both
    // lists have one entry per prize, and durations lie in 0..10.
    struct Bad {
        const char* chances;
        const char* w1;
        const char* problem;
    } bad[] = {
        {"[50, 80, 99.5]", "[10, 10, 10]", "chanses1 does not reach 100"},
        {"[50, 80, 100.5]", "[10, 10, 10]", "chanses1 does not reach 100"},
        {"[50, 40, 100]", "[10, 10, 10]", "chanses1 is not a rising list of thresholds from 0"},
        {"[-1, 80, 100]", "[10, 10, 10]", "chanses1 is not a rising list of thresholds from 0"},
        {"[80, 100]", "[10, 10, 10]",
         "boxItemText does not give one chance and one duration per prize"},
        {"[50, 80, 100]", "[10, 10]",
         "boxItemText does not give one chance and one duration per prize"},
        {"[50, 80, 100]", "[10, 10, 11]", "w1 holds something that is not a duration 0..10"},
    };
    int id = 1;
    for (const Bad& b : bad) {
        Write(id, b.chances, b.w1);
        Log::Capture log;
        // The number moves on only after the file has been written and its path built, so each
        // table has a file of its own, and the message looked for names exactly that one.
        const std::string path = "keys/" + std::to_string(id++);
        EXPECT_EQ(boxData::Load(path), nullptr) << b.chances;
        EXPECT_TRUE(log.Contains(path + ": " + b.problem)) << b.chances;
    }
    // After the seven refused tables, this one goes into keys/8. It shows that the prizes are
    // sound and that the tables alone caused the refusals.
    Write(id, "[50, 80, 100]", "[10, 10, 3]");
    auto good = boxData::Load("keys/" + std::to_string(id));
    ASSERT_NE(good, nullptr);
    ASSERT_EQ(good->prizes1.size(), 3u);
    // The third prize was written with itemType 0 and duration 3, which must arrive as a weapon
    // for one day.
    EXPECT_EQ(good->prizes1[2].prize.itemType, type::weapon);
    EXPECT_EQ(good->boxItemText.w1[2], countWin::oneD);
    // Without an English name the English interface shows the Russian one.
    const int32_t language = InterfaceLanguage::local;
    InterfaceLanguage::local = 1;
    EXPECT_EQ(good->name(), "c");
    // The language is shared by the whole program, so the value from before is put back for later
    // tests.
    InterfaceLanguage::local = language;
}

// Saves prizes into the owned-item files and reads those back. The time is taken once and passed
// to each SaveItem call, so that end times can be compared exactly and not just roughly.
class SaveItemTest : public EconomyTest {
  protected:
    static item Weapon(int32_t id) { return {type::weapon, id, 1, 0}; }
    static std::optional<DateTime> Day(pugi::xml_node it) {
        return ParseItemDay(it.child("day").text().get());
    }
    static size_t Items(const pugi::xml_document& doc) {
        size_t n = 0;
        for (pugi::xml_node it : doc.document_element().children("item"))
            n += !it.empty();
        return n;
    }
    PrizeFiles files;
    DateTime now = LocalNow();
};

TEST_F(SaveItemTest, APermanentPrizeOfAWeaponOwnedForGoodRaisesItsCount) {
    WriteXml("sht", R"(<sht><item id="0"><weapon>0</weapon><count>0</count></item>)"
                    R"(<item id="1"><weapon>2</weapon><count>1</count></item></sht>)");
    // The weapon is owned without a time limit, so the prize raises its count from 1 to 2, and the
    // file keeps its two items.
    ASSERT_TRUE(SaveItem(Weapon(2), countWin::forever, files, now));
    auto doc = ReadXml("sht");
    EXPECT_EQ(Items(doc), 2u);
    EXPECT_STREQ(FindItem(doc, 1).child("count").text().get(), "2");
}

TEST_F(SaveItemTest, ATimedPrizeExtendsALiveCopyAndReplacesAnExpiredOne) {
    WriteXml("sht",
             "<sht><item id=\"0\"><weapon>0</weapon><count>0</count></item>"
             "<item id=\"4\"><weapon>1</weapon><count>t</count><day>" +
                 DayIn(86400) +
                 "</day></item><item id=\"5\"><weapon>2</weapon>"
                 "<count>t</count><day>" +
                 DayIn(-60) + "</day></item></sht>");
    // Weapon 1 still has a day to run and weapon 2 ran out a minute ago. Both get the same three
    // days, but by different ways, and the number of items stays at three.
    ASSERT_TRUE(SaveItem(Weapon(1), countWin::threeD, files, now));
    ASSERT_TRUE(SaveItem(Weapon(2), countWin::threeD, files, now));
    auto doc = ReadXml("sht");
    EXPECT_EQ(Items(doc), 3u);
    auto extended = Day(FindItem(doc, 4));
    ASSERT_TRUE(extended);
    // The three days are added to the stored end and not to the present time, so the owner keeps
    // the day that was left.
    EXPECT_EQ(*extended, AddSeconds(*ParseItemDay(DayIn(86400)), 3 * 86400));
    // The expired copy went; the new one takes the next id after the last one left.
    pugi::xml_node fresh = FindItem(doc, 5);
    EXPECT_EQ(ItemInt(fresh, "weapon"), 2);
    EXPECT_STREQ(fresh.child("count").text().get(), "t");
    // Nothing is left of the expired copy to build on, so the new time starts from now.
    EXPECT_EQ(Day(fresh), AddSeconds(now, 3 * 86400));
}

TEST_F(SaveItemTest, ANewWeaponIsAppendedForEveryDurationThatCounts) {
    struct Case {
        countWin w;
        int64_t seconds;  // -1: permanent
    } cases[] = {{countWin::oneH, 3600},        {countWin::twoH, 7200},
                 {countWin::threeH, 10800},     {countWin::oneD, 86400},
                 {countWin::threeD, 3 * 86400}, {countWin::sevenD, 7 * 86400},
                 {countWin::forever, -1}};
    int32_t weapon = 10;
    for (const Case& c : cases) {
        // Each case uses another weapon. The same one again would be extended or counted up, and
        // there would be no new last item to look at.
        ASSERT_TRUE(SaveItem(Weapon(weapon++), c.w, files, now));
        auto doc = ReadXml("sht");
        pugi::xml_node last = doc.document_element().last_child();
        EXPECT_EQ(ItemInt(last, "weapon"), weapon - 1);
        // The default of -1 tells a missing entry from one that holds 0, so this also shows that
        // kamo4 was written.
        EXPECT_EQ(ItemInt(last, "kamo4", -1), 0);
        if (c.seconds < 0)
            EXPECT_STREQ(last.child("count").text().get(), "1");
        else
            EXPECT_EQ(Day(last), AddSeconds(now, c.seconds)) << static_cast<int>(c.w);
    }
    const size_t before = Items(ReadXml("sht"));
    // This duration stores nothing: the call succeeds, but the list of items keeps its length.
    ASSERT_TRUE(SaveItem(Weapon(30), countWin::twoC, files, now));
    EXPECT_EQ(Items(ReadXml("sht")), before);
}

TEST_F(SaveItemTest, ACamouflageIsListedOnceUnderItsWeapon) {
    // The second field is the weapon, 2, and the last one is the camouflage, 3, as the KamoOwned
    // checks below show.
    const item kamo{type::kamo, 2, 1, 3};
    ASSERT_TRUE(SaveItem(kamo, countWin::forever, files, now));
    ASSERT_TRUE(SaveItem(kamo, countWin::forever, files, now));
    ASSERT_TRUE(SaveItem({type::kamo, 2, 1, 1}, countWin::forever, files, now));
    auto doc = ReadXml("shtKamo");
    EXPECT_TRUE(KamoOwned(doc, 2, 3));
    EXPECT_TRUE(KamoOwned(doc, 2, 1));
    size_t listed = 0;
    for (pugi::xml_node w : doc.document_element().children("weapon"))
        for (pugi::xml_node k : w.children("kamo"))
            listed += !k.empty();
    // Three saves leave two entries, because the second repeated the first. Counting under all
    // weapons would also find a repeat that was put under another weapon element.
    EXPECT_EQ(listed, 2u);
}

TEST_F(SaveItemTest, CurrencyPrizesAreAddedAndTheProfileSaved) {
    // The balances are shared by the whole program and may hold something already, so the test
    // compares with the values from before. For currency the second field of the item is the
    // amount.
    const int32_t vb = gameData::vb, kr = gameData::kr;
    ASSERT_TRUE(SaveItem({type::vb, 4000, 0, 0}, countWin::forever, files, now));
    ASSERT_TRUE(SaveItem({type::kred, 250, 0, 0}, countWin::forever, files, now));
    EXPECT_EQ(gameData::vb, vb + 4000);
    EXPECT_EQ(gameData::kr, kr + 250);
    // The profile is read back from its file, because a change held only in memory would be lost
    // when the program ends.
    auto saved = DataSaver::ParseProfile(Plain("data.kravix"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->_vb, vb + 4000);
    EXPECT_EQ(saved->_kr, kr + 250);
}

TEST_F(SaveItemTest, AFileThatCannotBeWrittenIsReportedAndKeepsWhatItHeld) {
    // The first prize puts the file in this visit's cache.
    ASSERT_TRUE(SaveItem(Weapon(2), countWin::forever, files, now));
    const std::string before = Plain("sht.xml");
    BlockWrite("sht.xml");
    {
        Log::Capture log;
        // The failed write has to come back as false, so that the caller does not take the prize
        // as stored.
        EXPECT_FALSE(SaveItem(Weapon(3), countWin::forever, files, now));
    }
    UnblockWrite("sht.xml");
    EXPECT_EQ(Plain("sht.xml"), before);
    // The same prize is tried again once the file can be written. It must then be listed exactly
    // once, with the failed attempt leaving no second entry through the cache.
    ASSERT_TRUE(SaveItem(Weapon(3), countWin::forever, files, now));
    size_t copies = 0;
    for (pugi::xml_node it : ReadXml("sht").document_element().children("item"))
        copies += ItemInt(it, "weapon") == 3;
    EXPECT_EQ(copies, 1u);
}

}  // namespace
}  // namespace kravix
