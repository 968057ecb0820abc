#pragma once
// The room registry shared by the processes of a cluster, kept in Redis. Each process writes
// itself (address, regions, load) and its rooms under keys that expire unless it renews them,
// and reads everybody else's. The talking to Redis happens on a thread of its own, so that a slow
// or missing Redis never stalls the relaying; the server thread hands over changes and reads the
// latest view. Room names are claimed in Redis so that no two processes host the same one.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "services/net/protocol/Messages.h"

struct redisContext;

namespace kravix::net {

struct RegistrySettings {
    std::string redisHost = "127.0.0.1";
    uint16_t redisPort = 6379;
    // Keys start with this, so that several games or test runs can share one Redis.
    std::string keyPrefix = "kravix";
    std::string process;
    // Where clients sent here reach this process.
    std::string address;
    uint16_t port = 0;
    std::vector<std::string> regions;
    int maxCcu = 0;
    // A process that stops renewing leaves the registry after this long.
    int expiryMs = 3000;
    // How often the view of the other processes is read again.
    int pollMs = 100;
    // Longest wait for Redis in one request.
    int timeoutMs = 200;
};

struct ProcessInfo {
    std::string id;
    std::string address;
    uint16_t port = 0;
    std::vector<std::string> regions;
    int players = 0;
    int rooms = 0;
    int maxCcu = 1;
    double Load() const { return maxCcu > 0 ? static_cast<double>(players) / maxCcu : 1.0; }
    bool Serves(const std::string& region) const;
};

struct RemoteRoom {
    std::string process;
    RoomListing listing;
};

struct ClusterView {
    bool available = false;
    uint64_t version = 0;
    // Live processes, this one included.
    std::vector<ProcessInfo> processes;
    // Rooms of the other processes, by region.
    std::unordered_map<std::string, std::vector<RemoteRoom>> rooms;
    const ProcessInfo* Find(const std::string& id) const;
    const RemoteRoom* FindRoom(const std::string& region, const std::string& name) const;
};

enum class ClaimResult : uint8_t { Claimed, Taken, Unavailable };

class RoomRegistry {
  public:
    explicit RoomRegistry(RegistrySettings settings);
    ~RoomRegistry();
    RoomRegistry(const RoomRegistry&) = delete;
    RoomRegistry& operator=(const RoomRegistry&) = delete;

    void Start();
    const RegistrySettings& settings() const { return settings_; }

    // Server thread. A listing with the removed flag takes the room out.
    void PublishRoom(const std::string& region, const RoomListing& listing);
    void SetLoad(int players, int rooms);
    // Takes a room name for this process, waiting for Redis up to the timeout. Unavailable when
    // Redis cannot be reached; the name is then claimed when it comes back.
    ClaimResult Claim(const std::string& region, const std::string& name);
    std::shared_ptr<const ClusterView> View() const;
    bool available() const { return available_.load(std::memory_order_relaxed); }

  private:
    using RoomKey = std::pair<std::string, std::string>;  // region, name

    void Run();
    bool Connect();
    void Disconnect();
    // One round with Redis; false when the connection broke.
    bool Exchange(bool heartbeat);
    bool WriteRooms(const std::map<RoomKey, std::optional<std::string>>& changes);
    bool Heartbeat();
    bool ReadView();
    void PublishView(std::shared_ptr<ClusterView> view);
    std::string Key(const std::string& kind, const std::string& rest) const;
    std::string ListKey(const std::string& process, const std::string& region) const;

    RegistrySettings settings_;
    redisContext* redis_ = nullptr;
    redisContext* claims_ = nullptr;
    std::mutex claimsMutex_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::map<RoomKey, std::optional<std::string>> pending_;
    int players_ = 0;
    int rooms_ = 0;
    std::shared_ptr<const ClusterView> view_;
    std::atomic<bool> available_{false};

    // Registry thread only: what this process hosts, as written to Redis.
    std::map<RoomKey, std::string> own_;
    bool rebuild_ = true;
    uint64_t version_ = 0;
    std::thread thread_;
};

}  // namespace kravix::net
