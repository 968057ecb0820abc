#pragma once
// Datagrams sent and read in batches on a socket that carries thousands of peers. On a busy
// server each datagram costs a system call of its own under ENet, and the call's entry and exit
// are a large part of a small datagram's cost: a batched socket queues what ENet sends and hands
// it to the kernel in one sendmmsg, and reads what waits with one recvmmsg.
//
// ENet's socket calls (enet_socket_send, _receive, _wait, _destroy) are replaced in this program
// by ours; on a socket that is not batched they are ENet's own. A batched socket is used from
// one thread at a time, as an ENet host is.
#include <enet/enet.h>

#include <cstddef>

namespace kravix::net {

// Starts batching on `socket`; false when it cannot be batched (it then works as before).
bool EnableBatching(ENetSocket socket);
// Sends what is queued and stops batching (also done when ENet destroys the socket).
void DisableBatching(ENetSocket socket);
// Hands the kernel what ENet has queued on `socket`; returns the number of datagrams the kernel
// took. Call after every ENet call that may send (service, flush, disconnect_now). A wait inside
// ENet flushes first by itself.
size_t FlushBatched(ENetSocket socket);
// Datagrams queued on `socket` and not yet handed to the kernel.
size_t QueuedBatched(ENetSocket socket);

// Datagrams a batch holds before it is handed on by itself.
inline constexpr size_t kBatchDatagrams = 64;

}  // namespace kravix::net
