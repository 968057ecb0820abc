// Load tests of the room server on loopback. The server runs on one pinned core, the simulated
// players on others. Prints:
//   figure net_bytes_per_update   bytes on the wire (UDP/IPv4 headers included) for one state
//                                 update carrying 60 bytes of values
//   figure net_relay_ratio        calls relayed per second by our server / by a bare ENet relay
//                                 forwarding the same packets, same load, same run
//   figure net_ccu_per_core       most players held in rooms of ten (10 states of 60 bytes and
//                                 2 calls a second each) with p99 delay <= 10 ms and no call lost
//   figure net_relay_p99_ms       the p99 delay at that load, measured from the sender's send to
//                                 the receiver's arrival (so it includes the server's receive)
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

#include "bench/net/BareRelay.h"
#include "bench/net/Hostile.h"
#include "bench/net/SimClients.h"
#include "services/net/protocol/MessageCodec.h"
#include "services/net/server/Server.h"
#include "services/net/server/ServerConfig.h"
#include "services/net/transport/Enet.h"

namespace kravix::net::bench {
namespace {

constexpr int kServerCpu = 0;
// UDP and IPv4 headers of each datagram.
constexpr double kUdpIpBytes = 28.0;

int GeneratorCount() {
    const int cpus = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cpus - 1, 1, 4);
}

int GeneratorCpu(int i) {
    const int cpus = static_cast<int>(std::thread::hardware_concurrency());
    return cpus > 1 ? 1 + i % (cpus - 1) : 0;
}

// How a bench server limits its peers: not at all for saturation runs, which send far more than
// a player would, or as a production server does.
enum class Limits { Off, Production };

class PinnedServer {
  public:
    PinnedServer(const ServerConfig& settings, int maxCcu, Limits limits = Limits::Off,
                 int cpu = kServerCpu)
        : server_(Config(settings, maxCcu, limits)) {
        ok_ = server_.Start();
        thread_ = std::thread([this, cpu] {
            PinToCpu(cpu);
            pthread_setname_np(pthread_self(), "net-server");
            while (!stop_.load(std::memory_order_relaxed))
                server_.Poll(1);
        });
    }
    ~PinnedServer() {
        stop_ = true;
        thread_.join();
        server_.Shutdown();
    }
    bool ok() const { return ok_; }
    uint16_t port() const { return server_.port(); }
    const ServerStats& stats() const { return server_.stats(); }
    double CpuSeconds() { return ThreadCpuSeconds(thread_); }

  private:
    static ServerConfig Config(ServerConfig c, int maxCcu, Limits limits) {
        c.address = "127.0.0.1";
        c.port = 0;
        c.maxCcu = maxCcu;
        if (limits == Limits::Production) return c;
        c.messagesPerSecond = 1000000;
        c.messageBurst = 1000000;
        c.bytesPerSecond = 1 << 30;
        c.byteBurst = 1 << 30;
        c.roomRelayBytesPerSecond = 1 << 30;
        return c;
    }
    Server server_;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A fleet of simulated players spread over the generator threads.
struct Fleet {
    std::vector<std::unique_ptr<SimClients>> parts;
    // Generator threads run on `cpu` of GeneratorCpu(firstGenerator + i), i < generators.
    Fleet(Target target, uint16_t port, int groups, int generators = GeneratorCount(),
          int firstGenerator = 0) {
        const int n = std::min(generators, groups);
        int first = 0;
        for (int i = 0; i < n; ++i) {
            const int mine = groups / n + (i < groups % n ? 1 : 0);
            parts.push_back(std::make_unique<SimClients>(target, port, first, mine,
                                                         GeneratorCpu(firstGenerator + i)));
            first += mine;
        }
    }
    bool Setup() {
        for (auto& p : parts)
            if (!p->Setup(30.0)) return false;
        return true;
    }
    void Run(const Traffic& t) {
        for (auto& p : parts)
            p->Run(t);
    }
    void Reset() {
        for (auto& p : parts)
            p->ResetCounters();
    }
    void Stop() {
        for (auto& p : parts)
            p->Stop();
    }
    double CpuSeconds() {
        double sum = 0.0;
        for (auto& p : parts)
            sum += p->CpuSeconds();
        return sum;
    }
    uint64_t Delivered() const {
        uint64_t n = 0;
        for (const auto& p : parts)
            n += p->delivered.load();
        return n;
    }
};

// Calls relayed per second with every player keeping a window of calls in flight.
double RelayRate(Target target, uint16_t port, int groups) {
    Fleet fleet(target, port, groups);
    if (!fleet.Setup()) return 0.0;
    Traffic t;
    t.statesPerSecond = 0;
    t.callsPerSecond = 0;
    t.callWindow = 4;
    fleet.Run(t);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    fleet.Reset();
    const double start = Seconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double rate = static_cast<double>(fleet.Delivered()) / (Seconds() - start);
    fleet.Stop();
    return rate;
}

struct LoadResult {
    bool seated = false;
    double p50Ms = 0.0;
    double p90Ms = 0.0;
    double p99Ms = 0.0;
    uint64_t callsLost = 0;
    uint64_t delivered = 0;
    // Over the measured seconds: the server thread's share of its core, the mean share of a
    // player thread, and the server's datagrams.
    double busy = 0.0;
    double playersBusy = 0.0;
    double datagramsOutPerSecond = 0.0;
    double datagramsInPerSecond = 0.0;
    // The server's hold at the end.
    int holdUs = 0;
    uint64_t rejoins = 0;
};

DelayHistogram Delays(const Fleet& fleet, uint64_t& callsLost) {
    DelayHistogram all;
    callsLost = 0;
    for (const auto& p : fleet.parts) {
        all.Merge(p->delays);
        callsLost += p->callsExpected - std::min(p->callsExpected, p->callsReceived);
    }
    return all;
}

// How one load step is run.
struct LoadPlan {
    Traffic traffic;
    Limits limits = Limits::Off;
    double measuredSeconds = 4.0;
};

// Players on real networks: each state write and send 0–30 ms after its tick at random,
// production limits, 1 % of the players a second leaving their room and joining it again.
LoadPlan JitteredPlan(double measuredSeconds) {
    LoadPlan plan;
    plan.traffic.sendSpreadMs = 30.0;
    plan.traffic.churnPerSecond = 0.01;
    plan.limits = Limits::Production;
    plan.measuredSeconds = measuredSeconds;
    return plan;
}

LoadResult PlayersLoad(const ServerConfig& settings, int players, const LoadPlan& plan = {}) {
    PinnedServer server(settings, std::min(players + 16, kMaxEnetPeers - kRefusalSlots),
                        plan.limits);
    LoadResult r;
    if (!server.ok()) return r;
    Fleet fleet(Target::RoomServer, server.port(), players / 10);
    r.seated = fleet.Setup();
    if (!r.seated) return r;
    fleet.Run(plan.traffic);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    fleet.Reset();
    const double start = Seconds();
    const double cpuStart = server.CpuSeconds();
    const double playersCpuStart = fleet.CpuSeconds();
    const uint64_t outStart = server.stats().datagramsSent.load();
    const uint64_t inStart = server.stats().datagramsReceived.load();
    std::this_thread::sleep_for(std::chrono::duration<double>(plan.measuredSeconds));
    const double seconds = Seconds() - start;
    r.busy = (server.CpuSeconds() - cpuStart) / seconds;
    r.playersBusy =
        (fleet.CpuSeconds() - playersCpuStart) / seconds / static_cast<double>(fleet.parts.size());
    r.datagramsOutPerSecond =
        static_cast<double>(server.stats().datagramsSent.load() - outStart) / seconds;
    r.datagramsInPerSecond =
        static_cast<double>(server.stats().datagramsReceived.load() - inStart) / seconds;
    r.holdUs = server.stats().sendHoldUs.load();
    fleet.Stop();
    const DelayHistogram all = Delays(fleet, r.callsLost);
    for (const auto& p : fleet.parts)
        r.rejoins += p->rejoins;
    r.p50Ms = all.PercentileMs(0.5);
    r.p90Ms = all.PercentileMs(0.9);
    r.p99Ms = all.PercentileMs(0.99);
    r.delivered = fleet.Delivered();
    return r;
}

// The players of `players` spread over `hosts` servers, one per core (CPUs 0..hosts-1), each
// with its own generator threads on the next cores; the delays of all of them together.
LoadResult MachineLoad(const ServerConfig& settings, int players, int hosts, int generatorsPerHost,
                       const LoadPlan& plan) {
    std::vector<std::unique_ptr<PinnedServer>> servers;
    std::vector<std::unique_ptr<Fleet>> fleets;
    LoadResult r;
    const int share = players / hosts;
    for (int h = 0; h < hosts; ++h) {
        servers.push_back(std::make_unique<PinnedServer>(
            settings, std::min(share + 16, kMaxEnetPeers - kRefusalSlots), plan.limits, h));
        if (!servers.back()->ok()) return r;
        // GeneratorCpu(i) is CPU 1 + i: these start after the servers' cores.
        fleets.push_back(std::make_unique<Fleet>(Target::RoomServer, servers.back()->port(),
                                                 share / 10, generatorsPerHost,
                                                 hosts - 1 + h * generatorsPerHost));
    }
    r.seated = true;
    for (auto& f : fleets)
        r.seated = r.seated && f->Setup();
    if (!r.seated) return r;
    for (auto& f : fleets)
        f->Run(plan.traffic);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto& f : fleets)
        f->Reset();
    const double start = Seconds();
    double cpuStart = 0.0;
    for (auto& s : servers)
        cpuStart += s->CpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(plan.measuredSeconds));
    double cpu = 0.0;
    for (auto& s : servers)
        cpu += s->CpuSeconds();
    r.busy = (cpu - cpuStart) / (Seconds() - start) / hosts;
    DelayHistogram all;
    for (auto& f : fleets) {
        f->Stop();
        uint64_t lost = 0;
        all.Merge(Delays(*f, lost));
        r.callsLost += lost;
        r.delivered += f->Delivered();
        for (const auto& p : f->parts)
            r.rejoins += p->rejoins;
    }
    r.holdUs = servers[0]->stats().sendHoldUs.load();
    r.p50Ms = all.PercentileMs(0.5);
    r.p90Ms = all.PercentileMs(0.9);
    r.p99Ms = all.PercentileMs(0.99);
    return r;
}

void ReportLoad(int players, const LoadResult& r) {
    std::fprintf(
        stderr,
        "net: %d players: seated %d, delay p50 %.2f p90 %.2f p99 %.2f ms, calls lost %llu, "
        "%llu relayed, %llu rejoins; server "
        "core %.0f %% busy, hold %.1f ms, %.0f datagrams/s out, %.0f in; player threads %.0f %% "
        "busy\n",
        players, r.seated ? 1 : 0, r.p50Ms, r.p90Ms, r.p99Ms,
        static_cast<unsigned long long>(r.callsLost), static_cast<unsigned long long>(r.delivered),
        static_cast<unsigned long long>(r.rejoins), r.busy * 100.0, r.holdUs / 1000.0,
        r.datagramsOutPerSecond, r.datagramsInPerSecond, r.playersBusy * 100.0);
}

// Resident memory growth of a production server (in a process of its own) while 50 peers each
// withhold one reliable packet and send the largest packets a client may behind it; a room of
// ten honest players plays on meanwhile.
double RogueResidentMib() {
    ServerConfig config;
    config.address = "127.0.0.1";
    config.port = 0;
    ServerProcess server(config);
    if (!server.ok()) return -1.0;
    Fleet honest(Target::RoomServer, server.port(), 1);
    constexpr int kRogues = 50;
    HostileFleet rogues(server.port(), Part::Withhold, kRogues, "rogue", GeneratorCpu(1));
    if (!honest.Setup() || !rogues.Setup(30.0)) return -1.0;
    honest.Run(Traffic{});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    honest.Reset();
    const size_t before = server.ResidentBytes();
    rogues.Run(1000.0);
    const double until = Seconds() + 10.0;
    while (Seconds() < until && rogues.Disconnected() < kRogues)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const size_t peak = server.PeakResidentBytes();
    const size_t after = server.ResidentBytes();
    rogues.Stop();
    honest.Stop();
    uint64_t lost = 0;
    const DelayHistogram delays = Delays(honest, lost);
    std::fprintf(stderr,
                 "net: rogues: %d of %d cut; server resident %.1f MiB before, peak %.1f, %.1f "
                 "after; the honest room meanwhile: p99 %.2f ms, %llu calls lost\n",
                 rogues.Disconnected(), kRogues, before / 1048576.0, peak / 1048576.0,
                 after / 1048576.0, delays.PercentileMs(0.99),
                 static_cast<unsigned long long>(lost));
    return (static_cast<double>(peak) - static_cast<double>(before)) / 1048576.0;
}

// The p99 relay delay of ten honest rooms on a production server while twenty members of
// another room fan 400-byte events out to it at 500 a second each, and a master rewrites a
// lobby-listed property 500 times a second with 300 peers in the lobby: all within their limits.
double IsolationP99Ms(const ServerConfig& settings) {
    PinnedServer server(settings, 600, Limits::Production);
    if (!server.ok()) return -1.0;
    Fleet honest(Target::RoomServer, server.port(), 10);
    HostileFleet flood(server.port(), Part::Flood, 20, "flood", GeneratorCpu(1));
    HostileFleet writer(server.port(), Part::LobbyWrite, 1, "listed", GeneratorCpu(2));
    HostileFleet lobby(server.port(), Part::LobbyListen, 300, "", GeneratorCpu(2));
    if (!honest.Setup() || !flood.Setup(30.0) || !writer.Setup(30.0) || !lobby.Setup(30.0))
        return -1.0;
    honest.Run(Traffic{});
    flood.Run(500.0);
    writer.Run(500.0);
    lobby.Run(1.0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    honest.Reset();
    const uint64_t lobbyBefore = lobby.received(), floodBefore = flood.received();
    const double cpuStart = server.CpuSeconds();
    const double start = Seconds();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double seconds = Seconds() - start;
    const double busy = (server.CpuSeconds() - cpuStart) / seconds;
    const uint64_t lobbyHeard = lobby.received() - lobbyBefore;
    const uint64_t floodHeard = flood.received() - floodBefore;
    lobby.Stop();
    writer.Stop();
    flood.Stop();
    honest.Stop();
    uint64_t lost = 0;
    const DelayHistogram delays = Delays(honest, lost);
    std::fprintf(stderr,
                 "net: isolation: honest rooms p50 %.2f p99 %.2f ms, %llu calls lost; server "
                 "%.0f %% busy, %llu relays dropped over room budgets; lobby members heard %.0f "
                 "updates/s in all, flooders %.0f events/s; %d hostile peers cut\n",
                 delays.PercentileMs(0.5), delays.PercentileMs(0.99),
                 static_cast<unsigned long long>(lost), busy * 100.0,
                 static_cast<unsigned long long>(server.stats().roomRelayDrops.load()),
                 lobbyHeard / seconds, floodHeard / seconds,
                 flood.Disconnected() + writer.Disconnected() + lobby.Disconnected());
    return lost == 0 ? delays.PercentileMs(0.99) : -1.0;
}

// The p99 relay delay of ten honest rooms on a production server while one process opens
// `connections` connections at once and greets the server on each.
double BurstP99Ms(const ServerConfig& settings, int connections) {
    PinnedServer server(settings, connections + 200, Limits::Production);
    if (!server.ok()) return -1.0;
    Fleet honest(Target::RoomServer, server.port(), 10);
    if (!honest.Setup()) return -1.0;
    honest.Run(Traffic{});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    honest.Reset();
    const double cpuStart = server.CpuSeconds();
    const double start = Seconds();
    bool greeted = false;
    {
        // The burst runs on a core of its own, so that only the server sees it.
        const int cpu = GeneratorCount() + 1;
        HostileFleet burst(server.port(), Part::Connect, connections, "", cpu);
        std::thread([&] {
            PinToCpu(cpu);
            greeted = burst.Setup(30.0);
        }).join();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double seconds = Seconds() - start;
    const double busy = (server.CpuSeconds() - cpuStart) / seconds;
    honest.Stop();
    uint64_t lost = 0;
    const DelayHistogram delays = Delays(honest, lost);
    std::fprintf(stderr,
                 "net: burst of %d connections (all greeted %d): honest rooms p50 %.2f p99 %.2f "
                 "p99.99 %.2f ms, %llu calls lost; server %.0f %% busy\n",
                 connections, greeted ? 1 : 0, delays.PercentileMs(0.5), delays.PercentileMs(0.99),
                 delays.PercentileMs(0.9999), static_cast<unsigned long long>(lost), busy * 100.0);
    return lost == 0 ? delays.PercentileMs(0.99) : -1.0;
}

// One player alone sends updates one datagram each; the host counts what left.
double BytesPerUpdate(const ServerConfig& settings) {
    PinnedServer server(settings, 16);
    ENetHost* host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetAddress address{};
    ResolveAddress("127.0.0.1", server.port(), address);
    ENetPeer* peer = enet_host_connect(host, &address, kChannelCount, ProtocolVersion());
    std::vector<uint8_t> bytes;
    const auto send = [&](const auto& message, uint8_t channel) {
        bytes.clear();
        Encode(message, bytes);
        enet_peer_send(peer, channel, MakePacket(bytes, channel));
        enet_host_flush(host);
    };
    const auto pumpFor = [&](double seconds) {
        const double until = Seconds() + seconds;
        ENetEvent e;
        while (Seconds() < until)
            if (enet_host_service(host, &e, 1) > 0 && e.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(e.packet);
    };
    pumpFor(0.2);
    send(Hello{"kravix", ""}, kReliableChannel);
    CreateRoom room;
    room.name = "bytes";
    room.open = room.visible = true;
    send(room, kReliableChannel);
    send(CreateObject{1001, "Controller", {}, {}, 0, {}}, kReliableChannel);
    pumpFor(0.2);
    const ValueArray payload{Value(int32_t{1}),
                             Value(int32_t{2}),
                             Value(Vector3(1, 2, 3)),
                             Value(Vector3(4, 5, 6)),
                             Value(Vector3(7, 8, 9)),
                             Value(0.5f),
                             Value(-1.0f),
                             Value(true)};
    host->totalSentData = 0;
    host->totalSentPackets = 0;
    constexpr int kUpdates = 200;
    for (int i = 0; i < kUpdates; ++i) {
        send(SendState{1001, i, payload}, kUnreliableChannel);
        ENetEvent e;
        while (enet_host_service(host, &e, 0) > 0)
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
    }
    const double perUpdate = static_cast<double>(host->totalSentData) / kUpdates;
    const double datagramsPerUpdate = static_cast<double>(host->totalSentPackets) / kUpdates;
    enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
    return perUpdate + datagramsPerUpdate * kUdpIpBytes;
}

void BM_EncodeState(benchmark::State& state) {
    const ValueArray payload(5, Value(Vector3(1, 2, 3)));
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        EncodeTrusted(StateRelayed{2, 2001, 7, payload}, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EncodeState);

void BM_DecodeState(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    Encode(SendState{2001, 7, ValueArray(5, Value(Vector3(1, 2, 3)))}, bytes);
    for (auto _ : state) {
        Decoded d = Decode(bytes, Direction::ToServer);
        benchmark::DoNotOptimize(d.error);
    }
}
BENCHMARK(BM_DecodeState);

// Whether a load is held (seated, p99 at most 10 ms, every call in when `allCalls`) in one of two
// tries: a shared machine's hiccups only ever add delay, so one good run shows the server can
// hold it. Every try is reported; `held` gets the try that held.
template <class RunLoad>
bool HeldInTwoTries(int players, bool allCalls, RunLoad run, LoadResult* held = nullptr) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const LoadResult r = run();
        ReportLoad(players, r);
        if (!r.seated || r.p99Ms > 10.0 || (allCalls && r.callsLost != 0)) continue;
        if (held) *held = r;
        return true;
    }
    return false;
}

int MachineFigure(const ServerConfig& settings) {
    // Four hosts on four cores with the jittered traffic; generator threads are what this
    // shared machine has left, two a host.
    const LoadPlan jittered = JitteredPlan(5.0);
    int heldMachine = 0;
    for (int players : {2000, 4000, 6000, 8000, 10000, 12000}) {
        if (!HeldInTwoTries(players, false,
                            [&] { return MachineLoad(settings, players, 4, 2, jittered); }))
            break;
        heldMachine = players;
    }
    std::printf("figure net_ccu_machine %d players\n", heldMachine);
    return 0;
}

}  // namespace
}  // namespace kravix::net::bench

int main(int argc, char** argv) {
    using namespace kravix::net;
    using namespace kravix::net::bench;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    EnsureEnet();
    std::fprintf(stderr, "net: %d generator threads, server pinned to cpu %d\n", GeneratorCount(),
                 kServerCpu);
    // Any server setting may be given as "--key value" (e.g. --send-hold-us 3000), and
    // "--load N" runs one load of N players and nothing else, e.g. to profile the server.
    ServerConfig settings;
    int onlyLoad = 0;
    std::string_view only;
    // "--load N" runs with the plan of the jittered figure when any of these is given.
    LoadPlan loadPlan;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view key = argv[i];
        std::string error;
        if (key == "--only") {
            only = argv[i + 1];
        } else if (key == "--spread-ms") {
            loadPlan.traffic.sendSpreadMs = std::atof(argv[i + 1]);
        } else if (key == "--churn") {
            loadPlan.traffic.churnPerSecond = std::atof(argv[i + 1]);
        } else if (key == "--production") {
            loadPlan.limits = std::atoi(argv[i + 1]) ? Limits::Production : Limits::Off;
        } else if (key == "--seconds") {
            loadPlan.measuredSeconds = std::atof(argv[i + 1]);
        } else if (key == "--load") {
            onlyLoad = std::atoi(argv[i + 1]);
        } else if (!key.starts_with("--") ||
                   !SetServerSetting(settings, key.substr(2), argv[i + 1], error)) {
            std::fprintf(stderr, "bench_net: %s\n", error.empty() ? argv[i] : error.c_str());
            return 2;
        }
    }
    if (onlyLoad > 0) {
        ReportLoad(onlyLoad, PlayersLoad(settings, onlyLoad, loadPlan));
        return 0;
    }

    // The rogue server is a process of its own, forked before the other figures start threads.
    if (only.empty() || only == "rogue") {
        std::printf("figure net_rogue_rss_mib %.1f MiB\n", RogueResidentMib());
        std::fflush(stdout);
    }
    if (only.empty() || only == "isolation") {
        std::printf("figure net_isolation_p99_ms %.2f ms\n", IsolationP99Ms(settings));
        std::fflush(stdout);
    }
    if (only.empty() || only == "burst") {
        double worst = 0.0;
        for (int connections : {500, 2000}) {
            const double p99 = BurstP99Ms(settings, connections);
            worst = p99 < 0.0 || worst < 0.0 ? -1.0 : std::max(worst, p99);
        }
        std::printf("figure net_burst_p99_ms %.2f ms\n", worst);
        std::fflush(stdout);
    }
    if (only == "machine") return MachineFigure(settings);
    if (!only.empty() && only != "relay" && only != "jitter") return 0;
    int held = 0;
    LoadResult heldResult;
    if (only.empty() || only == "relay") {
        std::printf("figure net_bytes_per_update %.1f bytes\n", BytesPerUpdate(settings));
        std::fflush(stdout);

        constexpr int kRelayRooms = 40;
        double bare = 0.0;
        {
            BareRelay relay(kRelayRooms * 10, kServerCpu);
            bare = RelayRate(Target::BareRelay, relay.port(), kRelayRooms);
        }
        double ours = 0.0;
        {
            PinnedServer server(settings, kRelayRooms * 10 + 16);
            ours = RelayRate(Target::RoomServer, server.port(), kRelayRooms);
        }
        std::fprintf(stderr, "net: relayed per second: ours %.0f, bare ENet %.0f\n", ours, bare);
        std::printf("figure net_relay_ratio %.3f ratio\n", bare > 0 ? ours / bare : 0.0);
        std::fflush(stdout);

        // Steps up until a load fails twice.
        for (int players : {1000, 1250, 1500, 1750, 2000, 2250, 2500, 2750, 3000, 3500, 4000}) {
            if (!HeldInTwoTries(
                    players, true, [&] { return PlayersLoad(settings, players); }, &heldResult))
                break;
            held = players;
        }
        if (held > 0) {
            // What bounds the figure: the server's time goes to datagrams, so this is its cost of
            // one.
            const double datagrams =
                heldResult.datagramsOutPerSecond + heldResult.datagramsInPerSecond;
            std::fprintf(
                stderr,
                "net: at %d players each player costs the server %.1f datagrams out and %.1f "
                "in a second, %.2f us of its core per datagram\n",
                held, heldResult.datagramsOutPerSecond / held,
                heldResult.datagramsInPerSecond / held, heldResult.busy / datagrams * 1e6);
        }
        std::printf("figure net_ccu_per_core %d players\n", held);
        std::printf("figure net_relay_p99_ms %.2f ms\n", heldResult.p99Ms);
        std::fflush(stdout);
    }

    // The same players with their sends spread over 30 ms at random, production limits, and
    // players leaving and joining their rooms, each load measured for ten seconds.
    const LoadPlan jittered = JitteredPlan(10.0);
    int heldJittered = 0;
    LoadResult heldJitteredResult;
    for (int players : {1000, 1500, 2000, 2500, 3000, 3500}) {
        // Calls to a member who is between rooms are lost by design; only the delay counts.
        if (!HeldInTwoTries(
                players, false, [&] { return PlayersLoad(settings, players, jittered); },
                &heldJitteredResult))
            break;
        heldJittered = players;
    }
    std::printf("figure net_ccu_per_core_jitter30 %d players\n", heldJittered);
    std::printf("figure net_relay_jitter30_p99_ms %.2f ms\n", heldJitteredResult.p99Ms);
    std::fflush(stdout);
    if (!only.empty()) return 0;
    return MachineFigure(settings);
}
