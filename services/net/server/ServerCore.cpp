#include "services/net/server/ServerCore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "engine/core/Log.h"
#include "services/net/transport/BatchedSocket.h"

namespace kravix::net {
namespace {

constexpr int kSocketBufferBytes = 8 * 1024 * 1024;

// CPU time of the calling thread: the share of it in wall time is how busy the server is.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

double ServerCore::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ServerCore::ServerCore(ServerConfig config) : config_(std::move(config)) {
    for (const std::string& code : config_.regions) {
        regions_.emplace_back();
        regions_.back().code = code;
    }
}

ServerCore::~ServerCore() {
    // Held packets are ours until ENet takes them.
    outbox_.Reset(nullptr, 0.0);
}

bool ServerCore::Start() {
    std::string error;
    if (!ValidateServerConfig(config_, error)) {
        Log::Error("room server: " + error);
        return false;
    }
    if (!EnsureEnet()) {
        Log::Error("room server: ENet failed to initialise");
        return false;
    }
    ENetAddress address{};
    if (!ResolveAddress(config_.address, config_.port, address)) {
        Log::Error("room server: cannot resolve address " + config_.address);
        return false;
    }
    const size_t peerCount =
        static_cast<size_t>(std::min(config_.maxCcu + kRefusalSlots, kMaxEnetPeers));
    host_.reset(enet_host_create(&address, peerCount, kChannelCount, 0, 0));
    if (!host_) {
        Log::Error("room server: cannot bind " + config_.address + ":" +
                   std::to_string(config_.port));
        return false;
    }
    // What a peer may make ENet hold for it: packets no larger than a client may send (ours are
    // larger, see Outbox::Send), and no more waiting than the setting allows.
    host_->maximumPacketSize = kMaxClientPacketBytes;
    host_->maximumWaitingData = static_cast<size_t>(config_.peerBufferBytes);
    host_->intercept = &ServerCore::Intercept;
    for (size_t i = 0; i < host_->peerCount; ++i)
        host_->peers[i].data = this;
    // Thousands of peers share one socket: a burst beyond ENet's default buffer would be dropped
    // by the kernel and turn into retransmissions. The kernel caps this at its own maximum.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    if (config_.socketBatching && !EnableBatching(host_->socket))
        Log::Warning("room server: socket batching is not available, sending one by one");
    port_ = BoundPort(host_.get());
    budget_ = MemoryBudgetBytes(config_);
    peers_.assign(host_->peerCount, Peer{});
    outbox_.Reset(host_.get(), config_.holdBusyPercent == 0 ? config_.sendHoldUs / 1e6 : 0.0);
    stats_.sendHoldUs.store(static_cast<int>(outbox_.hold() * 1e6), std::memory_order_relaxed);
    lastPeriodic_ = lastOnline_ = lastClock_ = lastRead_ = Now();
    lastCpu_ = ThreadCpuSeconds();
    return StartCluster();
}

size_t ServerCore::IndexOf(ENetPeer* enet) const {
    return static_cast<size_t>(enet - host_->peers);
}

int ServerCore::ConnectedPeers() const {
    return static_cast<int>(std::count_if(peers_.begin(), peers_.end(), [](const Peer& p) {
        return p.phase == Phase::AwaitingHello || p.phase == Phase::Ready;
    }));
}

int ServerCore::PlayersOnline(std::string_view region) const {
    for (const Region& r : regions_)
        if (r.code == region) return r.online;
    return 0;
}

int ServerCore::HoldTimeoutMs(int timeoutMs, double now) {
    const double due = outbox_.NextDue(now);
    if (due < 0.0) return timeoutMs;
    return std::min(timeoutMs, static_cast<int>(std::ceil(due * 1000.0)));
}

void ServerCore::Poll(int timeoutMs) {
    if (!host_) return;
    // Rounds start at most one interval apart: each one walks every peer twice inside ENet, so
    // spinning through small rounds costs more than it relays. A round that took longer than the
    // interval, or read a full batch, goes straight on to the next.
    const double start = Now();
    timeoutMs = HoldTimeoutMs(timeoutMs, start);
    if (!lastRoundFull_ && start < nextRound_) {
        const double wait = std::min(nextRound_ - start, timeoutMs / 1000.0);
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        timeoutMs = std::max(0, timeoutMs - static_cast<int>(wait * 1000.0));
    }
    nextRound_ = Now() + config_.roundIntervalUs / 1e6;
    // What this round reads arrived after the last read: held packets are timed from there, so
    // that the time spent waiting to be read counts against their hold.
    heldSince_ = lastRead_;
    ENetEvent event;
    const enet_uint32 datagramsBefore = host_->totalReceivedPackets;
    int got = enet_host_service(host_.get(), &event, static_cast<enet_uint32>(timeoutMs));
    lastRead_ = Now();
    bool connections = false;
    while (got > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                connections = true;
                OnConnect(event.peer, event.data);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnReceive(event.peer, event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                connections = true;
                OnDisconnect(event.peer);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        got = enet_host_check_events(host_.get(), &event);
        // ENet stops reading the socket at the first datagram that connects or disconnects a
        // peer. Left at that, a burst of connections is read one a round, and everybody's
        // datagrams wait behind it: read on, up to a full round.
        if (got == 0 && connections && host_->totalReceivedPackets - datagramsBefore < kFullRound) {
            connections = false;
            got = enet_host_service(host_.get(), &event, 0);
            lastRead_ = Now();
        }
    }
    CheckBuffers();
    const double now = Now();
    lastRoundFull_ = host_->totalReceivedPackets - datagramsBefore >= kFullRound;
    if (now - lastPeriodic_ >= 0.1) Periodic(now);
    FlushLobbies(now);
    SyncCluster(now);
    // What falls due before the middle of the wait for the next round leaves now.
    outbox_.Release((now + std::max(now, nextRound_)) / 2.0);
    // Before a pause what this round queued leaves at once; a full round goes straight on, and
    // the next one starts by sending.
    if (!lastRoundFull_) enet_host_flush(host_.get());
    // ENet's own sends within the service and the flush are queued on a batched socket.
    FlushBatched(host_->socket);
    CountDatagrams();
}

void ServerCore::AdjustHold(double now) {
    const double cpu = ThreadCpuSeconds();
    const double busy = std::clamp((cpu - lastCpu_) / (now - lastPeriodic_), 0.0, 1.0);
    lastCpu_ = cpu;
    if (config_.holdBusyPercent == 0) return;
    outbox_.SetHold(
        NextHold(outbox_.hold(), busy, config_.holdBusyPercent / 100.0, config_.sendHoldUs / 1e6));
    stats_.sendHoldUs.store(static_cast<int>(outbox_.hold() * 1e6), std::memory_order_relaxed);
}

void ServerCore::CountDatagrams() {
    // ENet's counters are 32 bits and wrap; the differences do not.
    stats_.datagramsSent.fetch_add(host_->totalSentPackets - lastSentDatagrams_,
                                   std::memory_order_relaxed);
    stats_.datagramsReceived.fetch_add(host_->totalReceivedPackets - lastReceivedDatagrams_,
                                       std::memory_order_relaxed);
    lastSentDatagrams_ = host_->totalSentPackets;
    lastReceivedDatagrams_ = host_->totalReceivedPackets;
}

int ENET_CALLBACK ServerCore::Intercept(ENetHost* host, ENetEvent*) {
    const int id = DatagramPeer(host);
    if (id < 0) return 0;
    auto* core = static_cast<ServerCore*>(host->peers[id].data);
    if (!core) return 0;
    Peer& peer = core->peers_[static_cast<size_t>(id)];
    if (!peer.heard) {
        peer.heard = true;
        core->heard_.push_back(static_cast<size_t>(id));
    }
    return 0;
}

void ServerCore::CheckBuffers() {
    // ENet queues what arrives behind a missing reliable packet before any of our limits see it:
    // only peers that sent something can have more queued than last round.
    const size_t byteLimit = static_cast<size_t>(config_.peerBufferBytes) - kMaxClientPacketBytes;
    for (size_t index : heard_) {
        Peer& peer = peers_[index];
        peer.heard = false;
        if (peer.phase != Phase::AwaitingHello && peer.phase != Phase::Ready) continue;
        const WaitingIncoming waiting = WaitingFor(peer.enet, kMaxWaitingCommands + 1);
        if (waiting.bytes < byteLimit && waiting.commands <= kMaxWaitingCommands) continue;
        stats_.peersCutForBuffering.fetch_add(1, std::memory_order_relaxed);
        stats_.peersDisconnectedForAbuse.fetch_add(1, std::memory_order_relaxed);
        Log::Warning("room server: disconnecting a peer that withholds a packet and sends on");
        // Disconnecting empties ENet's queues for the peer at once.
        Drop(index, DisconnectCause::Flooding);
    }
    heard_.clear();
}

void ServerCore::OnConnect(ENetPeer* enet, uint32_t data) {
    const size_t index = IndexOf(enet);
    Peer& peer = peers_[index];
    peer = Peer{};
    peer.enet = enet;
    enet->data = this;
    peer.phase = Phase::AwaitingHello;
    peer.connectedAt = Now();
    peer.messages.Reset(config_.messagesPerSecond, config_.messageBurst, peer.connectedAt);
    peer.bytes.Reset(config_.bytesPerSecond, config_.byteBurst, peer.connectedAt);
    peer.strikes.Reset(1.0, config_.malformedLimit, peer.connectedAt);
    if (data != ProtocolVersion()) {
        stats_.peersRefused.fetch_add(1, std::memory_order_relaxed);
        Drop(index, DisconnectCause::ProtocolMismatch);
        return;
    }
    if (ConnectedPeers() > config_.maxCcu) {
        stats_.peersRefused.fetch_add(1, std::memory_order_relaxed);
        Drop(index, DisconnectCause::MaxCcuReached);
        return;
    }
    stats_.peersConnected.store(ConnectedPeers(), std::memory_order_relaxed);
}

void ServerCore::OnReceive(ENetPeer* enet, ENetPacket* packet) {
    const size_t index = IndexOf(enet);
    Peer& peer = peers_[index];
    const uint8_t channel =
        packet->flags & ENET_PACKET_FLAG_RELIABLE ? kReliableChannel : kUnreliableChannel;
    if (peer.phase != Phase::AwaitingHello && peer.phase != Phase::Ready) {
        enet_packet_destroy(packet);
        return;
    }
    stats_.packetsReceived.fetch_add(1, std::memory_order_relaxed);
    const double now = Now();
    if (!peer.messages.Take(1.0, now) ||
        !peer.bytes.Take(static_cast<double>(packet->dataLength), now)) {
        enet_packet_destroy(packet);
        stats_.peersDisconnectedForAbuse.fetch_add(1, std::memory_order_relaxed);
        Log::Warning("room server: disconnecting a peer for flooding");
        Drop(index, DisconnectCause::Flooding);
        return;
    }
    Decoded decoded =
        Decode(std::span<const uint8_t>(packet->data, packet->dataLength), Direction::ToServer);
    enet_packet_destroy(packet);
    if (!decoded.ok()) {
        stats_.malformedPackets.fetch_add(1, std::memory_order_relaxed);
        Log::Debug(std::string("room server: dropped a malformed packet: ") +
                   DecodeErrorName(decoded.error));
        Strike(index);
        return;
    }
    Dispatch(index, decoded.message, channel);
}

void ServerCore::Dispatch(size_t peer, AnyMessage& message, uint8_t channel) {
    const Phase phase = peers_[peer].phase;
    std::visit(
        [&]<class M>(M& m) {
            if constexpr (std::is_same_v<M, Hello>) {
                if (phase == Phase::AwaitingHello)
                    Handle(peer, m);
                else
                    Reject(peer);
            } else if constexpr (std::is_same_v<M, RaiseEvent>) {
                if (phase == Phase::Ready)
                    Handle(peer, m, channel);
                else
                    Strike(peer);
            } else if constexpr (Message<M>) {
                if constexpr (M::kDirection == Direction::ToServer) {
                    // Nothing but a greeting is expected before the greeting.
                    if (phase == Phase::Ready)
                        Handle(peer, m);
                    else
                        Strike(peer);
                }
            }
        },
        message);
}

void ServerCore::OnDisconnect(ENetPeer* enet) {
    const size_t index = IndexOf(enet);
    Peer& peer = peers_[index];
    if (peer.phase == Phase::Ready) {
        LeaveRoomOf(index);
        regions_[peer.region].online--;
    }
    if (peer.phase != Phase::Closing)
        stats_.disconnects[static_cast<size_t>(DisconnectCause::DisconnectByClient)].fetch_add(
            1, std::memory_order_relaxed);
    peer = Peer{};
    outbox_.Discard(index);
    stats_.peersConnected.store(ConnectedPeers(), std::memory_order_relaxed);
}

void ServerCore::Drop(size_t index, DisconnectCause cause) {
    Peer& peer = peers_[index];
    if (peer.phase == Phase::Ready) {
        LeaveRoomOf(index);
        regions_[peer.region].online--;
    }
    // Disconnecting empties ENet's queue for the peer; what we hold goes the same way.
    outbox_.Discard(index);
    stats_.disconnects[static_cast<size_t>(cause) % stats_.disconnects.size()].fetch_add(
        1, std::memory_order_relaxed);
    peer.phase = Phase::Closing;
    peer.inLobby = false;
    enet_peer_disconnect(peer.enet, static_cast<enet_uint32>(cause));
    stats_.peersConnected.store(ConnectedPeers(), std::memory_order_relaxed);
}

void ServerCore::Strike(size_t index) {
    if (peers_[index].strikes.Take(1.0, Now())) return;
    stats_.peersDisconnectedForAbuse.fetch_add(1, std::memory_order_relaxed);
    Log::Warning("room server: disconnecting a peer for malformed traffic");
    Drop(index, DisconnectCause::MalformedTraffic);
}

void ServerCore::Reject(size_t) {
    stats_.rejectedRequests.fetch_add(1, std::memory_order_relaxed);
}

void ServerCore::Handle(size_t index, Hello& m) {
    Peer& peer = peers_[index];
    if (m.appId != config_.appId) {
        stats_.peersRefused.fetch_add(1, std::memory_order_relaxed);
        Drop(index, DisconnectCause::InvalidAppId);
        return;
    }
    int region = m.region.empty() ? 0 : -1;
    for (size_t i = 0; i < regions_.size() && region < 0; ++i)
        if (regions_[i].code == m.region) region = static_cast<int>(i);
    if (region < 0) {
        stats_.peersRefused.fetch_add(1, std::memory_order_relaxed);
        Drop(index, DisconnectCause::InvalidRegion);
        return;
    }
    peer.phase = Phase::Ready;
    peer.region = region;
    Region& r = regions_[region];
    r.online++;
    Welcome welcome;
    welcome.region = r.code;
    welcome.playersOnline = r.online;
    welcome.regions = config_.regions;
    Send(index, welcome);
}

void ServerCore::Periodic(double now) {
    AdjustHold(now);
    lastPeriodic_ = now;
    for (size_t i = 0; i < peers_.size(); ++i) {
        const Peer& peer = peers_[i];
        if (peer.phase == Phase::AwaitingHello &&
            now - peer.connectedAt > config_.helloTimeoutMs / 1000.0)
            Drop(i, DisconnectCause::HelloTimeout);
    }
    if (now - lastClock_ >= config_.roomClockIntervalMs / 1000.0) {
        lastClock_ = now;
        SendRoomClocks();
    }
    if (now - lastOnline_ < config_.onlineIntervalMs / 1000.0) return;
    lastOnline_ = now;
    for (size_t r = 0; r < regions_.size(); ++r) {
        Region& region = regions_[r];
        if (region.online == region.lastOnlineSent) continue;
        region.lastOnlineSent = region.online;
        receivers_.clear();
        for (size_t i = 0; i < peers_.size(); ++i)
            if (peers_[i].phase == Phase::Ready && peers_[i].region == static_cast<int>(r) &&
                !peers_[i].room)
                receivers_.push_back(i);
        if (!receivers_.empty())
            Deliver(Pack(net::PlayersOnline{region.online}, kReliableChannel), receivers_,
                    kReliableChannel, true);
    }
}

void ServerCore::SendRoomClocks() {
    // Clocks drift apart by a few milliseconds a minute; members re-align from this. It leaves
    // at once (never held) and unreliably (never resent late), so that the phase it carries is
    // the phase when it leaves.
    for (Region& region : regions_)
        for (const auto& room : region.rooms)
            if (!room->empty())
                SendToRoom(*room, RoomClock{room->TickPhaseUs(Now())}, 0, kUnreliableChannel);
}

size_t ServerCore::Deliver(ENetPacket* packet, std::span<const size_t> receivers, uint8_t channel,
                           bool urgent) {
    // Timed from its arrival, but a packet read late still waits part of the hold for company: a
    // server that falls behind keeps packing its datagrams, which is what lets it catch up.
    const double since = std::max(heldSince_, lastRead_ - outbox_.hold() * kLateHoldShare);
    for (size_t index : receivers)
        outbox_.Hold(index, packet, channel, urgent, since);
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
    return receivers.size();
}

void ServerCore::Shutdown() {
    if (!host_) return;
    for (size_t i = 0; i < peers_.size(); ++i)
        if (peers_[i].phase == Phase::AwaitingHello || peers_[i].phase == Phase::Ready)
            Drop(i, DisconnectCause::ServerShutdown);
    // Give the peers a moment to acknowledge, so that they learn the cause instead of timing out.
    const double deadline = Now() + 0.5;
    while (Now() < deadline && std::any_of(peers_.begin(), peers_.end(), [](const Peer& p) {
               return p.phase == Phase::Closing;
           })) {
        ENetEvent event;
        const int got = enet_host_service(host_.get(), &event, 10);
        FlushBatched(host_->socket);
        if (got <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            peers_[IndexOf(event.peer)] = Peer{};
        else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    enet_host_flush(host_.get());
    FlushBatched(host_->socket);
}

}  // namespace kravix::net
