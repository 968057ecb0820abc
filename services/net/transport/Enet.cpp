#include "services/net/transport/Enet.h"

#include <mutex>

#include "services/net/protocol/Messages.h"

namespace kravix::net {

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

ENetPacket* MakePacket(std::span<const uint8_t> bytes, uint8_t channel) {
    const enet_uint32 flags = channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
    return enet_packet_create(bytes.data(), bytes.size(), flags);
}

}  // namespace kravix::net
