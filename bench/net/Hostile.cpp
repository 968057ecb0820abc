/*
 * Runs a room server in a child process, where its memory can be read apart from the bench's, and
 * loads it with many peers on a single ENet host. Setup seats the peers on the caller's thread;
 * Run then hands host and peers to a pinned thread that paces the sends and drains the events
 * until Stop joins it. The encoding buffer is shared by all these steps, so Setup must not run
 * while that thread does.
 */
#include "bench/net/Hostile.h"

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "bench/net/SimClients.h"
#include "services/net/protocol/MessageCodec.h"
#include "services/net/server/Server.h"
#include "services/net/transport/Enet.h"

namespace kravix::net::bench {

// The child reports its port through a pipe, and the parent blocks until it arrives. Port 0 means
// that the server did not start.
ServerProcess::ServerProcess(const ServerConfig& config) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // The server goes when the bench does, however the bench ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        Server server(config);
        uint16_t port = server.Start() ? server.port() : 0;
        // _exit skips the exit handlers and the buffered output copied from the parent by the
        // fork.
        if (write(fds[1], &port, sizeof port) != sizeof port || port == 0) _exit(1);
        close(fds[1]);
        for (;;)
            server.Poll(5);
    }
    // With the parent's write end closed, a child that dies early ends the read instead of leaving
    // it blocked.
    close(fds[1]);
    if (pid_ > 0 && read(fds[0], &port_, sizeof port_) != sizeof port_) port_ = 0;
    close(fds[0]);
}

ServerProcess::~ServerProcess() {
    // A failed fork leaves -1 here, and kill with -1 would signal every process the user may
    // signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

// The name must include its colon. The kernel reports these fields in kB, so "VmRSS: 1234 kB"
// becomes 1263616 bytes; a missing file or field gives 0.
size_t ServerProcess::StatusField(const char* name) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string key;
    size_t kib = 0;
    while (in >> key) {
        if (key == name) {
            in >> kib;
            return kib * 1024;
        }
        in.ignore(1 << 16, '\n');
    }
    return 0;
}

size_t ServerProcess::ResidentBytes() const {
    return StatusField("VmRSS:");
}

// The kernel keeps this high-water mark itself, so it includes peaks between two readings.
size_t ServerProcess::PeakResidentBytes() const {
    return StatusField("VmHWM:");
}

HostileFleet::HostileFleet(uint16_t port, Part part, int count, const std::string& room, int cpu)
    : part_(part), room_(room), cpu_(cpu) {
    EnsureEnet();
    host_ = MakePlayersHost(static_cast<size_t>(count));
    // Sized once, before any address is taken: ENet's peer data points into this vector, and
    // OnReceive gets a peer's index by subtracting from its start. A later resize would break
    // both.
    peers_.resize(static_cast<size_t>(count));
    ENetAddress address{};
    ResolveAddress("127.0.0.1", port, address);
    for (Peer& p : peers_) {
        p.peer = enet_host_connect(host_, &address, kChannelCount, ProtocolVersion());
        p.peer->data = &p;
    }
}

HostileFleet::~HostileFleet() {
    Stop();
    if (host_) enet_host_destroy(host_);
}

void HostileFleet::Send(Peer& p, const std::vector<uint8_t>& bytes, bool reliable) {
    const uint8_t channel = reliable ? kReliableChannel : kUnreliableChannel;
    enet_peer_send(p.peer, channel, MakePacket(bytes, channel));
}

void HostileFleet::OnReceive(Peer& p, const ENetPacket* packet) {
    Decoded d =
        Decode(std::span<const uint8_t>(packet->data, packet->dataLength), Direction::ToClient);
    const size_t index = static_cast<size_t>(&p - peers_.data());
    std::visit(
        [&]<class M>(M&) {
            if constexpr (std::is_same_v<M, Welcome>) {
                p.welcomed = true;
                scratch_.clear();
                if (part_ == Part::Connect) {
                    p.seated = true;
                    return;
                }
                // Lobby listeners enter the lobby. In a flood only peer 0 creates the shared room
                // and the others send nothing yet; in the remaining parts each peer creates a room
                // of its own, named with its index.
                if (part_ == Part::LobbyListen) {
                    EncodeTrusted(JoinLobby{}, scratch_);
                } else if (part_ != Part::Flood || index == 0) {
                    CreateRoom create;
                    create.name = part_ == Part::Flood ? room_ : room_ + std::to_string(index);
                    create.open = create.visible = true;
                    create.properties = Properties{{"map", Value(int32_t{0})}};
                    create.lobbyProperties = {"map"};
                    EncodeTrusted(create, scratch_);
                }
                if (!scratch_.empty()) Send(p, scratch_, true);
            } else if constexpr (std::is_same_v<M, Joined> || std::is_same_v<M, LobbyJoined>) {
                p.seated = true;
            } else if constexpr (std::is_same_v<M, RoomList> || std::is_same_v<M, EventRaised>) {
                received_.fetch_add(1, std::memory_order_relaxed);
            }
        },
        d.message);
}

void HostileFleet::Pump(int timeoutMs) {
    ENetEvent event;
    // Only this first call may wait; the rest of the queue is then drained without waiting.
    int got = enet_host_service(host_, &event, static_cast<enet_uint32>(timeoutMs));
    while (got > 0) {
        Peer& p = *static_cast<Peer*>(event.peer->data);
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            scratch_.clear();
            EncodeTrusted(Hello{"kravix", ""}, scratch_);
            Send(p, scratch_, true);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            OnReceive(p, event.packet);
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && !p.gone) {
            p.gone = true;
            disconnected_.fetch_add(1, std::memory_order_relaxed);
        }
        got = enet_host_check_events(host_, &event);
    }
}

bool HostileFleet::Setup(double timeoutSeconds) {
    const double deadline = Seconds() + timeoutSeconds;
    // Setup's loop passes here many times, so this keeps each member to a single join request.
    std::vector<bool> joining(peers_.size(), false);
    while (Seconds() < deadline) {
        Pump(1);
        // The room's other members join once its first member has made it.
        for (size_t i = 1; part_ == Part::Flood && i < peers_.size(); ++i) {
            if (joining[i] || !peers_[i].welcomed || !peers_[0].seated) continue;
            joining[i] = true;
            scratch_.clear();
            EncodeTrusted(JoinRoom{room_, {}}, scratch_);
            Send(peers_[i], scratch_, true);
        }
        enet_host_flush(host_);
        if (std::all_of(peers_.begin(), peers_.end(), [](const Peer& p) { return p.seated; }))
            return true;
    }
    return false;
}

void HostileFleet::Act(Peer& p, double now) {
    if (p.gone || now < p.next) return;
    // Steps by one interval, but lets a late peer catch up by 10 ms at most. At 1000 messages per
    // second, a peer due at 5.000 and reached at 5.500 is next due at 5.490, so it makes up about
    // ten messages, not five hundred.
    p.next = std::max(p.next + 1.0 / rate_, now - 0.01);
    scratch_.clear();
    switch (part_) {
        case Part::Withhold: {
            // Skips one number in the reliable channel's sequence. ENet delivers such packets in
            // order, so the server has to hold all that follow while it waits for the one that
            // never comes.
            if (p.sent == 0) ++p.peer->channels[kReliableChannel].outgoingReliableSequenceNumber;
            // At about 14 kB each, a hundred messages come to some 1.4 MB per peer; after that the
            // peer stays connected and silent.
            if (p.sent >= 100) return;
            // About 14 KiB, near the largest packet a client may send.
            EncodeTrusted(RaiseEvent{1, 0, Value(ValueArray(7, Value(std::string(2000, 'w'))))},
                          scratch_);
            break;
        }
        case Part::Flood:
            EncodeTrusted(RaiseEvent{9, static_cast<uint8_t>(ReceiverGroup::All),
                                     Value(std::string(400, 'f'))},
                          scratch_);
            break;
        case Part::LobbyWrite:
            // The counter is the value, so the writes go 0, 1, 2, and each after the first changes
            // the listed property.
            EncodeTrusted(SetRoomProperties{Properties{{"map", Value(p.sent)}}}, scratch_);
            break;
        case Part::LobbyListen:
        case Part::Connect:
            return;
    }
    ++p.sent;
    Send(p, scratch_, true);
}

// The rate is per peer and must be above zero; call this after Setup. First sends are spread over
// one interval: four peers at 10 per second start at 0, 25, 50 and 75 ms.
void HostileFleet::Run(double messagesPerSecond) {
    rate_ = messagesPerSecond;
    stop_ = false;
    const double now = Seconds();
    for (size_t i = 0; i < peers_.size(); ++i)
        peers_[i].next = now + static_cast<double>(i) / static_cast<double>(peers_.size()) / rate_;
    thread_ = std::thread([this] {
        PinToCpu(cpu_);
        pthread_setname_np(pthread_self(), "net-hostile");
        Loop();
    });
}

void HostileFleet::Loop() {
    while (!stop_.load(std::memory_order_relaxed)) {
        const double now = Seconds();
        for (Peer& p : peers_)
            Act(p, now);
        // Flushed before Pump, so that this pass's messages leave without waiting for it. A peer
        // sends at most one message per pass.
        enet_host_flush(host_);
        Pump(1);
    }
}

void HostileFleet::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
}

}  // namespace kravix::net::bench
