// kravix-server: the dedicated room server. Settings come from a file (--config) and flags.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "game/bots/launch/QuickPlayFiller.h"
#include "services/net/server/MetricsEndpoint.h"
#include "services/net/server/Server.h"

namespace {

// Read by every host thread; set from the signal handler.
std::atomic<bool> g_stop{false};

// Does no more than store to an atomic, since a signal handler may call very little; the shutdown
// itself happens in the polling loops.
void OnSignal(int) {
    g_stop = true;
}

constexpr const char* kUsage =
    "usage: kravix-server [--config FILE] [--address ADDR] [--port N] [--regions a,b,...]\n"
    "                     [--max-ccu N] [--app-id ID] [--messages-per-second N]\n"
    "                     [--message-burst N] [--bytes-per-second N] [--byte-burst N]\n"
    "                     [--malformed-limit N] [--hello-timeout-ms N] [--online-interval-ms N]\n"
    "                     [--round-interval-us N] [--send-hold-us N] [--hold-busy-percent N]\n"
    "                     [--room-clock-interval-ms N] [--lobby-interval-ms N]\n"
    "                     [--memory-budget-mib N] [--room-max-objects N] [--room-object-bytes N]\n"
    "                     [--room-relay-bytes-per-second N] [--peer-buffer-bytes N]\n"
    "                     [--registry HOST:PORT] [--registry-prefix P] [--advertise-address A]\n"
    "                     [--cluster-secret S] [--registry-expiry-ms N] [--registry-poll-ms N]\n"
    "                     [--handoff-token-ms N] [--metrics HOST:PORT] [--hosts N]\n"
    "                     [--fill-bots SECONDS] [--bot-profiles DIR]\n"
    "The settings file holds the same settings as \"key = value\" lines (max_ccu = 3000);\n"
    "it must be a regular file of at most 64 KiB.\n"
    "--fill-bots starts bots (kravix-bot) for the free places of a quick-play room that has\n"
    "waited that many seconds short of players; their profiles go under --bot-profiles.\n";

// Takes "--fill-bots SECONDS" and "--bot-profiles DIR" out of args.
bool TakeFillerArguments(std::vector<std::string>& args, double& wait, std::string& profiles,
                         std::string& error) {
    // Collects the arguments that are not for the fillers, in their order, for
    // ParseServerArguments.
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--fill-bots" && a != "--bot-profiles") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--bot-profiles") {
            profiles = v;
            continue;
        }
        char* end = nullptr;
        wait = std::strtod(v.c_str(), &end);
        // strtod stops at the first character it cannot use, so "5s" leaves end at the s and is
        // refused. Empty text needs its own test because end then points at the terminator.
        // Writing !(wait > 0.0) instead of wait <= 0.0 also turns away NaN, and the upper bound
        // turns away infinity.
        if (v.empty() || *end != '\0' || !(wait > 0.0) || wait > 3600.0) {
            error = "--fill-bots needs seconds above 0, up to 3600, not \"" + v + "\"";
            return false;
        }
    }
    // Waits until the loop is over because a and v refer into args; on an error args keeps its old
    // content.
    args = std::move(rest);
    return true;
}

}  // namespace

// Starts the hosts, then the metrics, then the fillers, and runs the first host on this thread and
// each further one on its own. Returns 2 for bad arguments, 1 when a host or the metrics cannot
// start, and 0 after a signal.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before any parsing, so --help works even beside arguments that would be refused.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    kravix::net::ServerConfig config;
    std::string error;
    double fillWait = 0.0;
    std::string botProfiles = "kravix-bots";
    // The filler options must be gone before ParseServerArguments sees args; || keeps that order
    // and skips the second parse when the first fails.
    if (!TakeFillerArguments(args, fillWait, botProfiles, error) ||
        !kravix::net::ParseServerArguments(args, config, error)) {
        std::fprintf(stderr, "kravix-server: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // One host per thread, each with its own rooms; the registry makes their lobbies one.
    std::vector<std::unique_ptr<kravix::net::Server>> hosts;
    for (int i = 0; i < config.hosts; ++i) {
        hosts.push_back(std::make_unique<kravix::net::Server>(kravix::net::HostConfig(config, i)));
        // No thread is running yet, so returning here just destroys the hosts started so far. The
        // code below uses hosts[0], so config.hosts must be at least 1.
        if (!hosts.back()->Start()) return 1;
    }
    // Declared after hosts and so destroyed before them, which matters because its callback reads
    // their stats.
    kravix::net::MetricsEndpoint metrics;
    if (!config.metrics.empty()) {
        // The callback keeps its own copy of this vector, but the pointers still lead into the
        // Server objects, which stay in hosts until main returns.
        std::vector<const kravix::net::ServerStats*> stats;
        for (const auto& host : hosts)
            stats.push_back(&host->stats());
        // The last colon divides host and port, so the colons inside an IPv6 host stay with it:
        // "[::1]:9100" gives "[::1]" and 9100.
        const size_t colon = config.metrics.rfind(':');
        if (!metrics.Start(config.metrics.substr(0, colon),
                           std::stoi(config.metrics.substr(colon + 1)),
                           [stats] { return kravix::net::PrometheusText(stats); })) {
            std::fprintf(stderr, "kravix-server: cannot serve metrics on %s\n",
                         config.metrics.c_str());
            return 1;
        }
    }

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::string regions;
    for (const std::string& r : config.regions)
        regions += (regions.empty() ? "" : ",") + r;
    // The port lines are read by scripts and tests that start the server on port 0: the first
    // host's line first, as with a single host.
    std::printf("kravix-server listening on %s:%u regions %s max-ccu %d\n", config.address.c_str(),
                static_cast<unsigned>(hosts[0]->port()), regions.c_str(), config.maxCcu);
    // Numbered from 1 for the reader, so hosts[1] is printed as host 2.
    for (size_t i = 1; i < hosts.size(); ++i)
        std::printf("kravix-server host %zu listening on %s:%u\n", i + 1, config.address.c_str(),
                    static_cast<unsigned>(hosts[i]->port()));
    if (metrics.port() != 0)
        std::printf("kravix-server metrics on http://%s:%u/metrics\n",
                    config.metrics.substr(0, config.metrics.rfind(':')).c_str(),
                    static_cast<unsigned>(metrics.port()));
    // The loops below run until a signal, so without a flush a script reading through a pipe could
    // wait for the port lines indefinitely.
    std::fflush(stdout);
    // The fillers watch the first host's lobby in every region, as clients.
    std::vector<std::unique_ptr<kravix::QuickPlayFiller>> fillers;
    if (fillWait > 0.0) {
        // A wildcard address means listening on every interface and is no address to connect to,
        // so the fillers reach the server over loopback instead.
        const bool any =
            config.address.empty() || config.address == "0.0.0.0" || config.address == "::";
        for (const std::string& region : config.regions) {
            kravix::FillerSettings fs;
            fs.client.serverAddress = any ? "127.0.0.1" : config.address;
            // Taken from the running host and not from config, because with port 0 the system
            // picks the real port.
            fs.client.port = hosts[0]->port();
            fs.client.fixedRegion = region;
            fs.wait = fillWait;
            fs.profiles = botProfiles;
            fillers.push_back(
                std::make_unique<kravix::QuickPlayFiller>(fs, kravix::SharedBotLauncher()));
        }
        // A missing bot program only gives a message: the server runs on, and the fillers are
        // still created and ticked.
        if (!kravix::SharedBotLauncher().program().empty())
            std::printf("kravix-server fills quick-play rooms with bots after %g s\n", fillWait);
        else
            std::fprintf(stderr, "kravix-server: no kravix-bot found; rooms are not filled\n");
    }
    // With --hosts 3 this starts two threads, for hosts[1] and hosts[2]; the main thread serves
    // hosts[0].
    std::vector<std::thread> threads;
    // The capture binds the Server itself and not i, which changes as the loop goes on. Each
    // thread both polls its host and shuts it down.
    for (size_t i = 1; i < hosts.size(); ++i)
        threads.emplace_back([&host = *hosts[i]] {
            while (!g_stop)
                host.Poll(50);
            host.Shutdown();
        });
    while (!g_stop) {
        // Fillers tick on this thread, once after each poll, so Poll gets 10 instead of 50 when
        // there are fillers to serve.
        hosts[0]->Poll(fillers.empty() ? 50 : 10);
        for (auto& f : fillers)
            f->Tick();
    }
    // The fillers are clients of the first host, so they go before it shuts down.
    fillers.clear();
    kravix::Log::Info("kravix-server: shutting down");
    hosts[0]->Shutdown();
    // Every thread must be joined before the vector is destroyed, or std::terminate is called; it
    // also keeps the hosts alive until their threads are done with them.
    for (std::thread& t : threads)
        t.join();
    return 0;
}
