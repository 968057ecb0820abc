#pragma once
// Settings of a room server: where it listens, which regions it serves, how many users it takes
// and how much traffic one peer may send. Read from a "key = value" file and from flags.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kravix::net {

inline constexpr uint16_t kDefaultServerPort = 5055;
// Peer slots kept free beyond the user limit, so that a full server can still answer a newcomer
// with the "max concurrent users reached" cause instead of ignoring him.
inline constexpr int kRefusalSlots = 32;
inline constexpr int kMaxEnetPeers = 4095;
inline constexpr int kMaxSendHoldUs = 100000;
inline constexpr int kMaxHostsPerProcess = 64;
// A peer's buffer holds at least a few of the largest packets a client may send.
inline constexpr int kMinPeerBufferBytes = 64 * 1024;

struct ServerConfig {
    std::string address = "0.0.0.0";
    uint16_t port = kDefaultServerPort;
    // Served regions; the first one is the best region for clients that ask for none.
    std::vector<std::string> regions;
    int maxCcu = 4000;
    std::string appId = "kravix";
    // Per peer: sustained rates and the bursts allowed above them; past them the peer is
    // disconnected for flooding.
    int messagesPerSecond = 600;
    int messageBurst = 1200;
    int bytesPerSecond = 256 * 1024;
    int byteBurst = 512 * 1024;
    // What ENet may hold for one peer before handing it to us: packets queued behind a missing
    // reliable one. A peer that reaches it is disconnected for flooding.
    int peerBufferBytes = 256 * 1024;
    // What all rooms together may keep for their players (properties, objects with their
    // instantiation data), in MiB; 0 takes a quarter of the machine's memory, from 64 MiB to
    // 4 GiB. Past it, what would add more is refused.
    int memoryBudgetMib = 0;
    // Each room's own limits: live networked objects, and the instantiation data they keep for
    // players who join later.
    int roomMaxObjects = 512;
    int roomObjectBytes = 512 * 1024;
    // Bytes a second one room's relayed calls, events and states may fan out to its members
    // (a message to nine others counts nine times), with as much again saved up. A match of ten
    // needs well under a tenth of it; past it the room's relays are dropped, so that one room
    // flooding within each member's own limits cannot take the server from the others.
    int roomRelayBytesPerSecond = 2 * 1024 * 1024;
    // Malformed packets a peer may send (one is forgiven per second) before it is disconnected.
    int malformedLimit = 10;
    // A connected peer must say hello within this time.
    int helloTimeoutMs = 5000;
    // Shortest time between two room list updates to a region's lobby; each update carries the
    // latest state of every room changed since the last.
    int lobbyIntervalMs = 250;
    // How often peers outside rooms hear the online count when it changed.
    int onlineIntervalMs = 2000;
    // How often a room's members are sent the room clock again (their clocks drift apart).
    int roomClockIntervalMs = 5000;
    // Shortest time between two service rounds while the server is not saturated.
    int roundIntervalUs = 1000;
    // Longest time a relayed call, event or state waits, from its arrival, for others to the same
    // receiver, so that they leave in one datagram. Answers and room changes never wait. A room's
    // members send on the same ticks of the room clock, so what they send arrives within a
    // millisecond or two of each other and a short hold gathers it.
    int sendHoldUs = 3000;
    // The hold grows while the server thread is busy more than this share of the time (percent)
    // and shrinks while it is busy less, so that only a loaded server makes updates wait; 0
    // holds for the full time whatever the load.
    int holdBusyPercent = 60;
    // Datagrams go to the kernel in batches, one system call for up to 64 (BatchedSocket.h);
    // 0 sends and reads each datagram with a call of its own.
    int socketBatching = 1;

    // Cluster: several processes sharing one room registry in Redis ("host:port"; empty runs
    // this process alone). Clients reach this process at the advertised address (the listening
    // address when that is a real one).
    std::string registry;
    std::string registryPrefix = "kravix";
    std::string advertiseAddress;
    // Signs the tickets with which a client sent here by another process enters its room. Every
    // process of a cluster needs the same one; the built-in default is for trying on one machine.
    std::string clusterSecret;
    int registryExpiryMs = 3000;
    int registryPollMs = 100;
    int handoffTokenMs = 10000;
    // ENet hosts this process runs, each on a thread of its own with its own rooms, listening on
    // `port`, `port`+1, ... (all on free ports when `port` is 0); max_ccu is shared out among
    // them. More than one needs the registry, through which their lobbies are one.
    int hosts = 1;
    // Where the Prometheus counters are served ("127.0.0.1:9100"); empty serves none.
    std::string metrics;

    ServerConfig();
};

// The secret used when the settings name none: fine for a local try, never for players.
inline constexpr const char* kDefaultClusterSecret = "kravix-local-cluster";

// The memory budget in bytes, with the machine's default filled in.
size_t MemoryBudgetBytes(const ServerConfig& config);

// Sets one setting by its file key ("max_ccu") or flag name without dashes ("max-ccu").
bool SetServerSetting(ServerConfig& config, std::string_view key, std::string_view value,
                      std::string& error);
// Settings files are a few lines; anything longer is not one.
inline constexpr size_t kMaxServerConfigBytes = 64 * 1024;

// Applies "key = value" lines ('#' starts a comment); errors name `name` and the line.
bool ParseServerConfigText(std::string_view text, const std::string& name, ServerConfig& config,
                           std::string& error);
// Reads a settings file: a regular file of at most kMaxServerConfigBytes, parsed as above.
bool LoadServerConfigFile(const std::string& path, ServerConfig& config, std::string& error);
// Defaults, then the file named by --config, then the other flags ("--port 5055" or
// "--port=5055"). False with an error for unknown flags, bad values or an unreadable file.
bool ParseServerArguments(const std::vector<std::string>& args, ServerConfig& config,
                          std::string& error);
// The settings of host `index` of a process running config.hosts of them.
ServerConfig HostConfig(const ServerConfig& config, int index);
// Checks the settings together (regions known and unique, limits in range).
bool ValidateServerConfig(const ServerConfig& config, std::string& error);

}  // namespace kravix::net
