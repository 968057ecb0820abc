/*
 * Plays simulated players against a server and measures how many messages arrive and how late.
 * Setup connects and seats them on the caller's thread, Run hands the same ENet host to a thread
 * that sends on schedule, and Stop takes it back to collect late arrivals. That order matters: the
 * host, players_ and scratch_ have no lock and belong to one thread at a time. Messages carry
 * their own send time, from which OnReceive works out delays without keeping a table of what was
 * sent.
 */
#include "bench/net/SimClients.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <string>

#include "services/net/protocol/MessageCodec.h"
#include "services/net/protocol/RoomClock.h"
#include "services/net/transport/Enet.h"

namespace kravix::net::bench {
namespace {

int64_t Micros() {
    return static_cast<int64_t>(Seconds() * 1e6);
}

// 60 bytes of encoded values, the first two carrying the send time.
ValueArray StatePayload(int64_t micros) {
    // The time goes as two 32-bit halves, high half first: 5,000,000,000 microseconds travel as 1
    // and 705,032,704. SentAt joins them again.
    return {Value(static_cast<int32_t>(micros >> 32)),
            Value(static_cast<int32_t>(micros & 0xFFFFFFFF)),
            Value(Vector3(1.5f, 0.0f, -3.25f)),
            Value(Vector3(10.0f, 1.7f, 4.0f)),
            Value(Vector3(10.5f, 1.6f, 4.2f)),
            Value(0.5f),
            Value(-1.0f),
            Value(true)};
}

// Rebuilds the send time from the two values starting at `first`: 0 for states, 2 for calls. Too
// short a list gives 0 instead of reading past its end.
int64_t SentAt(const ValueArray& values, size_t first) {
    if (values.size() < first + 2) return 0;
    // The low half must be widened as unsigned: as a negative int32 it would spread its sign bit
    // over the high half.
    return (static_cast<int64_t>(values[first].AsInt()) << 32) |
           static_cast<uint32_t>(values[first + 1].AsInt());
}

}  // namespace

// A steady clock, so a change of the system time cannot bend delays or schedules. Its zero is
// arbitrary: only differences between two readings mean anything.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void PinToCpu(int cpu) {
    // A negative cpu leaves the calling thread as it is, priority included.
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    // Wraps around the machine's cores: cpu 9 on a machine of 8 becomes 1.
    CPU_SET(cpu % static_cast<int>(std::thread::hardware_concurrency()), &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    // The figures are about the server, not about the builds sharing this machine: the load
    // test's threads ask for a larger share of their cores (ignored without the right to).
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -20);
}

ENetHost* MakePlayersHost(size_t peers) {
    // With no address the host only makes outgoing connections; the two zeros set no bandwidth
    // limit.
    ENetHost* host = enet_host_create(nullptr, peers, kChannelCount, 0, 0);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 * 1024 * 1024);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 * 1024 * 1024);
    return host;
}

double ThreadCpuSeconds(std::thread& thread) {
    clockid_t clock;
    timespec t{};
    // After Stop has joined the thread this gives 0, so a caller who wants the figure must read it
    // while the thread is still joinable.
    if (!thread.joinable() || pthread_getcpuclockid(thread.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &t) != 0)
        return 0.0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void DelayHistogram::Add(int64_t micros) {
    // 125 microseconds fall in bucket 12. Negative delays go to the first bucket, and delays of a
    // second or more to the last.
    const size_t bucket = static_cast<size_t>(std::clamp<int64_t>(micros / 10, 0, kBuckets - 1));
    ++buckets[bucket];
    ++count;
}

void DelayHistogram::Merge(const DelayHistogram& o) {
    for (size_t i = 0; i < kBuckets; ++i)
        buckets[i] += o.buckets[i];
    count += o.count;
}

double DelayHistogram::PercentileMs(double p) const {
    if (count == 0) return 0.0;
    // Walks the buckets until more than `rank` samples are behind it. With p = 0.5 and 4 samples
    // the rank is 2, so the bucket holding the third smallest answers.
    const uint64_t rank = static_cast<uint64_t>(p * static_cast<double>(count));
    uint64_t seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += buckets[i];
        // Reports the upper edge of the bucket: bucket 12 holds 120 to 129 microseconds and reads
        // as 0.13 ms.
        if (seen > rank) return (static_cast<double>(i) + 1.0) * 0.01;
    }
    return static_cast<double>(kBuckets) * 0.01;
}

SimClients::SimClients(Target target, uint16_t port, int firstGroup, int groups, int cpu)
    : target_(target), firstGroup_(firstGroup), groups_(groups), cpu_(cpu) {
    EnsureEnet();
    const size_t count = static_cast<size_t>(groups) * 10;
    host_ = MakePlayersHost(count);
    ResolveAddress("127.0.0.1", port, address_);
    // Sized once and not resized afterwards: each peer keeps a pointer to its element, which a
    // reallocation would leave dangling.
    players_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Player& p = players_[i];
        // Rooms are consecutive runs of ten: with firstGroup 5, player 23 is seat 3 of group 7.
        // Setup relies on this layout to find seat 0.
        p.group = firstGroup + static_cast<int>(i / 10);
        p.seat = static_cast<int>(i % 10);
    }
}

void SimClients::ConnectSome(size_t n) {
    // connecting_ remembers how far earlier calls got, so repeated calls walk the list once and
    // then do nothing.
    for (; n > 0 && connecting_ < players_.size(); --n, ++connecting_) {
        Player& p = players_[connecting_];
        // The connect request carries one number: the protocol version for the room server, the
        // group for the relay, which gets no later message naming the room.
        const uint32_t data =
            target_ == Target::RoomServer ? ProtocolVersion() : static_cast<uint32_t>(p.group);
        p.peer = enet_host_connect(host_, &address_, kChannelCount, data);
        p.peer->data = &p;
    }
}

SimClients::~SimClients() {
    // The thread uses host_, so it has to be joined before the host is destroyed.
    Stop();
    if (host_) enet_host_destroy(host_);
}

void SimClients::SendBytes(Player& p, const std::vector<uint8_t>& bytes, bool reliable) {
    const uint8_t channel = reliable ? kReliableChannel : kUnreliableChannel;
    // This only queues the packet; it leaves at the next flush or service of the host.
    enet_peer_send(p.peer, channel, MakePacket(bytes, channel));
}

void SimClients::OnReceive(Player& p, const ENetPacket* packet) {
    const std::span<const uint8_t> bytes(packet->data, packet->dataLength);
    const bool counting = counting_.load(std::memory_order_relaxed);
    if (target_ == Target::BareRelay) {
        // The relay hands back the very packets the players sent.
        Decoded d = Decode(bytes, Direction::ToServer);
        if (const auto* call = std::get_if<CallMethod>(&d.message)) {
            ++callsReceived;
            // The first argument is the index of the player who made the call, so only his own
            // echo frees a place in his window, not the copies the other players get.
            if (call->args[0].AsInt() == static_cast<int32_t>(&p - players_.data())) --p.inFlight;
            if (counting) delivered.fetch_add(1, std::memory_order_relaxed);
        } else if (const auto* state = std::get_if<SendState>(&d.message)) {
            if (counting) {
                delivered.fetch_add(1, std::memory_order_relaxed);
                delays.Add(Micros() - SentAt(state->values, 0));
            }
        }
        return;
    }
    Decoded d = Decode(bytes, Direction::ToClient);
    std::visit(
        [&]<class M>(M& m) {
            if constexpr (std::is_same_v<M, StateRelayed>) {
                if (counting) {
                    delivered.fetch_add(1, std::memory_order_relaxed);
                    delays.Add(Micros() - SentAt(m.values, 0));
                }
            } else if constexpr (std::is_same_v<M, MethodCalled>) {
                // Counted even when counting_ is off, so that calls arriving during Stop still
                // balance callsExpected.
                ++callsReceived;
                if (m.sender == p.actor) --p.inFlight;
                if (counting) {
                    delivered.fetch_add(1, std::memory_order_relaxed);
                    // Arguments 0 and 1 are the caller's index and the call number; the time
                    // starts at 2, as SendCall lays them out.
                    delays.Add(Micros() - SentAt(m.args, 2));
                }
            } else if constexpr (std::is_same_v<M, Welcome>) {
                p.welcomed = true;
                // Only seat 0 makes the room. The others just note the welcome, and Setup sends
                // their joins once seat 0 is seated.
                if (p.seat == 0) {
                    CreateRoom create;
                    create.name = "g" + std::to_string(p.group);
                    create.maxPlayers = 10;
                    create.open = create.visible = true;
                    scratch_.clear();
                    Encode(create, scratch_);
                    SendBytes(p, scratch_, true);
                }
            } else if constexpr (std::is_same_v<M, RoomClock>) {
                SetRoomClock(p, m.tickPhaseUs);
                // The next state was planned with the old offset, so it is planned again. nextSend
                // takes up the new offset when it next comes due.
                if (traffic_.statesPerSecond > 0)
                    p.nextState = NextTick(p, Seconds(), traffic_.statesPerSecond);
            } else if constexpr (std::is_same_v<M, LeftRoom>) {
                // Second half of Churn: the join goes out as soon as the leave is confirmed, and
                // Joined seats the player again.
                p.leaving = false;
                ++rejoins;
                scratch_.clear();
                Encode(JoinRoom{"g" + std::to_string(p.group), {}}, scratch_);
                SendBytes(p, scratch_, true);
            } else if constexpr (std::is_same_v<M, Joined>) {
                SetRoomClock(p, m.tickPhaseUs);
                p.actor = m.actor;
                // The id is derived from the actor number, so a player who rejoins under another
                // actor gets another object id, and his states follow it.
                p.objectId = m.actor * kObjectsPerActor + 1;
                p.seated = true;
                scratch_.clear();
                Encode(CreateObject{p.objectId, "Controller", {}, {}, 0, {}}, scratch_);
                SendBytes(p, scratch_, true);
            }
        },
        d.message);
}

void SimClients::SetRoomClock(Player& p, int32_t tickPhaseUs) {
    p.roomClockOffset = NearestRoomClockOffset(p.roomClockOffset, tickPhaseUs, Seconds());
}

double SimClients::NextTick(const Player& p, double now, double rate) {
    // Strictly after `now`, so missed ticks are skipped, not made up. At rate 10 with offset 0.03
    // and now 2.0, the room's clock shows 2.03, its next tick is 2.1, and the result is 2.07.
    return (std::floor((now + p.roomClockOffset) * rate) + 1.0) / rate - p.roomClockOffset;
}

void SimClients::Pump(int timeoutMs) {
    ENetEvent event;
    // Only this first call may wait, up to timeoutMs; the loop then takes the events already
    // queued without waiting.
    int got = enet_host_service(host_, &event, static_cast<enet_uint32>(timeoutMs));
    while (got > 0) {
        Player& p = *static_cast<Player*>(event.peer->data);
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            if (target_ == Target::BareRelay) {
                // The relay has no greeting or rooms to join, so a connected player can send at
                // once.
                p.seated = true;
            } else {
                scratch_.clear();
                Encode(Hello{"kravix", ""}, scratch_);
                SendBytes(p, scratch_, true);
            }
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            OnReceive(p, event.packet);
            // A received packet belongs to the receiver. It is freed only after OnReceive, which
            // reads its bytes in place.
            enet_packet_destroy(event.packet);
        }
        got = enet_host_check_events(host_, &event);
    }
}

bool SimClients::Setup(double timeoutSeconds) {
    const double deadline = Seconds() + timeoutSeconds;
    // Remembers whose join was sent, since the loop comes by many times before the answer arrives.
    std::vector<bool> joining(players_.size(), false);
    while (Seconds() < deadline) {
        // A few at a time, as players arrive, rather than one burst of handshakes.
        ConnectSome(20);
        Pump(1);
        // Seats 1..9 join once seat 0 has made the room.
        for (size_t i = 0; i < players_.size(); ++i) {
            Player& p = players_[i];
            if (target_ != Target::RoomServer || p.seat == 0 || joining[i] || !p.welcomed) continue;
            // i - p.seat is seat 0 of the same room: player 23 in seat 3 looks at player 20.
            if (!players_[i - p.seat].seated) continue;
            joining[i] = true;
            scratch_.clear();
            Encode(JoinRoom{"g" + std::to_string(p.group), {}}, scratch_);
            SendBytes(p, scratch_, true);
        }
        enet_host_flush(host_);
        if (std::all_of(players_.begin(), players_.end(), [](const Player& p) { return p.seated; }))
            return true;
    }
    return false;
}

// Clears the delivery figures alone. The call totals are reset by Run, which in turn leaves these
// two as they are.
void SimClients::ResetCounters() {
    delivered = 0;
    delays = DelayHistogram{};
}

void SimClients::Run(const Traffic& traffic) {
    traffic_ = traffic;
    stop_ = false;
    callsSent = callsReceived = callsExpected = rejoins = 0;
    // Seeds depend only on the first group, so a repeated run draws the same random numbers.
    rng_.seed(static_cast<uint32_t>(firstGroup_ + 7));
    std::mt19937 rng(static_cast<uint32_t>(firstGroup_ + 1));
    std::uniform_real_distribution<double> phase(0.0, 1.0);
    const double now = Seconds();
    for (Player& p : players_) {
        p.inFlight = 0;
        p.pendingCalls = 0;
        if (traffic.statesPerSecond > 0) p.nextState = NextTick(p, now, traffic.statesPerSecond);
        p.nextSend = NextTick(p, now, traffic.sendsPerSecond);
        // Spreads the first calls over one interval, 0 to 0.5 s at 2 calls a second, so the
        // players do not call in step.
        if (traffic.callsPerSecond > 0) p.nextCall = now + phase(rng) / traffic.callsPerSecond;
    }
    counting_ = true;
    thread_ = std::thread([this] {
        PinToCpu(cpu_);
        pthread_setname_np(pthread_self(), "net-players");
        Loop();
    });
}

void SimClients::SendCall(Player& p, int32_t self, RpcTarget target) {
    const int64_t micros = Micros();
    scratch_.clear();
    EncodeTrusted(CallMethod{1,
                             "RPC_SyncGameTime",
                             static_cast<uint8_t>(target),
                             {Value(self), Value(static_cast<int32_t>(callsSent)),
                              Value(static_cast<int32_t>(micros >> 32)),
                              Value(static_cast<int32_t>(micros & 0xFFFFFFFF))}},
                  scratch_);
    SendBytes(p, scratch_, true);
    ++callsSent;
    ++p.inFlight;
    // AllViaServer comes back to the caller as well, making 10 deliveries in a room of ten; Others
    // leaves him out, making 9.
    callsExpected += target == RpcTarget::AllViaServer ? 10 : 9;
}

double SimClients::Spread() {
    if (traffic_.sendSpreadMs <= 0) return 0.0;
    return std::uniform_real_distribution<double>(0.0, traffic_.sendSpreadMs / 1000.0)(rng_);
}

void SimClients::Churn(double seconds) {
    // Turns a rate into whole departures: 200 players at 0.01 a second owe 2 a second, or 0.002
    // for a pass of 1 ms. The remainder is kept for later passes.
    churnDebt_ += traffic_.churnPerSecond * static_cast<double>(players_.size()) * seconds;
    std::uniform_int_distribution<size_t> pick(0, players_.size() - 1);
    // The limit on tries ends the search when hardly anyone can leave; the unpaid debt waits for
    // the next pass.
    for (int tries = 0; churnDebt_ >= 1.0 && tries < 100; ++tries) {
        Player& p = players_[pick(rng_)];
        if (p.seat == 0 || !p.seated || p.leaving) continue;
        churnDebt_ -= 1.0;
        // Loop stops sending for him from here until Joined seats him again.
        p.seated = false;
        p.leaving = true;
        scratch_.clear();
        Encode(LeaveRoom{false}, scratch_);
        SendBytes(p, scratch_, true);
    }
}

void SimClients::Loop() {
    const bool windowed = traffic_.callWindow > 0;
    double last = Seconds();
    while (!stop_.load(std::memory_order_relaxed)) {
        const double now = Seconds();
        if (traffic_.churnPerSecond > 0) Churn(now - last);
        last = now;
        for (size_t i = 0; i < players_.size(); ++i) {
            Player& p = players_[i];
            if (!p.seated) continue;
            const int32_t self = static_cast<int32_t>(i);
            const bool stateDue = traffic_.statesPerSecond > 0 && now >= p.nextState;
            if (stateDue) {
                p.nextState = NextTick(p, now, traffic_.statesPerSecond) + Spread();
                scratch_.clear();
                EncodeTrusted(SendState{p.objectId, p.sequence++, StatePayload(Micros())},
                              scratch_);
                SendBytes(p, scratch_, false);
            }
            if (windowed) {
                // Tops the window up: with a window of 4 and 1 echo outstanding, three calls go
                // out. SendCall raises inFlight, which ends the loop.
                while (p.inFlight < traffic_.callWindow)
                    SendCall(p, self, RpcTarget::AllViaServer);
                continue;
            }
            // Calls are made at random times and leave with the next send, as the game's
            // client queues them; their delay is timed from that send.
            while (traffic_.callsPerSecond > 0 && now >= p.nextCall) {
                // Steps from the planned time, not from now, so calls due during a slow pass are
                // all made and the average rate holds.
                p.nextCall += 1.0 / traffic_.callsPerSecond;
                ++p.pendingCalls;
            }
            const bool sendDue = now >= p.nextSend;
            if (sendDue) p.nextSend = NextTick(p, now, traffic_.sendsPerSecond) + Spread();
            // Waiting calls leave on a send tick or together with a state, whichever comes first.
            if (!sendDue && !stateDue) continue;
            for (; p.pendingCalls > 0; --p.pendingCalls)
                SendCall(p, self, RpcTarget::Others);
        }
        enet_host_flush(host_);
        // Takes in replies and, by waiting up to a millisecond, keeps the loop from spinning.
        Pump(1);
    }
}

void SimClients::Stop() {
    // Makes a second Stop, such as the destructor's after an explicit one, do nothing.
    if (!thread_.joinable()) return;
    // Cleared first, so messages arriving from here on stay out of delivered and delays.
    counting_ = false;
    stop_ = true;
    // The join must come before the pumping below, which uses the same host from this thread.
    thread_.join();
    // Let the reliable stragglers in.
    const double until = Seconds() + 0.5;
    while (Seconds() < until)
        Pump(5);
}

}  // namespace kravix::net::bench
