#include "services/net/server/ServerConfig.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "services/net/protocol/Regions.h"

namespace kravix::net {
namespace {

std::string_view Trim(std::string_view s) {
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    while (!s.empty() && !notSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && !notSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool ParseInt(std::string_view text, int low, int high, int& out) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
    out = v;
    return true;
}

std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = Trim(text.substr(0, comma));
        if (!item.empty()) items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return items;
}

std::string Normalized(std::string_view key) {
    std::string k(key);
    std::replace(k.begin(), k.end(), '-', '_');
    return k;
}

}  // namespace

ServerConfig::ServerConfig() : regions(kRegionCodes.begin(), kRegionCodes.end()) {}

bool SetServerSetting(ServerConfig& config, std::string_view rawKey, std::string_view rawValue,
                      std::string& error) {
    const std::string key = Normalized(Trim(rawKey));
    const std::string_view value = Trim(rawValue);
    const auto intSetting = [&](int& field, int low, int high) {
        if (ParseInt(value, low, high, field)) return true;
        error = key + ": expected a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", got \"" + std::string(value) + "\"";
        return false;
    };
    if (key == "address") {
        if (value.empty()) {
            error = "address: empty";
            return false;
        }
        config.address = std::string(value);
        return true;
    }
    if (key == "port") {
        int port = 0;
        if (!intSetting(port, 0, 65535)) return false;
        config.port = static_cast<uint16_t>(port);
        return true;
    }
    if (key == "regions") {
        config.regions = SplitList(value);
        return true;
    }
    if (key == "app_id") {
        config.appId = std::string(value);
        return true;
    }
    if (key == "max_ccu") return intSetting(config.maxCcu, 1, kMaxEnetPeers - kRefusalSlots);
    if (key == "messages_per_second") return intSetting(config.messagesPerSecond, 1, 1000000);
    if (key == "message_burst") return intSetting(config.messageBurst, 1, 1000000);
    if (key == "bytes_per_second") return intSetting(config.bytesPerSecond, 1, 1 << 30);
    if (key == "byte_burst") return intSetting(config.byteBurst, 1, 1 << 30);
    if (key == "malformed_limit") return intSetting(config.malformedLimit, 1, 1000000);
    if (key == "hello_timeout_ms") return intSetting(config.helloTimeoutMs, 100, 600000);
    if (key == "online_interval_ms") return intSetting(config.onlineIntervalMs, 100, 600000);
    if (key == "room_clock_interval_ms") return intSetting(config.roomClockIntervalMs, 100, 600000);
    if (key == "round_interval_us") return intSetting(config.roundIntervalUs, 0, 20000);
    if (key == "send_hold_us") return intSetting(config.sendHoldUs, 0, kMaxSendHoldUs);
    if (key == "hold_busy_percent") return intSetting(config.holdBusyPercent, 0, 100);
    error = "unknown setting \"" + key + "\"";
    return false;
}

bool LoadServerConfigFile(const std::string& path, ServerConfig& config, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read settings file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string_view text = line;
        const size_t hash = text.find('#');
        if (hash != std::string_view::npos) text = text.substr(0, hash);
        text = Trim(text);
        if (text.empty()) continue;
        const size_t eq = text.find('=');
        if (eq == std::string_view::npos) {
            error = path + ":" + std::to_string(number) + ": expected key = value";
            return false;
        }
        std::string why;
        if (!SetServerSetting(config, text.substr(0, eq), text.substr(eq + 1), why)) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool ParseServerArguments(const std::vector<std::string>& args, ServerConfig& config,
                          std::string& error) {
    // Flags as (name, value) pairs, the settings file first so that flags override it.
    std::vector<std::pair<std::string, std::string>> flags;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() < 3) {
            error = "unexpected argument \"" + arg + "\"";
            return false;
        }
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            flags.emplace_back(arg.substr(2, eq - 2), arg.substr(eq + 1));
        } else if (i + 1 < args.size()) {
            flags.emplace_back(arg.substr(2), args[++i]);
        } else {
            error = "flag " + arg + " needs a value";
            return false;
        }
    }
    for (const auto& [name, value] : flags)
        if (name == "config" && !LoadServerConfigFile(value, config, error)) return false;
    for (const auto& [name, value] : flags)
        if (name != "config" && !SetServerSetting(config, name, value, error)) return false;
    return ValidateServerConfig(config, error);
}

bool ValidateServerConfig(const ServerConfig& config, std::string& error) {
    if (config.regions.empty()) {
        error = "regions: at least one region is needed";
        return false;
    }
    for (size_t i = 0; i < config.regions.size(); ++i) {
        if (!IsRegionCode(config.regions[i])) {
            error = "regions: unknown region \"" + config.regions[i] + "\"";
            return false;
        }
        if (std::find(config.regions.begin(), config.regions.begin() + i, config.regions[i]) !=
            config.regions.begin() + i) {
            error = "regions: \"" + config.regions[i] + "\" listed twice";
            return false;
        }
    }
    if (config.appId.empty() || config.appId.size() > 64) {
        error = "app_id: must be 1 to 64 characters";
        return false;
    }
    if (config.maxCcu < 1 || config.maxCcu > kMaxEnetPeers - kRefusalSlots) {
        error = "max_ccu: must be from 1 to " + std::to_string(kMaxEnetPeers - kRefusalSlots);
        return false;
    }
    if (config.sendHoldUs < 0 || config.sendHoldUs > kMaxSendHoldUs) {
        error = "send_hold_us: must be from 0 to " + std::to_string(kMaxSendHoldUs);
        return false;
    }
    if (config.holdBusyPercent < 0 || config.holdBusyPercent > 100) {
        error = "hold_busy_percent: must be from 0 to 100";
        return false;
    }
    return true;
}

}  // namespace kravix::net
