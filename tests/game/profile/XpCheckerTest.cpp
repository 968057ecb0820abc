/*
 * Checks how points are added to a profile and turned into a rank from 1 to 90. Each case writes
 * the shared gameData, calls checkXP once and reads both values back, and the fixture then resets
 * gameData so that no case starts from another's points. A separate test checks the threshold
 * table that the ranks come from.
 */
#include "game/profile/xpChecker.h"

#include <gtest/gtest.h>

#include "game/profile/gameData.h"

namespace kravix {
namespace {

struct XpCase {
    int32_t xp;
    int32_t add;
    int32_t rank;
    int32_t xpAfter;
};

class CheckXp : public ::testing::TestWithParam<XpCase> {
  protected:
    void TearDown() override { gameData::ResetToInitial(); }
};

TEST_P(CheckXp, AddsAndRanks) {
    const XpCase& c = GetParam();
    gameData::xp = c.xp;
    gameData::rank = 1;
    xpChecker::checkXP(c.add);
    EXPECT_EQ(gameData::rank, c.rank);
    EXPECT_EQ(gameData::xp, c.xpAfter);
}

// A rank starts exactly on its threshold: 119 points are rank 1, 120 are rank 2. Totals stay
// within 0 and 23046000, so 22477800 + 600000 = 23077800 is cut to the top. The last case would
// overflow a plain 32-bit sum.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckXp,
    ::testing::Values(XpCase{0, 119, 1, 119}, XpCase{0, 120, 2, 120}, XpCase{0, 0, 1, 0},
                      XpCase{3800, 100, 5, 3900}, XpCase{18799, 1, 10, 18800},
                      XpCase{23799, 1, 11, 23800}, XpCase{5999999, 1, 60, 6000000},
                      XpCase{6568199, 0, 60, 6568199}, XpCase{22477800, 0, 89, 22477800},
                      XpCase{23045999, 0, 89, 23045999}, XpCase{22477800, 600000, 90, 23046000},
                      XpCase{23046000, 1, 90, 23046000}, XpCase{100, -500, 1, 0},
                      XpCase{23046000, 2147483647, 90, 23046000}));

TEST(XpTable, ThresholdsRise) {
    EXPECT_EQ(xpChecker::xpTable.front(), 0);
    EXPECT_EQ(xpChecker::maxXp, 23046000);
    for (size_t k = 1; k < xpChecker::xpTable.size(); ++k)
        EXPECT_GT(xpChecker::xpTable[k], xpChecker::xpTable[k - 1]) << k;
    for (size_t k = 60; k < xpChecker::xpTable.size(); ++k)
        EXPECT_EQ(xpChecker::xpTable[k] - xpChecker::xpTable[k - 1], 568200) << k;
    for (int32_t rank = 1; rank <= 90; ++rank)
        EXPECT_EQ(xpChecker::RankOf(xpChecker::xpTable[rank - 1]), rank);
}

}  // namespace
}  // namespace kravix
