/*
 * Turns experience into a rank through xpTable and stores both in gameData.
 */
#include "game/profile/xpChecker.h"

#include <algorithm>

#include "game/profile/gameData.h"

namespace kravix {

int32_t xpChecker::RankOf(int64_t totalXp) {
    if (totalXp >= maxXp) return static_cast<int32_t>(xpTable.size());
    // A total of 700 is not below 120 or 620 but below 1500 at k = 3, so the rank is 3.
    for (size_t k = 1; k < xpTable.size(); ++k)
        if (totalXp < xpTable[k]) return static_cast<int32_t>(k);
    return static_cast<int32_t>(xpTable.size());
}

void xpChecker::checkXP(int32_t addxp) {
    // Summed wide so that no gain can wrap around.
    int64_t total = int64_t{gameData::xp} + addxp;
    gameData::rank = RankOf(total);
    gameData::xp = static_cast<int32_t>(std::clamp<int64_t>(total, 0, maxXp));
}

}  // namespace kravix
