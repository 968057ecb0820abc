#include "services/net/transport/BatchedSocket.h"

#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kravix::net {
namespace {

struct Datagram {
    sockaddr_in address{};
    size_t length = 0;
    std::array<uint8_t, ENET_PROTOCOL_MAXIMUM_MTU> bytes{};
};

struct Batch {
    std::array<Datagram, kBatchDatagrams> out;
    size_t queued = 0;
    std::array<Datagram, kBatchDatagrams> in;
    size_t read = 0;
    size_t received = 0;
    std::array<mmsghdr, kBatchDatagrams> headers{};
    std::array<iovec, kBatchDatagrams> vectors{};
};

// Batches by descriptor. A socket is batched by the thread that creates its host, before any
// other thread uses it; the pointer is published and read with acquire/release so that a host
// handed to its polling thread sees its batch.
constexpr int kMaxBatchedSocket = 4096;
std::array<std::atomic<Batch*>, kMaxBatchedSocket> gBatches{};

Batch* BatchOf(ENetSocket socket) {
    if (socket < 0 || socket >= kMaxBatchedSocket) return nullptr;
    return gBatches[static_cast<size_t>(socket)].load(std::memory_order_acquire);
}

// ENet's own socket call that `Ours` replaces, for the sockets we do not batch.
template <auto Ours>
decltype(Ours) Original(const char* name) {
    static const auto fn = [name] {
        void* found = dlsym(RTLD_NEXT, name);
        if (!found) {
            std::fprintf(stderr,
                         "kravix: ENet's %s is missing (is ENet linked as a shared library?)\n",
                         name);
            std::abort();
        }
        return reinterpret_cast<decltype(Ours)>(found);
    }();
    return fn;
}

// Points the batch's header `i` at `d`, `length` bytes of it.
void Point(Batch& batch, size_t i, Datagram& d, size_t length) {
    batch.vectors[i] = {d.bytes.data(), length};
    msghdr& h = batch.headers[i].msg_hdr;
    h = msghdr{};
    h.msg_name = &d.address;
    h.msg_namelen = sizeof d.address;
    h.msg_iov = &batch.vectors[i];
    h.msg_iovlen = 1;
}

size_t Flush(ENetSocket socket, Batch& batch) {
    size_t taken = 0;
    size_t next = 0;
    while (next < batch.queued) {
        const size_t n = batch.queued - next;
        for (size_t i = 0; i < n; ++i)
            Point(batch, i, batch.out[next + i], batch.out[next + i].length);
        const int sent =
            sendmmsg(socket, batch.headers.data(), static_cast<unsigned>(n), MSG_NOSIGNAL);
        if (sent > 0) {
            next += static_cast<size_t>(sent);
            taken += static_cast<size_t>(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            // The kernel refused the first one (a full buffer, an unreachable address): it is
            // lost as a datagram may be, and the rest still go.
            ++next;
        }
    }
    batch.queued = 0;
    return taken;
}

int Receive(ENetSocket socket, Batch& batch, ENetAddress* address, ENetBuffer* buffers,
            size_t bufferCount) {
    for (;;) {
        if (batch.read == batch.received) {
            batch.read = batch.received = 0;
            for (size_t i = 0; i < kBatchDatagrams; ++i)
                Point(batch, i, batch.in[i], batch.in[i].bytes.size());
            const int got = recvmmsg(socket, batch.headers.data(), kBatchDatagrams,
                                     MSG_DONTWAIT | MSG_NOSIGNAL, nullptr);
            if (got < 0) return errno == EWOULDBLOCK || errno == EAGAIN || errno == EINTR ? 0 : -1;
            if (got == 0) return 0;
            for (int i = 0; i < got; ++i) {
                Datagram& d = batch.in[static_cast<size_t>(i)];
                const msghdr& h = batch.headers[static_cast<size_t>(i)].msg_hdr;
                // A datagram larger than ENet's largest is nobody's: length 0 skips it below.
                d.length =
                    h.msg_flags & MSG_TRUNC ? 0 : batch.headers[static_cast<size_t>(i)].msg_len;
            }
            batch.received = static_cast<size_t>(got);
        }
        const Datagram& d = batch.in[batch.read++];
        if (d.length == 0 || d.address.sin_family != AF_INET) continue;
        size_t copied = 0;
        for (size_t b = 0; b < bufferCount && copied < d.length; ++b) {
            const size_t n = std::min(buffers[b].dataLength, d.length - copied);
            std::memcpy(buffers[b].data, d.bytes.data() + copied, n);
            copied += n;
        }
        // What does not fit ENet's buffers is as a truncated datagram: dropped.
        if (copied < d.length) continue;
        address->host = d.address.sin_addr.s_addr;
        address->port = ENET_NET_TO_HOST_16(d.address.sin_port);
        return static_cast<int>(copied);
    }
}

}  // namespace

bool EnableBatching(ENetSocket socket) {
    if (socket < 0 || socket >= kMaxBatchedSocket) return false;
    auto batch = std::make_unique<Batch>();
    Batch* expected = nullptr;
    if (!gBatches[static_cast<size_t>(socket)].compare_exchange_strong(expected, batch.get(),
                                                                       std::memory_order_acq_rel))
        return true;
    batch.release();
    return true;
}

void DisableBatching(ENetSocket socket) {
    if (socket < 0 || socket >= kMaxBatchedSocket) return;
    Batch* batch =
        gBatches[static_cast<size_t>(socket)].exchange(nullptr, std::memory_order_acq_rel);
    if (!batch) return;
    Flush(socket, *batch);
    delete batch;
}

size_t FlushBatched(ENetSocket socket) {
    Batch* batch = BatchOf(socket);
    return batch ? Flush(socket, *batch) : 0;
}

size_t QueuedBatched(ENetSocket socket) {
    const Batch* batch = BatchOf(socket);
    return batch ? batch->queued : 0;
}

}  // namespace kravix::net

using kravix::net::Batch;
using kravix::net::BatchOf;

extern "C" {

int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                     size_t bufferCount) {
    Batch* batch = BatchOf(socket);
    if (!batch)
        return kravix::net::Original<&enet_socket_send>("enet_socket_send")(socket, address,
                                                                            buffers, bufferCount);
    kravix::net::Datagram& d = batch->out[batch->queued];
    size_t length = 0;
    for (size_t b = 0; b < bufferCount; ++b) {
        // ENet never builds a datagram past its largest MTU; one that would is refused whole.
        if (buffers[b].dataLength > d.bytes.size() - length) return -1;
        std::memcpy(d.bytes.data() + length, buffers[b].data, buffers[b].dataLength);
        length += buffers[b].dataLength;
    }
    d.length = length;
    d.address = sockaddr_in{};
    d.address.sin_family = AF_INET;
    d.address.sin_addr.s_addr = address ? address->host : INADDR_ANY;
    d.address.sin_port = address ? ENET_HOST_TO_NET_16(address->port) : 0;
    if (++batch->queued == kravix::net::kBatchDatagrams) kravix::net::Flush(socket, *batch);
    return static_cast<int>(length);
}

int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers,
                        size_t bufferCount) {
    Batch* batch = BatchOf(socket);
    if (!batch)
        return kravix::net::Original<&enet_socket_receive>("enet_socket_receive")(
            socket, address, buffers, bufferCount);
    return kravix::net::Receive(socket, *batch, address, buffers, bufferCount);
}

int enet_socket_wait(ENetSocket socket, enet_uint32* condition, enet_uint32 timeout) {
    Batch* batch = BatchOf(socket);
    if (batch) {
        // Nothing queued may wait out a sleep, and what was read ahead is ready at once.
        kravix::net::Flush(socket, *batch);
        if ((*condition & ENET_SOCKET_WAIT_RECEIVE) && batch->read < batch->received) {
            *condition = ENET_SOCKET_WAIT_RECEIVE;
            return 0;
        }
    }
    return kravix::net::Original<&enet_socket_wait>("enet_socket_wait")(socket, condition, timeout);
}

void enet_socket_destroy(ENetSocket socket) {
    kravix::net::DisableBatching(socket);
    kravix::net::Original<&enet_socket_destroy>("enet_socket_destroy")(socket);
}

}  // extern "C"
