/*
 * Forwards packets within groups of ENet peers on one thread of its own. The constructor builds
 * the host and reads its port before that thread starts; from then on the loop alone works the
 * host and the group lists until the destructor has joined it. Only the stop flag and the relayed
 * count cross threads.
 */
#include "bench/net/BareRelay.h"

#include <algorithm>

#include "bench/net/SimClients.h"
#include "services/net/transport/BatchedSocket.h"
#include "services/net/transport/Enet.h"

namespace kravix::net::bench {

BareRelay::BareRelay(int peers, int cpu) : cpu_(cpu) {
    EnsureEnet();
    ENetAddress address{};
    ResolveAddress("127.0.0.1", 0, address);
    host_ = enet_host_create(&address, static_cast<size_t>(peers), 2, 0, 0);
    // The same socket buffers as the room server, so that both lose the same to the kernel.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, 8 * 1024 * 1024);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, 8 * 1024 * 1024);
    // And the same batched system calls, so that the ratio is what our server does beyond
    // forwarding.
    EnableBatching(host_->socket);
    port_ = BoundPort(host_);
    thread_ = std::thread([this] {
        PinToCpu(cpu_);
        Loop();
    });
}

BareRelay::~BareRelay() {
    stop_ = true;
    // Joined first, because the loop uses the host until it returns.
    thread_.join();
    enet_host_destroy(host_);
}

void BareRelay::Loop() {
    ENetEvent event;
    while (!stop_.load(std::memory_order_relaxed)) {
        int got = enet_host_service(host_, &event, 1);
        while (got > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                const size_t group = event.data;
                // Connect data is the index itself: if group 3 arrives first, four lists exist and
                // three are empty.
                if (groups_.size() <= group) groups_.resize(group + 1);
                groups_[group].push_back(event.peer);
                event.peer->data = reinterpret_cast<void*>(group);
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ENetPacket* packet = event.packet;
                uint64_t sent = 0;
                // The sender is in its own group, so its packet comes back to it too.
                for (ENetPeer* to : groups_[reinterpret_cast<size_t>(event.peer->data)])
                    if (enet_peer_send(to, event.channelID, packet) == 0) ++sent;
                // Each queued send holds a reference and ENet frees the packet after the last one;
                // at zero nothing was queued, so it is freed here.
                if (packet->referenceCount == 0) enet_packet_destroy(packet);
                relayed.fetch_add(sent, std::memory_order_relaxed);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                for (auto& g : groups_)
                    std::erase(g, event.peer);
            }
            got = enet_host_check_events(host_, &event);
        }
        FlushBatched(host_->socket);
    }
}

}  // namespace kravix::net::bench
