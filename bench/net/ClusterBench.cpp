// Cluster figures: two room servers in this process, on threads of their own, sharing a real
// redis-server with the default registry settings; real clients on the main thread.
//   registry_update_ms_p99: a listed room property changed on process A, until a lobby member on
//     process B hears the new value.
//   handoff_ms_ratio: joining a room hosted by A through B (sent there, reconnect, enter), over
//     joining it directly on A (one request and its answer: one loopback round trip plus the
//     server's work).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "services/net/client/Client.h"
#include "services/net/server/Server.h"
#include "tests/services/net/ProcessKit.h"

using namespace kravix::net;

namespace {

double Now() {
    return Client::Now();
}

// Holds the last value of "t" heard for the bench room. It stays at -1 until a listing carries the
// property, so a wait for 0 cannot pass before the room is known here; a removed listing leaves
// the old value in place.
struct Watcher : ClientListener {
    int32_t seen = -1;
    void OnRoomListUpdate(const std::vector<RoomListing>& rooms) override {
        for (const RoomListing& l : rooms) {
            const Value* v = l.properties.Find("t");
            if (l.name == "bench" && !l.removed && v) seen = v->AsInt(-1);
        }
    }
};

struct ServerThread {
    explicit ServerThread(ServerConfig config) : server(std::move(config)) {}
    // The server starts on the caller's thread, so its port can be read as soon as this returns
    // true. After that the new thread does the polling and also the shutdown, which therefore
    // never overlaps a poll.
    bool Start() {
        if (!server.Start()) return false;
        thread = std::thread([this] {
            while (!stop)
                server.Poll(2);
            server.Shutdown();
        });
        return true;
    }
    ~ServerThread() {
        stop = true;
        // Not joinable when Start failed or was never called.
        if (thread.joinable()) thread.join();
    }
    Server server;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Services the clients in turn until the condition holds, or returns false after the timeout. The
// condition is tested after each pass, so replies handled in that pass count at once. With a
// condition that is never true this is a plain wait that keeps the clients serviced.
bool ServiceUntil(const std::vector<Client*>& clients, const std::function<bool()>& done,
                  double seconds = 5.0) {
    const double end = Now() + seconds;
    while (Now() < end) {
        for (Client* c : clients)
            c->Service();
        if (done()) return true;
        // This sleep sets the grain of the timings below: an arrival can be noticed some 0.2 ms
        // late.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

ClientSettings Settings(uint16_t port) {
    ClientSettings s;
    s.serverAddress = "127.0.0.1";
    s.port = port;
    s.fixedRegion = "eu";
    return s;
}

// Takes a copy because it sorts. The index is p times the size, rounded down and capped at the
// last element: of 200 values, 0.99 picks index 198, the second largest, and 1.0 would give 200
// but is capped at 199. The vector must not be empty.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main() {
    using kravix::net::test::RedisProcess;
    if (RedisProcess::Binary().empty()) {
        std::fprintf(stderr, "bench_cluster: redis-server is not installed (make setup)\n");
        return 1;
    }
    RedisProcess redis;
    if (!redis.Start()) {
        std::fprintf(stderr, "bench_cluster: redis-server did not start\n");
        return 1;
    }
    ServerConfig config;
    config.address = "127.0.0.1";
    // Port 0 lets the system pick a free port, so both servers can use the same config; the
    // clients read the real ports back after the start.
    config.port = 0;
    config.regions = {"eu"};
    config.registry = redis.address();
    config.clusterSecret = "bench-secret";
    // Declared after redis and before the clients: destruction runs in reverse, so the clients go
    // first, then both servers, and redis last.
    ServerThread a(config);
    ServerThread b(config);
    if (!a.Start() || !b.Start()) return 1;

    Client host(Settings(a.server.port()));
    host.SetSendRate(1000);
    Client watcher(Settings(b.server.port()));
    watcher.SetSendRate(1000);
    Watcher heard;
    watcher.AddListener(&heard);
    std::vector<Client*> all{&host, &watcher};
    host.ConnectUsingSettings();
    watcher.ConnectUsingSettings();
    if (!ServiceUntil(all,
                      [&] { return host.IsConnectedAndReady() && watcher.IsConnectedAndReady(); }))
        return 1;
    RoomOptions options;
    options.maxPlayers = 0;
    options.customRoomProperties = Properties{{"t", Value(int32_t{0})}};
    options.customRoomPropertiesForLobby = {"t"};
    host.CreateRoom("bench", options);
    watcher.JoinLobby();
    // Hearing the initial 0 proves that the room has crossed from A to B before any change is
    // timed.
    if (!ServiceUntil(all, [&] { return host.InRoom() && heard.seen == 0; })) {
        std::fprintf(stderr, "bench_cluster: the room never reached the other lobby\n");
        return 1;
    }

    // The fixed seed repeats the same sequence of delays in each run of the bench.
    std::mt19937 random(7);
    std::vector<double> updates;
    for (int32_t i = 1; i <= 200; ++i) {
        // Changes land at random phases of the registry's rounds.
        ServiceUntil(
            all, [] { return false; }, std::uniform_real_distribution(0.0, 0.12)(random));
        host.SetRoomProperties(Properties{{"t", Value(i)}});
        host.SendOutgoingCommands();
        // The clock starts after the send call, so the host's own work of queuing the change is
        // left out.
        const double start = Now();
        // The next change is not made until this one is heard, so no value can be merged with or
        // overtaken by a later one.
        if (!ServiceUntil(all, [&] { return heard.seen == i; })) {
            std::fprintf(stderr, "bench_cluster: update %d never arrived\n", i);
            return 1;
        }
        updates.push_back((Now() - start) * 1000.0);
    }
    std::fprintf(stderr, "registry update ms: p50 %.1f p90 %.1f p99 %.1f max %.1f (%zu changes)\n",
                 Percentile(updates, 0.5), Percentile(updates, 0.9), Percentile(updates, 0.99),
                 Percentile(updates, 1.0), updates.size());

    // Interleaved: a direct join on A, then a join through B, each timed from the request to
    // the joined notification.
    std::vector<double> direct, handoff, ratios;
    for (int run = 0; run < 9; ++run) {
        Client guest(Settings(a.server.port()));
        guest.SetSendRate(1000);
        // The host and the watcher are serviced along with the guest, since the room needs its
        // host connected during the joins.
        std::vector<Client*> with{&host, &watcher, &guest};
        guest.ConnectUsingSettings();
        if (!ServiceUntil(with, [&] { return guest.IsConnectedAndReady(); })) return 1;
        double start = Now();
        guest.JoinRoom("bench");
        guest.SendOutgoingCommands();
        if (!ServiceUntil(with, [&] { return guest.InRoom(); })) return 1;
        direct.push_back((Now() - start) * 1000.0);
        guest.Disconnect();
        // Waits for the guest to be gone before the second join begins. The result is ignored: on
        // a timeout the run goes on.
        ServiceUntil(with, [&] { return !guest.IsConnected(); });

        Client sent(Settings(b.server.port()));
        sent.SetSendRate(1000);
        std::vector<Client*> via{&host, &watcher, &sent};
        sent.ConnectUsingSettings();
        if (!ServiceUntil(via, [&] { return sent.IsConnectedAndReady(); })) return 1;
        // The same span as for the direct join, so connecting to B is left out but the move from B
        // to A is counted.
        start = Now();
        sent.JoinRoom("bench");
        sent.SendOutgoingCommands();
        if (!ServiceUntil(via, [&] { return sent.InRoom(); })) return 1;
        handoff.push_back((Now() - start) * 1000.0);
        // Each ratio pairs two joins made close together, so a slow spell of the machine tends to
        // weigh on both: 2 ms direct and 9 ms through B give 4.5. The figure is the median of
        // these ratios, not a ratio of medians.
        ratios.push_back(handoff.back() / direct.back());
        sent.Disconnect();
        ServiceUntil(via, [&] { return !sent.IsConnected(); });
    }
    std::fprintf(stderr,
                 "join ms: direct median %.2f (%.2f..%.2f), through another process median %.2f "
                 "(%.2f..%.2f); ratio spread %.1f..%.1f over %zu runs\n",
                 Percentile(direct, 0.5), Percentile(direct, 0.0), Percentile(direct, 1.0),
                 Percentile(handoff, 0.5), Percentile(handoff, 0.0), Percentile(handoff, 1.0),
                 Percentile(ratios, 0.0), Percentile(ratios, 1.0), ratios.size());
    // The figures alone go to standard output; the spreads and errors go to standard error.
    std::printf("figure registry_update_ms_p99 %.1f ms\n", Percentile(updates, 0.99));
    std::printf("figure handoff_ms_ratio %.2f ratio\n", Percentile(ratios, 0.5));
    // The listener was declared after the watcher and is destroyed before it, so it is taken off
    // first.
    watcher.RemoveListener(&heard);
    return 0;
}
