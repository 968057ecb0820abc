#pragma once
// Hostile players for the isolation figures: one ENet host per fleet, each peer playing one
// part, all within the per-peer limits a production server sets.
//   Withhold  leaves out one reliable packet, then sends the largest packets a client may
//   Flood     a member of one room fanning 400-byte events out to the whole room
//   LobbyWrite the master of a room rewriting a lobby-listed property
//   LobbyListen a peer in the lobby, hearing every room list update
//   Connect   a connection opened with the others at once, greeted, then idle
#include <enet/enet.h>

#include <sys/types.h>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "services/net/server/ServerConfig.h"

namespace kravix::net::bench {

// A room server in a process of its own, so that its memory is its own.
class ServerProcess {
  public:
    explicit ServerProcess(const ServerConfig& config);
    ~ServerProcess();
    bool ok() const { return port_ != 0; }
    uint16_t port() const { return port_; }
    // Resident memory now and at its peak, in bytes.
    size_t ResidentBytes() const;
    size_t PeakResidentBytes() const;

  private:
    size_t StatusField(const char* name) const;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

enum class Part : uint8_t { Withhold, Flood, LobbyWrite, LobbyListen, Connect };

class HostileFleet {
  public:
    // `count` peers playing `part`; Flood peers share the room `room`, the others have a room
    // each (LobbyListen: none).
    HostileFleet(uint16_t port, Part part, int count, const std::string& room, int cpu);
    ~HostileFleet();
    // Connects, greets and seats every peer; false if that took too long.
    bool Setup(double timeoutSeconds);
    // Plays the part on a thread of its own, at `messagesPerSecond` a peer.
    void Run(double messagesPerSecond);
    void Stop();
    int Disconnected() const { return disconnected_.load(); }
    uint64_t received() const { return received_.load(); }

  private:
    struct Peer {
        ENetPeer* peer = nullptr;
        bool welcomed = false;
        bool seated = false;
        bool gone = false;
        double next = 0.0;
        int32_t sent = 0;
    };
    void Pump(int timeoutMs);
    void OnReceive(Peer& p, const ENetPacket* packet);
    void Send(Peer& p, const std::vector<uint8_t>& bytes, bool reliable);
    void Act(Peer& p, double now);
    void Loop();

    Part part_;
    std::string room_;
    int cpu_;
    ENetHost* host_ = nullptr;
    std::vector<Peer> peers_;
    double rate_ = 0.0;
    std::atomic<int> disconnected_{0};
    std::atomic<uint64_t> received_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<uint8_t> scratch_;
};

}  // namespace kravix::net::bench
