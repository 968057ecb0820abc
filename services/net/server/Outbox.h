#pragma once
// Outgoing packets held per peer for a few milliseconds, so that what one peer is sent in that
// time leaves in one datagram. ENet packs every command queued for a peer into one datagram up to
// the MTU; on a busy server each datagram costs far more than its bytes, and a player in a room of
// ten is sent a hundred small updates a second.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace kravix::net {

// The hold a busy server needs: it grows while the server thread is busy more than `target` of
// the time (a share from 0 to 1) and shrinks while it is busy less, within 0 and `maxHold`.
// Holding costs delay, so an idle server holds nothing and a loaded one only what its load needs.
double NextHold(double hold, double busy, double target, double maxHold);

class Outbox {
  public:
    // Slots for every peer of `host`. A held packet waits at most `holdSeconds`; a peer's held
    // packets leave at once when they fill about a datagram.
    void Reset(ENetHost* host, double holdSeconds);
    // Changes the hold for packets held from now on.
    void SetHold(double holdSeconds) { hold_ = holdSeconds; }
    double hold() const { return hold_; }
    // Queues `packet` on `channel` for the peer in slot `peer`, behind what is held for it. An
    // urgent packet leaves at the next Release, and takes the peer's held ones along in order.
    void Hold(size_t peer, ENetPacket* packet, uint8_t channel, bool urgent, double now);
    // Hands ENet what is due by `now` (urgent, full or held long enough); returns the number of
    // peers sent to. The caller flushes the host.
    size_t Release(double now);
    // Seconds from `now` until the next peer is due; 0 when one is due, negative when none waits.
    double NextDue(double now);
    // Forgets what is held for a peer that is leaving (ENet drops its own queue then too).
    void Discard(size_t peer);
    bool empty() const { return held_ == 0; }

    // A peer's held bytes (with ENet's command headers) that fill about one datagram.
    static constexpr size_t kFullBytes = 1200;

  private:
    struct Held {
        ENetPacket* packet;
        uint8_t channel;
    };
    struct Slot {
        std::vector<Held> held;
        size_t bytes = 0;
        // When the oldest held packet must leave; stays valid while anything is held.
        double dueAt = 0.0;
        bool now = false;
    };
    struct Waiting {
        size_t peer;
        double dueAt;
    };
    void Send(size_t peer);
    static void Unref(ENetPacket* packet);

    ENetHost* host_ = nullptr;
    double hold_ = 0.0;
    std::vector<Slot> slots_;
    // Peers in the order they started holding, which is also the order they fall due. An entry
    // whose peer has been sent to since is stale and skipped.
    std::deque<Waiting> waiting_;
    // Peers to send to at the next Release whatever their due time.
    std::vector<size_t> due_;
    // The latest due time handed out, so that a shorter hold never jumps the queue.
    double lastDue_ = 0.0;
    size_t held_ = 0;
};

}  // namespace kravix::net
