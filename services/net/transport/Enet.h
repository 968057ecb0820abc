#pragma once
// Small helpers over ENet shared by the server and the client.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kravix::net {

// ENet needs one initialisation per process; safe to call from any thread, any number of times.
bool EnsureEnet();

// Resolves a host name or dotted address; false when it cannot be resolved.
bool ResolveAddress(const std::string& host, uint16_t port, ENetAddress& out);

// The port a host is bound to (useful after binding port 0).
uint16_t BoundPort(ENetHost* host);

// A packet for `channel`: reliable on the reliable channel, unreliable sequenced otherwise.
ENetPacket* MakePacket(std::span<const uint8_t> bytes, uint8_t channel);

// The slot of the peer that sent the datagram the host has just received (as an intercept
// callback sees it), or -1 for a connection request or a datagram whose address is not the peer's.
int DatagramPeer(const ENetHost* host);

// What ENet holds for a peer that has not been handed to us yet: packets waiting behind a missing
// reliable one, counted up to `cutoff` commands a channel.
struct WaitingIncoming {
    size_t bytes = 0;
    size_t commands = 0;
};
WaitingIncoming WaitingFor(const ENetPeer* peer, size_t cutoff);

struct HostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
using HostPtr = std::unique_ptr<ENetHost, HostDeleter>;

}  // namespace kravix::net
