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
    // The room server to play through; empty host: the embedded one.
    std::string serverHost;
    uint16_t serverPort = 0;
    // Draws offscreen and writes the last frame there as a PNG, then quits.
    std::string screenshot;
    // The window (or screenshot) size in pixels.
    int width = 1280;
    int height = 720;
    // The version check's endpoint; unset leaves the environment or the build setting.
    std::optional<std::string> versionUrl;
    // Where the start scene goes once the profile is read; empty: the main menu.
    std::string afterLoad;
    bool fullscreen = false;
    int windowWidth = 0;  // 0: the window starts maximised
    int windowHeight = 0;
    bool printFps = false;  // one line a second with the frame rate and frame times
    int quality = -1;       // -1: the saved or measured quality level
    // Seconds a quick-play room of the embedded server waits before bots fill it; 0: never.
    int botWait = 10;
};

// "HOST:PORT" (the host may be a name, an IPv4 address or a bracketed IPv6 one); false with the
// reason in `error` for anything else.
bool ParseServerAddress(const std::string& text, std::string& host, uint16_t& port,
                        std::string& error);

struct ParsedOptions {
    std::optional<ClientOptions> options;
    std::string error;  // why parsing failed, when options is empty
};

ParsedOptions ParseClientOptions(const std::vector<std::string>& args);
const char* ClientUsage();

}  // namespace kravix
