/*
 * Thin helpers around ENet: start-up, address lookup and packet creation, plus two functions that
 * read ENet's host and peer structures directly. DatagramPeer and WaitingFor change nothing in
 * them, so their answers hold only until ENet next works on that host.
 */
#include "services/net/transport/Enet.h"

#include <cstring>
#include <mutex>

#include "services/net/protocol/Messages.h"

namespace kravix::net {

// The first result is kept for good: after a failed start, later calls return false without trying
// again.
bool EnsureEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    return ok;
}

bool ResolveAddress(const std::string& host, uint16_t port, ENetAddress& out) {
    out.port = port;
    return enet_address_set_host(&out, host.c_str()) == 0;
}

uint16_t BoundPort(ENetHost* host) {
    ENetAddress address{};
    if (enet_socket_get_address(host->socket, &address) != 0) return 0;
    return address.port;
}

// ENet copies the bytes here, as no flag tells it otherwise, so the span need only last for the
// call.
ENetPacket* MakePacket(std::span<const uint8_t> bytes, uint8_t channel) {
    const enet_uint32 flags = channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
    return enet_packet_create(bytes.data(), bytes.size(), flags);
}

int DatagramPeer(const ENetHost* host) {
    if (host->receivedDataLength < sizeof(enet_uint16)) return -1;
    enet_uint16 word;
    std::memcpy(&word, host->receivedData, sizeof word);
    // The low 12 bits are the peer id. A connection request carries 4095, which is never below
    // peerCount, so the next test turns it away.
    const enet_uint16 id = ENET_NET_TO_HOST_16(word) &
                           ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (id >= host->peerCount) return -1;
    const ENetPeer& peer = host->peers[id];
    if (peer.address.host != host->receivedAddress.host ||
        peer.address.port != host->receivedAddress.port)
        return -1;
    return id;
}

WaitingIncoming WaitingFor(const ENetPeer* peer, size_t cutoff) {
    WaitingIncoming out;
    out.bytes = peer->totalWaitingData;
    for (size_t c = 0; c < peer->channelCount; ++c) {
        const ENetChannel& channel = peer->channels[c];
        // Reliable commands are kept in sequence order: the newest one tells how many can wait
        // behind the next expected one, fragments included.
        if (!enet_list_empty(&channel.incomingReliableCommands)) {
            const auto* newest = reinterpret_cast<const ENetIncomingCommand*>(
                enet_list_previous(enet_list_end(&channel.incomingReliableCommands)));
            // The cast makes the difference wrap with the 16-bit numbers: newest 3 after 65534
            // gives 5. The cutoff does not limit this part.
            const enet_uint16 ahead = static_cast<enet_uint16>(
                newest->reliableSequenceNumber - channel.incomingReliableSequenceNumber);
            out.commands += ahead;
        }
        // Unreliable ones only queue up while something blocks them; count them one by one.
        size_t n = 0;
        for (ENetListIterator it = enet_list_begin(&channel.incomingUnreliableCommands);
             it != enet_list_end(&channel.incomingUnreliableCommands) && n < cutoff;
             it = enet_list_next(it))
            ++n;
        out.commands += n;
    }
    return out;
}

}  // namespace kravix::net
