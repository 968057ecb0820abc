#pragma once
// Inside of the room server (see Server.h). Connections, rate limits and dispatch live in
// ServerCore.cpp; lobbies, rooms and relaying in ServerRooms.cpp.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/net/protocol/DisconnectCause.h"
#include "services/net/protocol/MessageCodec.h"
#include "services/net/registry/RoomRegistry.h"
#include "services/net/server/Outbox.h"
#include "services/net/server/Room.h"
#include "services/net/server/ServerConfig.h"
#include "services/net/server/ServerStats.h"
#include "services/net/server/TokenBucket.h"
#include "services/net/transport/Enet.h"

namespace kravix::net {

class ServerCore {
  public:
    explicit ServerCore(ServerConfig config);
    ~ServerCore();

    bool Start();
    uint16_t port() const { return port_; }
    void Poll(int timeoutMs);
    void Shutdown();
    const ServerConfig& config() const { return config_; }
    const ServerStats& stats() const { return stats_; }
    int PlayersOnline(std::string_view region) const;

  private:
    enum class Phase : uint8_t { Free, AwaitingHello, Ready, Closing };

    struct Peer {
        ENetPeer* enet = nullptr;
        Phase phase = Phase::Free;
        double connectedAt = 0.0;
        int region = -1;
        bool inLobby = false;
        Room* room = nullptr;
        int32_t actor = 0;
        TokenBucket messages;
        TokenBucket bytes;
        TokenBucket strikes;
        // Sent a datagram this round (see Intercept).
        bool heard = false;
    };

    struct Region {
        std::string code;
        // Creation order, which is also the order in which random joins fill rooms.
        std::vector<std::unique_ptr<Room>> rooms;
        std::unordered_map<std::string, Room*> byName;
        // Rooms changed since the lobby last heard, and listed rooms gone since; the lobby hears
        // each room's latest state at most once an interval (ServerConfig::lobbyIntervalMs).
        std::vector<Room*> changed;
        std::vector<std::string> gone;
        double nextLobbyFlush = 0.0;
        int online = 0;
        int lastOnlineSent = -1;
        // Rooms of the other processes of the cluster as this region's lobby last heard them.
        std::unordered_map<std::string, RoomListing> remoteListed;
    };

    // ServerCore.cpp: connections and dispatch.
    void OnConnect(ENetPeer* enet, uint32_t data);
    void OnReceive(ENetPeer* enet, ENetPacket* packet);
    void OnDisconnect(ENetPeer* enet);
    void Dispatch(size_t peer, AnyMessage& message, uint8_t channel);
    void Drop(size_t peer, DisconnectCause cause);
    void Strike(size_t peer);
    void Reject(size_t peer);
    void Periodic(double now);
    void Handle(size_t peer, Hello& m);
    // Sees every datagram before ENet handles it, to note which peers sent something.
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent* event);
    // Cuts the peers heard this round for which ENet now holds more than the bounds allow.
    void CheckBuffers();
    size_t IndexOf(ENetPeer* enet) const;
    int ConnectedPeers() const;

    // ServerRooms.cpp: lobbies, rooms, objects and relaying.
    void Handle(size_t peer, JoinLobby& m);
    void Handle(size_t peer, LeaveLobby& m);
    void Handle(size_t peer, CreateRoom& m);
    void Handle(size_t peer, JoinRoom& m);
    void Handle(size_t peer, JoinRandomRoom& m);
    void Handle(size_t peer, LeaveRoom& m);
    void Handle(size_t peer, SetRoomProperties& m);
    void Handle(size_t peer, SetRoomFlags& m);
    void Handle(size_t peer, SetPlayerProperties& m);
    void Handle(size_t peer, CreateObject& m);
    void Handle(size_t peer, CallMethod& m);
    void Handle(size_t peer, RaiseEvent& m, uint8_t channel);
    void Handle(size_t peer, SendState& m);
    void Handle(size_t peer, SendStateTransform& m);
    void Fail(size_t peer, Operation operation, int32_t code, const char* message);
    // Counts a refusal by its cause (the request itself is counted by Reject or Fail).
    void CountRefusal(Refusal refusal, const char* what);
    // Bytes the rooms may still take within the memory budget.
    size_t Spare() const { return held_ < budget_ ? budget_ - held_ : 0; }
    // Keeps the total of held bytes in step after `room` changed from holding `before`.
    void Account(const Room& room, size_t before);
    void Enter(size_t peer, Region& region, Room& room, Properties playerProperties);
    void LeaveRoomOf(size_t peer);
    void ReportRoom(Region& region, Room& room);
    void FlushLobbies(double now);
    void SendRoomList(std::span<const size_t> receivers, const std::vector<RoomListing>& listings);
    // The peer's room when it is ready and in one; rejects the request otherwise.
    Room* RoomOf(size_t peer);
    // The peer's room when it is the master client there; rejects the request otherwise.
    Room* RoomMasteredBy(size_t peer);
    // Streams come from the object's owner only (the master for scene objects), newest first.
    bool AcceptState(size_t peer, Room& room, int32_t objectId, int32_t sequence,
                     const Vector3* position, const Quaternion* rotation);
    std::string UniqueRoomName(const Region& region);

    // ServerCluster.cpp: the shared room registry and hand-offs to other processes.
    bool StartCluster();
    // Brings the lobbies up to date with the latest view of the other processes.
    void SyncCluster(double now);
    void PublishListing(const Region& region, const RoomListing& listing);
    // Lobby listings of the other processes' rooms in `region`, visible ones only.
    std::unordered_map<std::string, RoomListing> RemoteListings(const Region& region) const;
    // The process that should host a new room in `region`: this one (null) unless another is
    // less loaded.
    const ProcessInfo* HostForNewRoom(const Region& region) const;
    void SendElsewhere(size_t peer, const ProcessInfo& host, const std::string& room);
    // Whether the peer's hand-off ticket lets it into `room` here; fails the operation if not.
    bool AcceptToken(size_t peer, Operation operation, const std::string& token,
                     const std::string& room);
    int PlayersInRooms() const;

    // Sending. A packet is built once and handed to every receiver. Answers and room changes
    // leave in this round; relayed calls, events and states are held up to the configured time
    // so that a receiver's updates share datagrams (Outbox.h).
    template <Message M>
    ENetPacket* Pack(const M& message, uint8_t channel) {
        scratch_.clear();
        EncodeTrusted(message, scratch_);
        return MakePacket(scratch_, channel);
    }
    template <Message M>
    void Send(size_t peer, const M& message, uint8_t channel = kReliableChannel) {
        Deliver(Pack(message, channel), std::span<const size_t>(&peer, 1), channel, true);
    }
    // Sends to the members of `room` except actor `except` (0: everybody).
    template <Message M>
    void SendToRoom(const Room& room, const M& message, int32_t except,
                    uint8_t channel = kReliableChannel) {
        receivers_.clear();
        for (const RoomMember& m : room.members())
            if (m.actor != except) receivers_.push_back(m.peer);
        if (receivers_.empty()) return;
        Deliver(Pack(message, channel), receivers_, channel, true);
    }
    // Queues a packet for every receiver; returns how many there were.
    size_t Deliver(ENetPacket* packet, std::span<const size_t> receivers, uint8_t channel,
                   bool urgent);
    // Relays a message to `receivers_`, held, and counts it; dropped (and counted) when it
    // would take the room past its relay budget.
    template <Message M>
    void Relay(Room& room, const M& message, uint8_t channel) {
        scratch_.clear();
        EncodeTrusted(message, scratch_);
        const double bytes = static_cast<double>(scratch_.size() * receivers_.size());
        if (!room.relayBudget.Take(bytes, lastRead_)) {
            stats_.roomRelayDrops.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        const size_t n = Deliver(MakePacket(scratch_, channel), receivers_, channel, false);
        stats_.relayedMessages.fetch_add(n, std::memory_order_relaxed);
    }
    // How long until the held packets must leave, in whole milliseconds, capped at `timeoutMs`.
    int HoldTimeoutMs(int timeoutMs, double now);
    void CountDatagrams();
    // Sets the hold from how busy the server thread was since the last call.
    void AdjustHold(double now);
    void SendRoomClocks();
    static double Now();

    ServerConfig config_;
    std::unique_ptr<RoomRegistry> registry_;
    std::shared_ptr<const ClusterView> view_;
    std::string processId_;
    std::string secret_;
    double lastClusterSync_ = 0.0;
    HostPtr host_;
    uint16_t port_ = 0;
    std::vector<Peer> peers_;
    std::vector<Region> regions_;
    ServerStats stats_;
    uint64_t nextRoomSerial_ = 1;
    size_t budget_ = 0;
    size_t held_ = 0;
    // ENet reads at most 256 datagrams a round; a round that read them all left more behind.
    static constexpr enet_uint32 kFullRound = 256;
    double nextRound_ = 0.0;
    bool lastRoundFull_ = false;
    // When the socket was last read, and when it was read before what this round handles: the
    // earliest that any of it can have arrived.
    double lastRead_ = 0.0;
    double heldSince_ = 0.0;
    // The share of the hold that a relayed packet waits after it was read, however late.
    static constexpr double kLateHoldShare = 0.5;
    double lastPeriodic_ = 0.0;
    double lastOnline_ = 0.0;
    double lastClock_ = 0.0;
    Outbox outbox_;
    // CPU time of the polling thread at the last periodic round.
    double lastCpu_ = 0.0;
    enet_uint32 lastSentDatagrams_ = 0;
    enet_uint32 lastReceivedDatagrams_ = 0;
    std::vector<uint8_t> scratch_;
    std::vector<size_t> receivers_;
    std::vector<size_t> heard_;
    // Commands a peer may have waiting behind a missing reliable one, on all its channels: more
    // than a second of an honest client's traffic.
    static constexpr size_t kMaxWaitingCommands = 1024;
};

}  // namespace kravix::net
