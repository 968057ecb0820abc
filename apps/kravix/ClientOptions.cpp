#include "apps/kravix/ClientOptions.h"

#include <charconv>
#include <string_view>

namespace kravix {

const char* ClientUsage() {
    return "usage: kravix [--headless] [--scene NAME] [--frames N] [--data-dir DIR]\n"
           "              [--lang CODE] [--fullscreen | --window WxH] [--fps] [--quality N]\n"
           "              [--screenshot FILE] [--list-scenes] [--help]\n"
           "  --headless      no window or sound; frames run on a virtual clock\n"
           "  --fullscreen    full screen (the window otherwise starts maximised)\n"
           "  --window WxH    a window of W x H pixels\n"
           "  --fps           print the frame rate and frame times once a second\n"
           "  --quality N     graphics quality level 0 (lowest) to 3 for this run\n"
           "  --screenshot F  save the last frame (see --frames) as the PNG file F\n"
           "  --scene NAME    the scene to start with (default: load)\n"
           "  --frames N      stop after N frames (default: run until the game quits)\n"
           "  --data-dir DIR  where the save files live\n"
           "  --lang CODE     the device language, e.g. ru or en\n"
           "  --list-scenes   print the registered scenes and exit\n";
}

namespace {

bool ParseInt(std::string_view text, int lo, int hi, int& out) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < lo || n > hi) return false;
    out = n;
    return true;
}

bool ParseSize(std::string_view text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseInt(text.substr(0, x), 320, 7680, w) && ParseInt(text.substr(x + 1), 240, 4320, h);
}

}  // namespace

ParsedOptions ParseClientOptions(const std::vector<std::string>& args) {
    ClientOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--list-scenes") {
            o.listScenes = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            const std::string* v = value();
            if (!v || v->empty()) return {std::nullopt, "--scene needs a scene name"};
            o.scene = *v;
        } else if (a == "--frames") {
            const std::string* v = value();
            int64_t n = 0;
            if (!v) return {std::nullopt, "--frames needs a number"};
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || end != v->data() + v->size() || n < 0)
                return {std::nullopt, "--frames needs a whole number of 0 or more, not " + *v};
            o.frames = n;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--fps") {
            o.printFps = true;
        } else if (a == "--window") {
            const std::string* v = value();
            if (!v || !ParseSize(*v, o.windowWidth, o.windowHeight))
                return {std::nullopt, "--window needs a size like 1280x720 (320 to 7680 each)"};
        } else if (a == "--quality") {
            const std::string* v = value();
            if (!v || !ParseInt(*v, 0, 3, o.quality))
                return {std::nullopt, "--quality needs a level from 0 to 3"};
        } else if (a == "--screenshot") {
            const std::string* v = value();
            if (!v || v->empty()) return {std::nullopt, "--screenshot needs a file name"};
            o.screenshot = *v;
        } else {
            return {std::nullopt, "unknown argument " + a};
        }
    }
    return {o, {}};
}

}  // namespace kravix
