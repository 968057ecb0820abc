// kravix-server: the dedicated room server. Settings come from a file (--config) and flags.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/net/server/Server.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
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
    "                     [--handoff-token-ms N] [--metrics HOST:PORT]\n"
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
    kravix::net::Server server(config);
    if (!server.Start()) return 1;

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    std::string regions;
    for (const std::string& r : config.regions)
        regions += (regions.empty() ? "" : ",") + r;
    // The port line is read by scripts and tests that start the server on port 0.
    std::printf("kravix-server listening on %s:%u regions %s max-ccu %d\n", config.address.c_str(),
                static_cast<unsigned>(server.port()), regions.c_str(), config.maxCcu);
    if (server.metricsPort() != 0)
        std::printf("kravix-server metrics on http://%s:%u/metrics\n",
                    config.metrics.substr(0, config.metrics.rfind(':')).c_str(),
                    static_cast<unsigned>(server.metricsPort()));
    std::fflush(stdout);
    while (!g_stop)
        server.Poll(50);
    kravix::Log::Info("kravix-server: shutting down");
    server.Shutdown();
    return 0;
}
