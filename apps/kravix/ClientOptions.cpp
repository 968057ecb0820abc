#include "apps/kravix/ClientOptions.h"

#include <charconv>

namespace kravix {

const char* ClientUsage() {
    return "usage: kravix [--headless] [--scene NAME] [--frames N] [--data-dir DIR]\n"
           "              [--lang CODE] [--list-scenes] [--help]\n"
           "  --headless      no window or sound; frames run on a virtual clock\n"
           "  --scene NAME    the scene to start with (default: load)\n"
           "  --frames N      stop after N frames (default: run until the game quits)\n"
           "  --data-dir DIR  where the save files live\n"
           "  --lang CODE     the device language, e.g. ru or en\n"
           "  --list-scenes   print the registered scenes and exit\n";
}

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
        } else {
            return {std::nullopt, "unknown argument " + a};
        }
    }
    return {o, {}};
}

}  // namespace kravix
