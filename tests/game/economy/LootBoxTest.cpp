// The loot-box machine's rules without its screen: the thousandth box, golden boxes drawing from
// the better end, the shipped boxes' tables, the boxes-file record, storing every kind of prize,
// and boxes that settle inside the machine whatever way they are dropped.
#include <cmath>

#include "engine/core/Log.h"
#include "game/economy/Catalogues.h"
#include "game/economy/Inventory.h"
#include "game/economy/LootBox.h"
#include "game/profile/ScladData.h"
#include "game/profile/gameData.h"
#include "game/profile/xpChecker.h"
#include "tests/game/economy/EconomyFixture.h"

namespace kravix {
namespace {

// Loads by resource path, so id 2 reads "kravix/2". Each caller asserts that the pointer is not
// null before it uses the box, which ends that test instead of crashing the whole run.
std::shared_ptr<const boxData> ShippedBox(int id) {
    return boxData::Load("kravix/" + std::to_string(id));
}

TEST(LootBoxDraw, TheThousandthBoxPaysTheTopFirstTierPrizeAndTheNextDrawsAgain) {
    auto box = ShippedBox(1);
    ASSERT_NE(box, nullptr);
    const int32_t top = static_cast<int32_t>(box->prizes1.size()) - 1;
    RandomSource rng(7);
    // prizeGenerate takes the count by reference and advances it, so starting one below kSureBox
    // makes the very next call the sure one. The count is not reset by that draw: it stands at
    // kSureBox afterwards, which the second expectation pins down.
    int32_t count = kSureBox - 1;
    EXPECT_EQ(prizeGenerate(*box, false, count, rng).tier1, top);
    EXPECT_EQ(count, kSureBox);
    // After it, draws are spread over the table again.
    int tops = 0;
    // The draws go on from the same count. A guarantee that stayed on once the count was reached
    // would give 200 tops here; the bound of 40 allows up to a fifth.
    for (int i = 0; i < 200; ++i)
        tops += prizeGenerate(*box, false, count, rng).tier1 == top;
    EXPECT_LT(tops, 40);
}

TEST(LootBoxDraw, AGoldenBoxDrawsTierOneFromEightyAndItsBetterTierFromTheLastEight) {
    for (int id = 1; id <= 3; ++id) {
        auto box = ShippedBox(id);
        ASSERT_NE(box, nullptr) << id;
        // The box itself says which tier gets the better end: 3 selects tier3 of the draw, and
        // other values are read here as tier2.
        const int32_t g = box->goldenTier();
        ASSERT_GT(g, 0);
        const size_t L = box->tier(g).prizes.size();
        // The first-tier prize that a roll of exactly 80 lands on is the floor for golden draws.
        // Prize indexes grow with the roll, so no roll from 80 up can give a lower index.
        const int32_t lowest1 = DrawPrize(box->boxItemText.chanses1, 80.0f);
        RandomSource rng(100 + id);
        int32_t count = 0;
        int last4 = 0;
        constexpr int kDraws = 20000;
        for (int i = 0; i < kDraws; ++i) {
            const BoxDraw d = prizeGenerate(*box, true, count, rng);
            EXPECT_GE(d.tier1, lowest1);
            const int32_t better = g == 3 ? d.tier3 : d.tier2;
            // Boundaries are inclusive, so the draw may land on the threshold's own prize.
            ASSERT_GE(better, static_cast<int32_t>(L) - 9) << id;
            last4 += better >= static_cast<int32_t>(L) - 4;
        }
        // Thirty-five in a hundred golden draws fall among the last four.
        EXPECT_NEAR(last4 / double(kDraws), 0.35, 0.03) << id;
    }
}

// Compares how often each third-tier prize is drawn from an ordinary box with the share its table
// gives it. The seed is fixed, so a failure repeats exactly.
TEST(LootBoxDraw, OrdinaryBoxesAreSpreadByTheTableChances) {
    auto box = ShippedBox(2);
    ASSERT_NE(box, nullptr);
    const auto& t = box->boxItemText.chanses3;
    RandomSource rng(5);
    std::vector<int> counts(t.size());
    int32_t count = 0;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[static_cast<size_t>(prizeGenerate(*box, false, count, rng).tier3)];
    for (size_t j = 0; j < t.size(); ++j) {
        // The table holds running totals in percent, so a prize's own chance is its entry less the
        // one before. Entries of 30 and then 45 give the second prize 0.15; the first prize is
        // measured from zero.
        const double p = (t[j] - (j ? t[j - 1] : 0.0f)) / 100.0;
        // The tolerance is four standard deviations of a share measured over kDraws, so rare
        // prizes are held to a tighter limit than common ones. For p = 0.1 it is about 0.0039. The
        // added 1e-4 keeps it above zero when p is 0 or 1.
        EXPECT_NEAR(counts[j] / double(kDraws), p, 4 * std::sqrt(p * (1 - p) / kDraws) + 1e-4)
            << "prize " << j;
    }
}

TEST(LootBoxDraw, EveryShippedBoxHasFourTablesWithAPictureAndAnAmountWhereOneIsPaid) {
    for (int id = 1; id <= 3; ++id) {
        auto box = ShippedBox(id);
        ASSERT_NE(box, nullptr);
        for (int32_t pos = 1; pos <= 4; ++pos) {
            const auto t = box->tier(pos);
            ASSERT_FALSE(t.prizes.empty()) << id << " tier " << pos;
            // The running total has to close at exactly 100, or the highest rolls would have no
            // prize to land on.
            EXPECT_EQ(t.chanses.back(), 100.0f);
            for (size_t j = 0; j < t.prizes.size(); ++j) {
                EXPECT_FALSE(t.prizes[j].picture.empty());
                const type k = t.prizes[j].prize.itemType;
                if (k == type::xp || k == type::kred || k == type::vb || k == type::crown) {
                    // The amount of these four kinds is kept as text. A text that is no number
                    // falls back to 0 and so fails in the same way as a zero amount.
                    EXPECT_GT(IntText(t.texts[j]).value_or(0), 0) << id << " tier " << pos;
                }
            }
        }
    }
}

TEST(BoxRecordTest, AMissingBoxIsAddedAndAWrittenRecordReadsBack) {
    pugi::xml_document doc;
    doc.append_child("boxes");
    // The record starts with values that differ from the defaults, so the zero count and the false
    // flag below can only come from the read itself.
    BoxRecord r{5, true};
    ASSERT_TRUE(ReadBoxRecord(doc, "kravix/1", r));
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(r.bonus);
    WriteBoxRecord(doc, "kravix/1", {999, true});
    BoxRecord back;
    ASSERT_TRUE(ReadBoxRecord(doc, "kravix/1", back));
    EXPECT_EQ(back.count, 999);
    EXPECT_TRUE(back.bonus);
    pugi::xml_document other;
    // A document with another root is refused, unlike a proper boxes document that merely lacks
    // the box.
    other.append_child("stats");
    EXPECT_FALSE(ReadBoxRecord(other, "kravix/1", back));
}

// The files and the time are shared by all stores within one test. Later stores therefore see the
// items added earlier, and the remaining times are all reckoned from one instant, which keeps
// their texts exact.
class BoxPrizeTest : public EconomyTest {
  protected:
    PrizeFiles files;
    DateTime now = LocalNow();
};

TEST_F(BoxPrizeTest, EachKindIsStoredWhereItBelongsWithTheTextTheResultListShows) {
    // Balances are global, so the expectations are written as differences from these starting
    // values.
    const int32_t vb = gameData::vb, kr = gameData::kr, cr = gameData::cr, xp = gameData::xp;
    EXPECT_FALSE(StoreBoxPrize({type::vb, 0, 0, 0}, countWin::forever, "500", files, now).listed);
    StoreBoxPrize({type::kred, 0, 0, 0}, countWin::forever, "60", files, now);
    StoreBoxPrize({type::crown, 0, 0, 0}, countWin::forever, "3", files, now);
    StoreBoxPrize({type::xp, 0, 0, 0}, countWin::forever, "700", files, now);
    EXPECT_EQ(gameData::vb, vb + 500);
    EXPECT_EQ(gameData::kr, kr + 60);
    EXPECT_EQ(gameData::cr, cr + 3);
    EXPECT_EQ(gameData::xp, xp + 700);
    EXPECT_EQ(gameData::rank, xpChecker::RankOf(gameData::xp));

    // The rows run in order against the same files, and the order matters: the same weapon stored
    // twice goes from "100%" to "200%". Icon 1 goes with a percentage, 2 with a remaining time and
    // 0 with an empty text. A new timed item shows an hour less than its term, so two hours read
    // as 1 hour.
    struct Case {
        item prize;
        countWin w;
        std::string file;
        int32_t icon;
        std::string text;
    } cases[] = {
        {{type::weapon, 2, 1, 0}, countWin::forever, "sht", 1, "100%"},
        {{type::weapon, 2, 1, 0}, countWin::forever, "sht", 1, "200%"},
        {{type::weapon, 1, 5, 0}, countWin::twoH, "pist", 2, "0 д. 1 ч."},
        {{type::weapon, 1, 6, 0}, countWin::threeD, "knife", 2, "2 д. 23 ч."},
        {{type::skin, 2, 3, 0}, countWin::forever, "engSkins", 0, ""},
        {{type::skin, 1, 4, 0}, countWin::oneD, "snipSkins", 2, "0 д. 23 ч."},
        {{type::kamo, 1, 2, 3}, countWin::forever, "medKamo", 0, ""},
    };
    for (const Case& c : cases) {
        const BoxPrizeResult r = StoreBoxPrize(c.prize, c.w, "", files, now);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.listed);
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.icon, c.icon) << c.file;
        EXPECT_EQ(r.text, c.text) << c.file;
    }
    // A skin owned for good is not added twice; a second day of a timed skin lengthens it.
    StoreBoxPrize({type::skin, 2, 3, 0}, countWin::forever, "", files, now);
    const BoxPrizeResult longer =
        StoreBoxPrize({type::skin, 1, 4, 0}, countWin::oneD, "", files, now);
    EXPECT_EQ(longer.text, "2 д. 0 ч.");
    int owned = 0;
    // Counts the entries for skin 2 in the stored document. An entry without the field reads as -1
    // and is not counted.
    for (pugi::xml_node it : files["engSkins"]->document_element().children("item"))
        owned += ItemInt(it, "skin", -1) == 2;
    EXPECT_EQ(owned, 1);
    // Counted durations and grenades store nothing.
    EXPECT_TRUE(
        StoreBoxPrize({type::weapon, 2, 2, 0}, countWin::oneC, "", files, now).file.empty());
    EXPECT_FALSE(StoreBoxPrize({type::grenade, 0, 0, 0}, countWin::forever, "", files, now).listed);
}

TEST_F(BoxPrizeTest, ADamagedItemFileIsReportedAndNothingIsStoredInIt) {
    WriteRaw("sht.xml", "not a save file");
    const BoxPrizeResult r =
        StoreBoxPrize({type::weapon, 2, 1, 0}, countWin::forever, "", files, now);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.file.empty());
    std::vector<CasePrize> prizes = {{"sclad/1/2", {type::weapon, 2, 1, 0}}};
    // An empty set of files makes OpenPrizeFiles meet the damaged file by itself, independent of
    // whatever the earlier store left in the fixture's set.
    PrizeFiles fresh;
    EXPECT_FALSE(OpenPrizeFiles(prizes, fresh));
    EXPECT_EQ(RawBytes("sht.xml"), "not a save file");
}

// Settled boxes freeze inside the chamber: whatever the seed, five boxes dropped one after
// another with jitter and spin come to rest within the walls and above the floor.
TEST(BoxMachineTest, AThousandSeededDropsSettleInsideTheMachine) {
    RandomSource rng(2024);
    int notSettled = 0, outside = 0;
    // One machine serves all 200 rounds of five boxes, so the thousand drops also check that Clear
    // leaves nothing behind that disturbs the next round.
    BoxMachine machine;
    const MachineShape& s = machine.shape();
    for (int round = 0; round < 200; ++round) {
        machine.Clear();
        for (int32_t i = 0; i < kBoxesPerRound; ++i) {
            machine.Drop(i, {rng.Range(-20.0f, 20.0f), 0.0f}, rng.Range(-12.0f, 12.0f));
            // Half a second between drops, in uneven frames.
            for (float t = 0; t < 0.5f;) {
                // Steps vary from 8 to 40 milliseconds, about 125 down to 25 frames a second, so
                // settling may not depend on a steady frame rate.
                const float dt = rng.Range(0.008f, 0.04f);
                machine.Update(dt);
                t += dt;
            }
        }
        for (int k = 0; k < 600; ++k)
            machine.Update(1.0f / 60.0f);
        for (int32_t i = 0; i < kBoxesPerRound; ++i) {
            notSettled += !machine.boxes()[static_cast<size_t>(i)].settled;
            // Positions are measured from the chamber's centre, so the floor is at minus half the
            // height. A box lying flat has its centre half a side from the floor; asking for only
            // 0.3 of a side tolerates a slight overlap. There is no check against the top.
            const Vector2 p = machine.position(i);
            const bool in =
                std::abs(p.x) <= s.width / 2 - s.box * 0.3f && p.y >= -s.height / 2 + s.box * 0.3f;
            outside += !in;
        }
    }
    EXPECT_EQ(notSettled, 0);
    EXPECT_EQ(outside, 0);
}

TEST(BoxMachineTest, ABoxThatHasSettledStaysWhereItLies) {
    BoxMachine machine;
    machine.Drop(0);
    // Gives the box at most ten simulated seconds. The assertion after the loop matters, because a
    // resting place taken from a moving box would prove nothing.
    for (int k = 0; k < 600 && !machine.boxes()[0].settled; ++k)
        machine.Update(1.0f / 60.0f);
    ASSERT_TRUE(machine.boxes()[0].settled);
    const Vector2 rest = machine.position(0);
    machine.Drop(1, {10, 0});
    for (int k = 0; k < 600; ++k)
        machine.Update(1.0f / 60.0f);
    // Compared exactly, with no tolerance: the second box falls almost straight onto the first,
    // and even the slightest push would show. The second must then come to rest higher than the
    // first.
    EXPECT_EQ(machine.position(0).x, rest.x);
    EXPECT_EQ(machine.position(0).y, rest.y);
    EXPECT_GT(machine.position(1).y, rest.y);
}

}  // namespace
}  // namespace kravix
