#pragma once
// The bot runner's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kravix {

struct BotOptions {
    std::string serverHost;
    uint16_t serverPort = 0;
    int count = 1;
    // A room to join by name; empty: quick play on `mapCode` in rooms of `players`.
    std::string room;
    int mapCode = 0;
    int players = 10;
    int skill = 3;
    uint32_t seed = 1;
    // Seconds of play before the bots leave; they leave sooner when their match ends.
    double duration = 600.0;
    std::string region;
    // Where the bots' profiles go; empty: "bots" in the data folder.
    std::string profiles;
    bool help = false;
};

struct ParsedBotOptions {
    std::optional<BotOptions> options;
    std::string error;
};

ParsedBotOptions ParseBotOptions(const std::vector<std::string>& args);
const char* BotUsage();

}  // namespace kravix
