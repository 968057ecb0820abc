// The match end's numbers: the prize table of both modes with its rounding, the kill ratio and
// the order of the podium.
#include <gtest/gtest.h>

#include <vector>

#include "game/match/end/MatchPrize.h"

namespace kravix {
namespace {

struct PrizeCase {
    const char* name;
    bool tdm;
    int32_t value;  // seconds left (team deathmatch) or rounds won (plant-the-bomb)
    bool win;
    MatchPrize want;
};

class PrizeTable : public ::testing::TestWithParam<PrizeCase> {};

TEST_P(PrizeTable, PaysWhatTheTableSays) {
    const PrizeCase& c = GetParam();
    EXPECT_EQ(c.tdm ? TdmPrize(c.value, c.win) : PtbPrize(c.value, c.win), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PrizeTable,
    ::testing::Values(
        // 150 kills with 3 minutes left: a = 7.
        PrizeCase{"TdmWinThreeMinutesLeft", true, 3 * 60 + 20, true, {315, 420, 42, 8}},
        PrizeCase{"TdmLossThreeMinutesLeft", true, 3 * 60, false, {154, 210, 21, 4}},
        // Nine minutes or more left still pays a = 1.
        PrizeCase{"TdmNineMinutesLeft", true, 9 * 60 + 59, true, {45, 60, 6, 1}},
        PrizeCase{"TdmTenMinutesLeft", true, 600, true, {45, 60, 6, 1}},
        // The clock ran out: a = 10.
        PrizeCase{"TdmClockRanOut", true, 0, true, {450, 600, 60, 12}},
        PrizeCase{"TdmLossFiveMinutesLeft", true, 5 * 60, false, {110, 150, 15, 3}},
        // A loser whose team won no round is paid as for one.
        PrizeCase{"PtbLossNoRound", false, 0, false, {50, 40, 4, 1}},
        PrizeCase{"PtbWinOneRound", false, 1, true, {100, 80, 8, 2}},
        // 1.5 x 3 = 4.5 goes to the even 4; 0.75 x 6 = 4.5 too.
        PrizeCase{"PtbWinThreeRounds", false, 3, true, {300, 240, 24, 4}},
        PrizeCase{"PtbLossSixRounds", false, 6, false, {300, 240, 24, 4}},
        PrizeCase{"PtbLossTwoRounds", false, 2, false, {100, 80, 8, 2}}),
    [](const auto& info) { return info.param.name; });

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(15, 10), 2);
    EXPECT_EQ(RoundHalfEven(45, 10), 4);
    EXPECT_EQ(RoundHalfEven(25, 10), 2);
    EXPECT_EQ(RoundHalfEven(84, 10), 8);
    EXPECT_EQ(RoundHalfEven(86, 10), 9);
    EXPECT_EQ(RoundHalfEven(-15, 10), -2);
}

TEST(KillRatio, IsTheWholeQuotientWithTwoDecimalsOrEmpty) {
    EXPECT_EQ(KillRatio(2, 1), "2.00");
    EXPECT_EQ(KillRatio(5, 2), "2.00");
    EXPECT_EQ(KillRatio(7, 0), "") << "no deaths";
    EXPECT_EQ(KillRatio(1, 2), "") << "below one";
    EXPECT_EQ(KillRatio(-1, 1), "") << "a suicide's negative count";
}

TEST(Podium, PointsWeighEveryCounter) {
    ResultCounters c;
    c.countAddHp = 7;
    c.countAddBr = 3;
    c.countRes = 1;
    c.bombSetupCount = 1;
    c.bombDeactCount = 1;
    c.killsInHead = 2;
    c.killsMina = 1;
    c.killsForGame = 4;
    c.killsInSlide = 1;
    c.kills = 99;  // the career count does not rank
    EXPECT_EQ(PodiumPoints(c), 7 + 3 + 150 + 200 + 400 + 50 + 25 + 400 + 100);
}

TEST(Podium, RunsFromTheFewestPointsToTheMostAndKeepsTies) {
    const std::vector<int64_t> points = {500, 100, 300, 100, 900, 700};
    const std::vector<size_t> want = {1, 3, 2, 0, 5, 4};
    EXPECT_EQ(PodiumOrder(points), want);
    // With six winners the first five stand on the podium: the highest scorer (index 4) is the
    // one left off.
    EXPECT_EQ(PodiumOrder(points)[5], 4u);
}

}  // namespace
}  // namespace kravix
