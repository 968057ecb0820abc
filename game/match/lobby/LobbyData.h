#pragma once
// The lobby screen's data: which maps it offers, the room sizes of the creation panel and the
// region dropdown's labels in both languages ("lobby/lobby").
#include <optional>
#include <string>
#include <vector>

namespace kravix {

struct LobbyData {
    std::vector<int> maps;
    // Option texts of the room size dropdown, each a decimal player count.
    std::vector<std::string> maxPlayers;
    int maxPlayersChosen = 0;
    // One label per region of the region table.
    std::vector<std::string> regionsRu;
    std::vector<std::string> regionsEn;
};

// The data, or none with the reason in `error` for a missing or damaged file.
std::optional<LobbyData> LoadLobbyData(std::string& error);

}  // namespace kravix
