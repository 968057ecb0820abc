#pragma once
// Counters of a running server. Atomic so that another thread (a test, the embedded server's
// owner) may read them while the server thread runs.
#include <array>
#include <atomic>
#include <cstdint>

namespace kravix::net {

struct ServerStats {
    std::atomic<uint64_t> packetsReceived{0};
    // Packets that failed to decode; dropped without being acted on.
    std::atomic<uint64_t> malformedPackets{0};
    // Well-formed requests the server refused (wrong state, not the owner, unknown object...).
    std::atomic<uint64_t> rejectedRequests{0};
    // Of those, room changes asked for by a member who is not the master client.
    std::atomic<uint64_t> notMasterRefusals{0};
    // Relayed calls, events and states, counted once per receiver.
    std::atomic<uint64_t> relayedMessages{0};
    std::atomic<uint64_t> staleStatesDropped{0};
    // Relayed calls, events and states dropped because their room was past its relay budget.
    std::atomic<uint64_t> roomRelayDrops{0};
    // UDP datagrams the host sent and received, ENet's own traffic included.
    std::atomic<uint64_t> datagramsSent{0};
    std::atomic<uint64_t> datagramsReceived{0};
    std::atomic<uint64_t> peersRefused{0};
    // Requests refused because they would pass a room's own limits, or the server's memory
    // budget (each also counts as rejected).
    std::atomic<uint64_t> roomLimitRefusals{0};
    std::atomic<uint64_t> budgetRefusals{0};
    // What the rooms keep for their players now, in bytes (see ServerConfig::memoryBudgetMib).
    std::atomic<uint64_t> heldBytes{0};
    std::atomic<uint64_t> peersDisconnectedForAbuse{0};
    // Of those, peers that made ENet hold too much for them behind a missing reliable packet.
    std::atomic<uint64_t> peersCutForBuffering{0};
    std::atomic<int> peersConnected{0};
    // How long relayed updates wait for company now (see ServerConfig::holdBusyPercent).
    std::atomic<int> sendHoldUs{0};
    std::atomic<int> rooms{0};
    // Cluster: clients sent to another process, clients let in with a ticket, tickets refused.
    std::atomic<uint64_t> handoffsSent{0};
    std::atomic<uint64_t> handoffsAccepted{0};
    std::atomic<uint64_t> tokenRefusals{0};
    // Ended connections by cause (DisconnectCause); peers that left on their own count under
    // DisconnectByClient.
    std::array<std::atomic<uint64_t>, 12> disconnects{};
    // -1: no registry configured, 0: Redis unreachable, 1: in use.
    std::atomic<int> registryState{-1};
};

}  // namespace kravix::net
