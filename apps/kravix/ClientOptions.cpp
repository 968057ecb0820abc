/*
 * Turns the game client's argument list into a ClientOptions, and holds the HOST:PORT parser that
 * the bot runner uses too. ParseClientOptions starts from the defaults in the struct and walks the
 * list once, passing values to the small parsers for integers, sizes and addresses. The first bad
 * argument ends the parse with a message and no options. When an option is repeated, the last one
 * wins.
 */
#include "apps/kravix/ClientOptions.h"

#include <charconv>
#include <string_view>

namespace kravix {
namespace {

// The whole text must be one decimal number: "5px", "+5" and " 5" fail, as does a number too big
// for int. out keeps its old value on failure, so a default survives.
bool ParseInt(std::string_view text, int lo, int hi, int& out) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < lo || n > hi) return false;
    out = n;
    return true;
}

// "WxH" with each side within its bounds.
bool ParseSize(std::string_view text, int lo, int hiW, int hiH, int& w, int& h) {
    // Splits at the first lowercase x: "1280x720" gives 1280 and 720, while in "1280x720x2" the
    // height text is "720x2", which ParseInt refuses.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    // w may already be written when the height turns out bad; the callers then return without
    // options, so the half-set size is never seen.
    return ParseInt(text.substr(0, x), lo, hiW, w) && ParseInt(text.substr(x + 1), lo, hiH, h);
}

}  // namespace

// The defaults and ranges in this text repeat values set in ClientOptions and checked in
// ParseClientOptions. Nothing ties them together, so they have to be changed in step.
const char* ClientUsage() {
    return "usage: kravix [--headless] [--scene NAME] [--frames N] [--data-dir DIR]\n"
           "              [--lang CODE] [--server HOST:PORT] [--fullscreen | --window WxH]\n"
           "              [--fps] [--quality N] [--screenshot FILE] [--size WxH]\n"
           "              [--version-url URL] [--after-load NAME] [--bot-wait SECONDS]\n"
           "              [--list-scenes] [--help]\n"
           "  --headless      no window or sound; frames run on a virtual clock\n"
           "  --fullscreen    full screen (the window otherwise starts maximised)\n"
           "  --window WxH    a window of W x H pixels\n"
           "  --fps           print the frame rate and frame times once a second\n"
           "  --quality N     graphics quality level 0 (lowest) to 3 for this run\n"
           "  --scene NAME    the scene to start with (default: load)\n"
           "  --frames N      stop after N frames (default: run until the game quits)\n"
           "  --data-dir DIR  where the save files live\n"
           "  --lang CODE     the device language, e.g. ru or en\n"
           "  --server HOST:PORT  the room server to play through (default: KRAVIX_SERVER,\n"
           "                  else a server started inside the game)\n"
           "  --screenshot FILE  draw offscreen and write the last frame (--frames, default 60)\n"
           "                  to FILE as a PNG, then quit\n"
           "  --size WxH      window and screenshot size in pixels (default 1280x720)\n"
           "  --version-url URL  where the main menu asks for the newest version (empty: never)\n"
           "  --after-load NAME  the scene the start scene goes on to (default: main)\n"
           "  --bot-wait SECONDS  bots fill a quick-play room of the server inside the game\n"
           "                  after it has waited this long for players (default 10, 0: never)\n"
           "  --list-scenes   print the registered scenes and exit\n";
}

// host and port are written only after both parts have passed, so a failed call leaves the
// caller's values alone; error is written only on failure.
bool ParseServerAddress(const std::string& text, std::string& host, uint16_t& port,
                        std::string& error) {
    // The last colon is the one before the port, as an IPv6 host has colons of its own:
    // "[::1]:7000" splits at index 5 into "[::1]" and "7000".
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        error = "the server address must be HOST:PORT, not \"" + text + "\"";
        return false;
    }
    std::string h = text.substr(0, colon);
    // Drops the brackets, so "[::1]" becomes "::1". An empty "[]" keeps them and is refused by the
    // character check below, as is a bracket without its partner.
    if (h.front() == '[' && h.back() == ']' && h.size() > 2) h = h.substr(1, h.size() - 2);
    // Colons are allowed here for the IPv6 form. h cannot be empty at this point, so the length
    // test inside the loop is sure to run.
    for (char c : h) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '_';
        if (!ok || h.size() > 253) {
            error = "\"" + h + "\" is not a host name or address";
            return false;
        }
    }
    // Read into a type wider than the port, so that 65536 is seen as out of range and not cut down
    // to 0. Being unsigned, it also makes from_chars refuse a minus sign.
    unsigned p = 0;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(begin, end, p);
    if (ec != std::errc() || at != end || p == 0 || p > 65535) {
        error = "the server port must be 1 to 65535, not \"" + text.substr(colon + 1) + "\"";
        return false;
    }
    host = h;
    port = static_cast<uint16_t>(p);
    return true;
}

ParsedOptions ParseClientOptions(const std::vector<std::string>& args) {
    ClientOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Gives the next argument and moves i past it, or null at the end of the list. It does not
        // look at the text, so "--scene --fps" takes "--fps" as the scene name. Call it once for
        // each option that has a value.
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--list-scenes") {
            o.listScenes = true;
        } else if (a == "--help" || a == "-h") {
            // Only sets a flag, like --list-scenes: the rest of the line is still parsed, and a
            // later bad argument still fails.
            o.help = true;
        } else if (a == "--scene") {
            const std::string* v = value();
            if (!v || v->empty()) return {std::nullopt, "--scene needs a scene name"};
            o.scene = *v;
        } else if (a == "--frames") {
            const std::string* v = value();
            int64_t n = 0;
            if (!v) return {std::nullopt, "--frames needs a number"};
            // Parsed here and not by ParseInt because frames is 64 bits wide. Negative counts are
            // refused, so the default of -1, which means no limit, cannot be typed in.
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (ec != std::errc() || end != v->data() + v->size() || n < 0)
                return {std::nullopt, "--frames needs a whole number of 0 or more, not " + *v};
            o.frames = n;
        } else if (a == "--server") {
            const std::string* v = value();
            std::string error;
            if (!v) return {std::nullopt, "--server needs HOST:PORT"};
            if (!ParseServerAddress(*v, o.serverHost, o.serverPort, error))
                return {std::nullopt, "--server: " + error};
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--fps") {
            o.printFps = true;
        } else if (a == "--window") {
            const std::string* v = value();
            // Fills windowWidth and windowHeight, which are separate from the width and height set
            // by --size; left at 0, they mean a maximised window.
            if (!v || !ParseSize(*v, 240, 7680, 4320, o.windowWidth, o.windowHeight))
                return {std::nullopt,
                        "--window needs a size like 1280x720 (240 to 7680 wide, 240 to 4320 high)"};
        } else if (a == "--quality") {
            const std::string* v = value();
            // The default of -1 lies outside the accepted 0 to 3, so it still shows that no level
            // was given.
            if (!v || !ParseInt(*v, 0, 3, o.quality))
                return {std::nullopt, "--quality needs a level from 0 to 3"};
        } else if (a == "--screenshot") {
            const std::string* v = value();
            if (!v || v->empty()) return {std::nullopt, "--screenshot needs a file name"};
            o.screenshot = *v;
        } else if (a == "--size") {
            const std::string* v = value();
            if (!v || !ParseSize(*v, 16, 8192, 8192, o.width, o.height))
                return {std::nullopt, "--size needs WIDTHxHEIGHT, each 16 to 8192"};
        } else if (a == "--after-load") {
            const std::string* v = value();
            if (!v || v->empty()) return {std::nullopt, "--after-load needs a scene name"};
            o.afterLoad = *v;
        } else if (a == "--bot-wait") {
            const std::string* v = value();
            int seconds = 0;
            // 0 is accepted because it has a meaning of its own: bots never fill the room.
            if (!v || !ParseInt(*v, 0, 3600, seconds))
                return {std::nullopt, "--bot-wait needs whole seconds from 0 to 3600"};
            o.botWait = seconds;
        } else if (a == "--version-url") {
            const std::string* v = value();
            // Unlike --scene, an empty text is allowed. It sets the optional to an empty string,
            // which differs from leaving it unset.
            if (!v) return {std::nullopt, "--version-url needs a URL (or an empty text)"};
            o.versionUrl = *v;
        } else {
            return {std::nullopt, "unknown argument " + a};
        }
    }
    return {o, {}};
}

}  // namespace kravix
