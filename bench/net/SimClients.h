#pragma once
// Simulated players for the load tests: one ENet host per thread carrying many peers, each a
// player of a room of ten. Against the room server they speak the real protocol (greet, create or
// join, create an object, then stream and call); against the bare relay they send the same
// packets without any of that.
#include <enet/enet.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "services/net/protocol/Messages.h"

namespace kravix::net::bench {

enum class Target { RoomServer, BareRelay };

// CPU time a running thread has used so far (0 when it is not running).
double ThreadCpuSeconds(std::thread& thread);

struct Traffic {
    // Per player and second; 0 turns a kind off.
    double statesPerSecond = 10;
    double callsPerSecond = 2;
    // The client's send rate: queued calls leave on these ticks of the room clock.
    double sendsPerSecond = 30;
    // Saturation mode: every player keeps this many echoed calls in flight instead (0: off).
    int callWindow = 0;
    // Each state write and each send leaves up to this much after its tick, at random, as
    // players on real networks and machines do.
    double sendSpreadMs = 0;
    // Share of the players a second that leave their room and join it again (seat 0, who made
    // the room, stays).
    double churnPerSecond = 0;
};

// Delivery delays in 10 microsecond buckets up to one second.
struct DelayHistogram {
    static constexpr size_t kBuckets = 100000;
    std::vector<uint32_t> buckets = std::vector<uint32_t>(kBuckets, 0);
    uint64_t count = 0;
    void Add(int64_t micros);
    void Merge(const DelayHistogram& o);
    double PercentileMs(double p) const;
};

class SimClients {
  public:
    // Players of `groups` rooms of ten, numbered from `firstGroup`.
    SimClients(Target target, uint16_t port, int firstGroup, int groups, int cpu);
    ~SimClients();

    // Connects and seats every player; false if that took too long.
    bool Setup(double timeoutSeconds);
    // Starts sending on a thread of its own; Stop waits for it and for stragglers to arrive.
    void Run(const Traffic& traffic);
    void Stop();

    // Counters (valid after Stop, or sampled while running).
    std::atomic<uint64_t> delivered{0};
    uint64_t callsSent = 0;
    uint64_t callsReceived = 0;
    uint64_t callsExpected = 0;
    uint64_t rejoins = 0;
    DelayHistogram delays;
    void ResetCounters();
    double CpuSeconds() { return ThreadCpuSeconds(thread_); }

  private:
    struct Player {
        ENetPeer* peer = nullptr;
        int group = 0;
        int seat = 0;
        int32_t actor = 0;
        int32_t objectId = 0;
        bool welcomed = false;
        bool seated = false;
        double nextState = 0;
        double nextCall = 0;
        // Our clock plus this is the room's clock, whose ticks the states are written on, as
        // the game's client does.
        double roomClockOffset = 0;
        double nextSend = 0;
        int pendingCalls = 0;
        int32_t sequence = 0;
        int inFlight = 0;
        bool leaving = false;
    };

    void ConnectSome(size_t n);
    void Pump(int timeoutMs);
    void OnReceive(Player& p, const ENetPacket* packet);
    static void SetRoomClock(Player& p, int32_t tickPhaseUs);
    // The first tick of the room's clock at `rate` ticks a second after `now`, on our clock.
    static double NextTick(const Player& p, double now, double rate);
    void SendCall(Player& p, int32_t self, RpcTarget target);
    void SendBytes(Player& p, const std::vector<uint8_t>& bytes, bool reliable);
    void Loop();
    // Sends one player of a room out of it; he joins again when he hears he is out.
    void Churn(double seconds);
    double Spread();

    Target target_;
    int firstGroup_;
    int groups_;
    int cpu_;
    ENetHost* host_ = nullptr;
    ENetAddress address_{};
    size_t connecting_ = 0;
    std::vector<Player> players_;
    Traffic traffic_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> counting_{false};
    std::thread thread_;
    std::vector<uint8_t> scratch_;
    std::mt19937 rng_;
    double churnDebt_ = 0.0;
};

double Seconds();
void PinToCpu(int cpu);
// A host for `peers` simulated players, with socket buffers large enough for their bursts.
ENetHost* MakePlayersHost(size_t peers);

}  // namespace kravix::net::bench
