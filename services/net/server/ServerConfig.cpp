/*
 * Turns text into a checked ServerConfig. Command-line flags and settings-file lines both end in
 * SetServerSetting, which normalizes the key, bounds the number and writes a single field.
 * ParseServerArguments drives the whole path: it collects the flags, applies the file, applies the
 * other flags over it, and only then calls ValidateServerConfig for the rules that span several
 * fields. Failures return false with a message in the caller's `error`, and settings applied
 * before the failure stay in the config, so a config from a failed call is half filled. HostConfig
 * and MemoryBudgetBytes work on the finished result and rely on its ranges.
 */
#include "services/net/server/ServerConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/net/protocol/Limits.h"
#include "services/net/protocol/Regions.h"
#include "services/net/registry/Fields.h"

namespace kravix::net {
namespace {

// The result is a view into the caller's text and lives no longer than it. Dropping '\r' as well
// lets files with Windows line ends parse. Text of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    while (!s.empty() && !notSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && !notSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Empty items are dropped, so "a, ,b," gives "a" and "b", and "," gives an empty list.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> items;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        // Without a comma `comma` is npos, and substr then takes the whole rest as the last item.
        const std::string_view item = Trim(text.substr(0, comma));
        if (!item.empty()) items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return items;
}

// Flags are written "max-ccu" and file keys "max_ccu"; after this both match the same name in
// SetServerSetting, and either spelling works in either place.
std::string Normalized(std::string_view key) {
    std::string k(key);
    std::replace(k.begin(), k.end(), '-', '_');
    return k;
}

}  // namespace

// Without a `regions` setting the server offers every code in kRegionCodes, in that order, and the
// order matters because the first is given to clients that ask for none.
ServerConfig::ServerConfig() : regions(kRegionCodes.begin(), kRegionCodes.end()) {}

// A positive setting is used as it is, outside the 64 MiB to 4 GiB clamp, which bounds only the
// derived default.
size_t MemoryBudgetBytes(const ServerConfig& config) {
    constexpr size_t kMib = 1024 * 1024;
    if (config.memoryBudgetMib > 0) return static_cast<size_t>(config.memoryBudgetMib) * kMib;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it cannot tell. That counts as a machine of 0 bytes, which the clamp
    // below raises to 64 MiB. A 2 GiB machine gets 512 MiB, and one of 128 MiB gets 64 MiB rather
    // than 32.
    const size_t machine =
        pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize) : 0;
    return std::clamp(machine / 4, 64 * kMib, 4096 * kMib);
}

// Checks the value on its own only. Rules that depend on other fields wait for
// ValidateServerConfig, since settings may come in any order. Setting a key again replaces the
// earlier value.
bool SetServerSetting(ServerConfig& config, std::string_view rawKey, std::string_view rawValue,
                      std::string& error) {
    const std::string key = Normalized(Trim(rawKey));
    const std::string_view value = Trim(rawValue);
    const auto intSetting = [&](int& field, int low, int high) {
        if (ParseBoundedInt(value, low, high, field)) return true;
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
        // Parsed into an int because the field has 16 bits; the bound makes the cast below
        // lossless. 0 is allowed and asks for a free port.
        int port = 0;
        if (!intSetting(port, 0, 65535)) return false;
        config.port = static_cast<uint16_t>(port);
        return true;
    }
    // Replaces the whole list rather than adding to it. Unknown, repeated or absent codes are
    // caught later by ValidateServerConfig.
    if (key == "regions") {
        config.regions = SplitList(value);
        return true;
    }
    if (key == "app_id") {
        config.appId = std::string(value);
        return true;
    }
    // Free texts, stored without a check here. An empty value is accepted, and is how a flag turns
    // off a registry or metrics address that the file has set.
    const std::pair<const char*, std::string*> texts[] = {
        {"registry", &config.registry},
        {"metrics", &config.metrics},
        {"registry_prefix", &config.registryPrefix},
        {"advertise_address", &config.advertiseAddress},
        {"cluster_secret", &config.clusterSecret},
    };
    for (const auto& [name, field] : texts) {
        if (key != name) continue;
        *field = std::string(value);
        return true;
    }
    if (key == "registry_expiry_ms") return intSetting(config.registryExpiryMs, 300, 600000);
    if (key == "registry_poll_ms") return intSetting(config.registryPollMs, 10, 10000);
    if (key == "handoff_token_ms") return intSetting(config.handoffTokenMs, 100, 600000);
    // The widest range any host count allows: 64 * (4095 - 32) = 260032. The tighter limit for the
    // actual `hosts` is checked at the end, because `hosts` may be set after this.
    if (key == "max_ccu")
        return intSetting(config.maxCcu, 1, kMaxHostsPerProcess * (kMaxEnetPeers - kRefusalSlots));
    if (key == "hosts") return intSetting(config.hosts, 1, kMaxHostsPerProcess);
    if (key == "messages_per_second") return intSetting(config.messagesPerSecond, 1, 1000000);
    if (key == "message_burst") return intSetting(config.messageBurst, 1, 1000000);
    if (key == "bytes_per_second") return intSetting(config.bytesPerSecond, 1, 1 << 30);
    if (key == "byte_burst") return intSetting(config.byteBurst, 1, 1 << 30);
    if (key == "memory_budget_mib") return intSetting(config.memoryBudgetMib, 0, 1 << 20);
    if (key == "room_max_objects") return intSetting(config.roomMaxObjects, 1, kMaxObjectsPerRoom);
    if (key == "room_object_bytes") return intSetting(config.roomObjectBytes, 1024, 1 << 30);
    if (key == "room_relay_bytes_per_second")
        return intSetting(config.roomRelayBytesPerSecond, 1024, 1 << 30);
    // The lower bound must stay above kMaxClientPacketBytes: ServerCore::CheckBuffers subtracts
    // that from this setting in size_t, and a smaller value would wrap to a huge limit.
    if (key == "peer_buffer_bytes")
        return intSetting(config.peerBufferBytes, kMinPeerBufferBytes, 64 << 20);
    if (key == "malformed_limit") return intSetting(config.malformedLimit, 1, 1000000);
    if (key == "hello_timeout_ms") return intSetting(config.helloTimeoutMs, 100, 600000);
    if (key == "lobby_interval_ms") return intSetting(config.lobbyIntervalMs, 10, 60000);
    if (key == "online_interval_ms") return intSetting(config.onlineIntervalMs, 100, 600000);
    if (key == "room_clock_interval_ms") return intSetting(config.roomClockIntervalMs, 100, 600000);
    if (key == "round_interval_us") return intSetting(config.roundIntervalUs, 0, 20000);
    if (key == "send_hold_us") return intSetting(config.sendHoldUs, 0, kMaxSendHoldUs);
    if (key == "hold_busy_percent") return intSetting(config.holdBusyPercent, 0, 100);
    if (key == "socket_batching") return intSetting(config.socketBatching, 0, 1);
    // "config" ends here too when it stands in a settings file, so one file cannot pull in
    // another.
    error = "unknown setting \"" + key + "\"";
    return false;
}

bool ParseServerConfigText(std::string_view text, const std::string& name, ServerConfig& config,
                           std::string& error) {
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so that the number in an error matches what an editor
        // shows.
        ++number;
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // The last line may lack a newline. npos + 1 would be 0, remove nothing and loop forever.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // The cut comes before the split at '=', so a value cannot contain '#': "app_id = a#b"
        // sets "a".
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        // Only the first '=' splits, so a value may itself contain '='.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            error = name + ":" + std::to_string(number) + ": expected key = value";
            return false;
        }
        std::string why;
        if (!SetServerSetting(config, line.substr(0, eq), line.substr(eq + 1), why)) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// `error` must be empty on entry: after the file is closed, any text in it is taken as a failure.
bool LoadServerConfigFile(const std::string& path, ServerConfig& config, std::string& error) {
    // Opened without blocking and checked before reading: a FIFO would wait for a writer, a
    // device such as /dev/zero never ends, and a folder reads as nothing at all.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read settings file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the very one that is
    // read.
    if (fstat(fd, &info) != 0) {
        error = "cannot read settings file " + path + ": " + std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        error = "settings file " + path + " is a folder";
    } else if (!S_ISREG(info.st_mode)) {
        error = "settings file " + path + " is not a regular file";
    } else {
        // One byte past the bound tells a file that is too long from one that fits exactly.
        text.resize(kMaxServerConfigBytes + 1);
        size_t got = 0;
        // read may return less than asked, so it repeats until the end of the file or a full
        // buffer. A signal interrupting it is no failure.
        while (got < text.size()) {
            const ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot read settings file " + path + ": " + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        // Cuts off the unread zero bytes, which would otherwise be parsed as part of the text.
        text.resize(got);
        if (error.empty() && got > kMaxServerConfigBytes)
            error = "settings file " + path + " is larger than " +
                    std::to_string(kMaxServerConfigBytes / 1024) + " KiB";
    }
    // Every branch above reaches this, so the descriptor is not leaked on errors.
    close(fd);
    if (!error.empty()) return false;
    return ParseServerConfigText(text, path, config, error);
}

// `args` must not include the program name, which would be refused as an unexpected argument.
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
            // The next argument is taken as the value whatever it looks like: "--port --hosts"
            // tries to set the port to "--hosts" and fails there.
            flags.emplace_back(arg.substr(2), args[++i]);
        } else {
            error = "flag " + arg + " needs a value";
            return false;
        }
    }
    // Files are applied first wherever --config stands, so "--port 5055 --config f" keeps 5055
    // even if f sets another port. With several files, later ones override earlier ones.
    for (const auto& [name, value] : flags)
        if (name == "config" && !LoadServerConfigFile(value, config, error)) return false;
    for (const auto& [name, value] : flags)
        if (name != "config" && !SetServerSetting(config, name, value, error)) return false;
    return ValidateServerConfig(config, error);
}

// Needs a validated config and an index from 0 to hosts - 1: `hosts` is a divisor here, and the
// port sum must fit 16 bits.
ServerConfig HostConfig(const ServerConfig& config, int index) {
    ServerConfig host = config;
    host.hosts = 1;
    // The remainder goes to the first hosts, one user each: 10 users on 4 hosts become 3, 3, 2 and
    // 2.
    host.maxCcu = config.maxCcu / config.hosts + (index < config.maxCcu % config.hosts ? 1 : 0);
    if (config.port != 0) host.port = static_cast<uint16_t>(config.port + index);
    host.metrics.clear();
    return host;
}

// Stops at the first broken rule. ServerCore::Start runs it again on its own config, so ranges
// SetServerSetting already enforces are repeated for configs filled in directly.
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
        // Searches only the entries before this one. A repeated code would give ServerCore a
        // second region that its lookup by code never reaches.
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
    // Comes before the sums below, which use `hosts`; within this bound they cannot overflow an
    // int.
    if (config.hosts < 1 || config.hosts > kMaxHostsPerProcess) {
        error = "hosts: must be from 1 to " + std::to_string(kMaxHostsPerProcess);
        return false;
    }
    if (config.hosts > 1 && config.registry.empty()) {
        error = "hosts: more than one host needs a registry, so that their lobbies are one";
        return false;
    }
    // 4095 - 32 = 4063 users a host, so that the refusal slots still fit under ENet's peer limit.
    // Two hosts may take 2 to 8126 users, and the lower bound gives each host at least one.
    const int perHost = kMaxEnetPeers - kRefusalSlots;
    if (config.maxCcu < config.hosts || config.maxCcu > config.hosts * perHost) {
        error = "max_ccu: must be from " + std::to_string(config.hosts) + " to " +
                std::to_string(config.hosts * perHost) + " (" + std::to_string(perHost) +
                " a host)";
        return false;
    }
    // The last host listens on port + hosts - 1: from 65530, six hosts just fit and seven do not.
    // Port 0 is exempt, as each host then gets a free one.
    if (config.port != 0 && config.port + config.hosts - 1 > 65535) {
        error = "port: the hosts' ports run past 65535";
        return false;
    }
    if (config.sendHoldUs < 0 || config.sendHoldUs > kMaxSendHoldUs) {
        error = "send_hold_us: must be from 0 to " + std::to_string(kMaxSendHoldUs);
        return false;
    }
    if (config.peerBufferBytes < kMinPeerBufferBytes) {
        error = "peer_buffer_bytes: must be at least " + std::to_string(kMinPeerBufferBytes);
        return false;
    }
    if (config.holdBusyPercent < 0 || config.holdBusyPercent > 100) {
        error = "hold_busy_percent: must be from 0 to 100";
        return false;
    }
    for (const std::string* hostPort : {&config.registry, &config.metrics}) {
        if (hostPort->empty()) continue;
        // Splits at the last colon, so a host part containing colons stays whole. Only the port is
        // checked; whether the host resolves is not.
        const size_t colon = hostPort->rfind(':');
        int port = 0;
        if (colon == std::string::npos || colon == 0 ||
            !ParseBoundedInt(std::string_view(*hostPort).substr(colon + 1), 0, 65535, port)) {
            error = std::string(hostPort == &config.registry ? "registry" : "metrics") +
                    ": expected host:port, got \"" + *hostPort + "\"";
            return false;
        }
    }
    if (!config.registry.empty()) {
        if (config.registryPrefix.empty() || config.registryPrefix.find(':') != std::string::npos) {
            error = "registry_prefix: must be non-empty, without ':'";
            return false;
        }
        if (config.advertiseAddress.find('|') != std::string::npos) {
            error = "advertise_address: must not hold '|'";
            return false;
        }
    }
    return true;
}

}  // namespace kravix::net
