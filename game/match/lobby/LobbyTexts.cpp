/*
 * Picks lobby texts by the profile's language flag and turns a region code into its place in
 * kLobbyRegions.
 */
#include "game/match/lobby/LobbyTexts.h"

#include "game/profile/gameData.h"

namespace kravix {

std::string_view Lang(std::string_view ru, std::string_view en) {
    return gameData::local != 0 ? en : ru;
}

int RegionIndex(std::string_view code) {
    for (size_t i = 1; i < kLobbyRegions.size(); ++i)
        if (kLobbyRegions[i] == code) return static_cast<int>(i);
    return 0;
}

}  // namespace kravix
