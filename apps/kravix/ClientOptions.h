#pragma once
// The game client's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kravix {

struct ClientOptions {
    bool headless = false;
    std::string scene = "load";
    int64_t frames = -1;  // -1: until the game quits
    bool listScenes = false;
    bool help = false;
};

struct ParsedOptions {
    std::optional<ClientOptions> options;
    std::string error;  // why parsing failed, when options is empty
};

ParsedOptions ParseClientOptions(const std::vector<std::string>& args);
const char* ClientUsage();

}  // namespace kravix
