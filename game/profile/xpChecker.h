#pragma once
// Experience and rank: every gain of experience goes through checkXP.
#include <array>
#include <cstdint>

namespace kravix {

struct xpChecker {
    // Entry k is the experience at which rank k + 1 begins; the last is also the maximum.
    static constexpr std::array<int32_t, 90> xpTable = {
        0,        120,      620,      1500,     2900,     4900,     7500,     10700,    14500,
        18800,    23800,    29600,    36300,    44100,    53000,    63000,    74500,    87400,
        102000,   118400,   136700,   157200,   180000,   205200,   233300,   264400,   298700,
        336500,   378000,   423700,   473700,   528400,   588200,   653400,   724400,   801600,
        885500,   976400,   1074800,  1181100,  1296000,  1419700,  1552900,  1696200,  1849900,
        2014800,  2191200,  2380000,  2581500,  2796400,  3025300,  3268800,  3527500,  3801900,
        4092800,  4400600,  4726000,  5069500,  5431800,  6000000,  6568200,  7136400,  7704600,
        8272800,  8841000,  9409200,  9977400,  10545600, 11113800, 11682000, 12250200, 12818400,
        13386600, 13954800, 14523000, 15091200, 15659400, 16227600, 16795800, 17364000, 17932200,
        18500400, 19068600, 19636800, 20205000, 20773200, 21341400, 21909600, 22477800, 23046000};
    static constexpr int32_t maxXp = xpTable.back();

    // The rank that an experience total reaches.
    static int32_t RankOf(int64_t totalXp);
    // Adds experience to gameData and updates the rank; the caller saves the profile.
    static void checkXP(int32_t addxp);
};

}  // namespace kravix
