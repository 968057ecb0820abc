#include "services/net/server/Outbox.h"

#include <algorithm>
#include <cmath>

#include "services/net/protocol/Limits.h"

namespace kravix::net {
namespace {

// What ENet adds to a datagram for one queued command at most (an unreliable sequenced send).
constexpr size_t kCommandBytes = 8;

// Busy shares this close to the target leave the hold as it is.
constexpr double kBusyDeadband = 0.03;
// The most the hold moves in one step, as a share of its maximum.
constexpr double kHoldStep = 0.1;

}  // namespace

double NextHold(double hold, double busy, double target, double maxHold) {
    const double off = busy - target;
    if (std::abs(off) <= kBusyDeadband) return std::clamp(hold, 0.0, maxHold);
    // A full step at a tenth of the core away from the target: a load that arrives at once is
    // held in full within a second, before its queues can grow.
    const double step = std::clamp(off / 0.1, -1.0, 1.0) * kHoldStep * maxHold;
    return std::clamp(hold + step, 0.0, maxHold);
}

void Outbox::Reset(ENetHost* host, double holdSeconds) {
    for (size_t i = 0; i < slots_.size(); ++i)
        Discard(i);
    host_ = host;
    hold_ = holdSeconds;
    slots_.assign(host ? host->peerCount : 0, Slot{});
    waiting_.clear();
    due_.clear();
    held_ = 0;
    lastDue_ = 0.0;
}

void Outbox::Hold(size_t peer, ENetPacket* packet, uint8_t channel, bool urgent, double now) {
    Slot& slot = slots_[peer];
    // Held packets stay alive until ENet has taken them.
    ++packet->referenceCount;
    if (slot.held.empty()) {
        slot.dueAt = std::max(now + hold_, lastDue_);
        lastDue_ = slot.dueAt;
        waiting_.push_back({peer, slot.dueAt});
    }
    slot.held.push_back({packet, channel});
    slot.bytes += packet->dataLength + kCommandBytes;
    ++held_;
    if ((urgent || hold_ <= 0.0 || slot.bytes >= kFullBytes) && !slot.now) {
        slot.now = true;
        due_.push_back(peer);
    }
}

size_t Outbox::Release(double now) {
    size_t sent = 0;
    for (size_t peer : due_) {
        if (slots_[peer].held.empty()) continue;
        Send(peer);
        ++sent;
    }
    due_.clear();
    while (!waiting_.empty() && waiting_.front().dueAt <= now) {
        const Waiting w = waiting_.front();
        waiting_.pop_front();
        const Slot& slot = slots_[w.peer];
        if (slot.held.empty() || slot.dueAt != w.dueAt) continue;
        Send(w.peer);
        ++sent;
    }
    return sent;
}

double Outbox::NextDue(double now) {
    if (held_ == 0) return -1.0;
    if (!due_.empty()) return 0.0;
    while (!waiting_.empty()) {
        const Waiting& w = waiting_.front();
        const Slot& slot = slots_[w.peer];
        if (!slot.held.empty() && slot.dueAt == w.dueAt) return w.dueAt > now ? w.dueAt - now : 0.0;
        waiting_.pop_front();
    }
    return -1.0;
}

void Outbox::Send(size_t peer) {
    Slot& slot = slots_[peer];
    ENetPeer* enet = &host_->peers[peer];
    // The host takes packets no larger than a client may send; ours may be larger.
    const size_t incomingLimit = host_->maximumPacketSize;
    host_->maximumPacketSize = std::max(incomingLimit, kMaxServerPacketBytes);
    for (const Held& h : slot.held) {
        enet_peer_send(enet, h.channel, h.packet);
        Unref(h.packet);
    }
    host_->maximumPacketSize = incomingLimit;
    held_ -= slot.held.size();
    slot.held.clear();
    slot.bytes = 0;
    slot.now = false;
}

void Outbox::Discard(size_t peer) {
    Slot& slot = slots_[peer];
    for (const Held& h : slot.held)
        Unref(h.packet);
    held_ -= slot.held.size();
    slot.held.clear();
    slot.bytes = 0;
    slot.now = false;
}

void Outbox::Unref(ENetPacket* packet) {
    // ENet took its own reference when it queued the packet; one nobody took is freed here.
    if (--packet->referenceCount == 0) enet_packet_destroy(packet);
}

}  // namespace kravix::net
