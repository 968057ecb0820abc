// kravix-server: the dedicated room server. Settings come from a file (--config) and flags.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "services/net/server/MetricsEndpoint.h"
#include "services/net/server/Server.h"

namespace {

// Read by every host thread; set from the signal handler.
std::atomic<bool> g_stop{false};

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
    "The settings file holds the same settings as \"key = value\" lines (max_ccu = 3000);\n"
    "it must be a regular file of at most 64 KiB.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    kravix::net::ServerConfig config;
    std::string error;
    if (!kravix::net::ParseServerArguments(args, config, error)) {
        std::fprintf(stderr, "kravix-server: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // One host per thread, each with its own rooms; the registry makes their lobbies one.
    std::vector<std::unique_ptr<kravix::net::Server>> hosts;
    for (int i = 0; i < config.hosts; ++i) {
        hosts.push_back(std::make_unique<kravix::net::Server>(kravix::net::HostConfig(config, i)));
        if (!hosts.back()->Start()) return 1;
    }
    kravix::net::MetricsEndpoint metrics;
    if (!config.metrics.empty()) {
        std::vector<const kravix::net::ServerStats*> stats;
        for (const auto& host : hosts)
            stats.push_back(&host->stats());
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
    for (size_t i = 1; i < hosts.size(); ++i)
        std::printf("kravix-server host %zu listening on %s:%u\n", i + 1, config.address.c_str(),
                    static_cast<unsigned>(hosts[i]->port()));
    if (metrics.port() != 0)
        std::printf("kravix-server metrics on http://%s:%u/metrics\n",
                    config.metrics.substr(0, config.metrics.rfind(':')).c_str(),
                    static_cast<unsigned>(metrics.port()));
    std::fflush(stdout);
    std::vector<std::thread> threads;
    for (size_t i = 1; i < hosts.size(); ++i)
        threads.emplace_back([&host = *hosts[i]] {
            while (!g_stop)
                host.Poll(50);
            host.Shutdown();
        });
    while (!g_stop)
        hosts[0]->Poll(50);
    kravix::Log::Info("kravix-server: shutting down");
    hosts[0]->Shutdown();
    for (std::thread& t : threads)
        t.join();
    return 0;
}
