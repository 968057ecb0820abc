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
    bool fullscreen = false;
    int windowWidth = 0;  // 0: the window starts maximised
    int windowHeight = 0;
    bool printFps = false;   // one line a second with the frame rate and frame times
    std::string screenshot;  // saves the last frame of --frames N as this PNG
    int quality = -1;        // -1: the saved or measured quality level
};

struct ParsedOptions {
    std::optional<ClientOptions> options;
    std::string error;  // why parsing failed, when options is empty
};

ParsedOptions ParseClientOptions(const std::vector<std::string>& args);
const char* ClientUsage();

}  // namespace kravix
