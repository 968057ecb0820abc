/*
 * Turns the bot runner's argument list into either a filled BotOptions or an error text.
 * ParseBotOptions walks the list once, checking numbers through Number and the server through
 * ParseServerAddress, and the first bad argument ends the parse with no options. Rules that span
 * several options wait until the loop is over, so the order of the arguments does not matter to
 * them.
 */
#include "apps/kravix-bot/BotOptions.h"

#include <charconv>
#include <cmath>

#include "apps/kravix/ClientOptions.h"
#include "game/bots/BotSkill.h"
#include "game/bots/BotSquad.h"

namespace kravix {
namespace {

// Accepts only text that from_chars uses up whole, so "5x", " 5" and "+5" all fail, and writes out
// only on success. lo and hi must have exactly the type of out, or T cannot be deduced.
template <class T>
bool Number(const std::string& text, T& out, T lo, T hi) {
    T v{};
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || at != end || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

// The limits 1 to 16 and 1..5 are written out by hand here, while the parser takes them from
// kMaxSquadBots, kMinBotSkill and kMaxBotSkill; a change to those must be repeated in this text.
const char* BotUsage() {
    return "usage: kravix-bot --server HOST:PORT [--count N] [--room NAME | --map CODE]\n"
           "                  [--players N] [--skill 1..5] [--seed S] [--duration SECONDS]\n"
           "                  [--region R] [--profiles DIR]\n"
           "Runs N bots (1 to 16) headless in one room: the room NAME, or quick play on map\n"
           "CODE in rooms of N players (even, 2 to 254; 10 by default). Each bot has its own\n"
           "profile in DIR (\"bots\" in the data folder by default); one line per bot is\n"
           "printed when its match ends, and when the run ends for those still playing.\n";
}

ParsedBotOptions ParseBotOptions(const std::vector<std::string>& args) {
    BotOptions o;
    // Map code 0 is both the default and a valid choice, so mapCode alone cannot tell whether
    // --map was given.
    bool map = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Help takes no value and does not end the parse: a bad argument after it still gives
            // an error.
            o.help = true;
            continue;
        }
        // This runs before the name is looked at, so an unknown option in last place is also
        // reported as needing a value.
        if (i + 1 >= args.size()) return {std::nullopt, a + " needs a value"};
        const std::string& v = args[++i];
        if (a == "--server") {
            std::string error;
            if (!ParseServerAddress(v, o.serverHost, o.serverPort, error))
                return {std::nullopt, "--server: " + error};
        } else if (a == "--count") {
            if (!Number(v, o.count, 1, kMaxSquadBots))
                return {std::nullopt, "--count must be 1 to " + std::to_string(kMaxSquadBots) +
                                          ", not \"" + v + "\""};
        } else if (a == "--room") {
            if (v.empty() || v.size() > 64)
                return {std::nullopt, "--room must be a name of 1 to 64 bytes"};
            o.room = v;
        } else if (a == "--map") {
            if (!Number(v, o.mapCode, 0, 255))
                return {std::nullopt, "--map must be a map code 0 to 255, not \"" + v + "\""};
            map = true;
        } else if (a == "--players") {
            if (!Number(v, o.players, 2, 254) || o.players % 2 != 0)
                return {std::nullopt,
                        "--players must be an even count of 2 to 254, not \"" + v + "\""};
        } else if (a == "--skill") {
            if (!Number(v, o.skill, kMinBotSkill, kMaxBotSkill))
                return {std::nullopt, "--skill must be 1 to 5, not \"" + v + "\""};
        } else if (a == "--seed") {
            if (!Number(v, o.seed, 0u, 0xFFFFFFFFu))
                return {std::nullopt, "--seed must be a whole number, not \"" + v + "\""};
        } else if (a == "--duration") {
            double d = 0.0;
            // from_chars also reads "nan", which compares false with both bounds and so gets
            // through Number; isfinite turns it away.
            if (!Number(v, d, 0.001, 86400.0) || !std::isfinite(d))
                return {std::nullopt,
                        "--duration must be seconds above 0, up to a day, not \"" + v + "\""};
            o.duration = d;
        } else if (a == "--region") {
            o.region = v;
        } else if (a == "--profiles") {
            o.profiles = v;
        } else {
            return {std::nullopt, "unknown option \"" + a + "\""};
        }
    }
    // Must come before the server check, or --help alone would fail for want of --server.
    if (o.help) return {o, ""};
    if (o.serverHost.empty()) return {std::nullopt, "--server HOST:PORT is required"};
    if (map && !o.room.empty()) return {std::nullopt, "give --room or --map, not both"};
    return {o, ""};
}

}  // namespace kravix
