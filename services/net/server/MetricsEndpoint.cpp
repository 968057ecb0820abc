/*
 * Renders the counters of one or more servers as Prometheus text and serves text over HTTP at
 * /metrics. PrometheusText adds most figures up over the hosts; memory is read once for the
 * process, and the registry state is the lowest of the hosts. MetricsEndpoint does not know these
 * counters: it calls the function given to Start for each request, on a thread of the HTTP server,
 * so that function must cope with running beside the servers.
 */
#include "services/net/server/MetricsEndpoint.h"

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "services/net/protocol/DisconnectCause.h"

namespace kravix::net {
namespace {

// Resident memory of the whole process, in bytes.
uint64_t ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long pages = 0, resident = 0;
    const int got = std::fscanf(f, "%lu %lu", &pages, &resident);
    std::fclose(f);
    // The second number in statm is the resident size in pages: 2560 pages of 4096 bytes are
    // 10485760 bytes. 0 stands for a failed read.
    return got == 2 ? static_cast<uint64_t>(resident) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE))
                    : 0;
}

void Sample(std::string& out, const char* name, const char* type, uint64_t value,
            const std::string& labels = {}) {
    // Writes the type line with each call, so a metric name may be passed once per page. Metrics
    // with several labelled values write that line themselves.
    out += std::string("# TYPE ") + name + " " + type + "\n";
    out += std::string(name) + (labels.empty() ? "" : "{" + labels + "}") + " " +
           std::to_string(value) + "\n";
}

}  // namespace

std::string PrometheusText(const std::vector<const ServerStats*>& hosts) {
    const auto sum = [&](auto field) {
        uint64_t n = 0;
        for (const ServerStats* h : hosts)
            n += static_cast<uint64_t>((h->*field).load());
        return n;
    };
    using S = ServerStats;
    std::string out;
    Sample(out, "kravix_players", "gauge", sum(&S::peersConnected));
    Sample(out, "kravix_rooms", "gauge", sum(&S::rooms));
    Sample(out, "kravix_datagrams_received_total", "counter", sum(&S::datagramsReceived));
    Sample(out, "kravix_datagrams_sent_total", "counter", sum(&S::datagramsSent));
    Sample(out, "kravix_packets_received_total", "counter", sum(&S::packetsReceived));
    Sample(out, "kravix_malformed_packets_total", "counter", sum(&S::malformedPackets));
    Sample(out, "kravix_relayed_messages_total", "counter", sum(&S::relayedMessages));
    out += "# TYPE kravix_refusals_total counter\n";
    const std::pair<const char*, uint64_t> refusals[] = {
        {"rejected_request", sum(&S::rejectedRequests)},
        {"not_master", sum(&S::notMasterRefusals)},
        {"room_limit", sum(&S::roomLimitRefusals)},
        {"memory_budget", sum(&S::budgetRefusals)},
        {"peer_refused", sum(&S::peersRefused)},
        {"room_relay_budget", sum(&S::roomRelayDrops)},
        {"handoff_ticket", sum(&S::tokenRefusals)},
    };
    for (const auto& [cause, n] : refusals)
        out += "kravix_refusals_total{cause=\"" + std::string(cause) + "\"} " + std::to_string(n) +
               "\n";
    out += "# TYPE kravix_disconnections_total counter\n";
    // The index is also the DisconnectCause value, so the array and the enum must stay in step.
    // The temporary ServerStats is there for the array's size, which works without hosts too.
    for (size_t c = 0; c < ServerStats{}.disconnects.size(); ++c) {
        uint64_t n = 0;
        for (const ServerStats* h : hosts)
            n += h->disconnects[c].load();
        out += "kravix_disconnections_total{cause=\"" +
               std::string(DisconnectCauseText(static_cast<DisconnectCause>(c))) + "\"} " +
               std::to_string(n) + "\n";
    }
    Sample(out, "kravix_handoffs_sent_total", "counter", sum(&S::handoffsSent));
    Sample(out, "kravix_handoffs_accepted_total", "counter", sum(&S::handoffsAccepted));
    Sample(out, "kravix_room_held_bytes", "gauge", sum(&S::heldBytes));
    Sample(out, "kravix_resident_memory_bytes", "gauge", ResidentBytes());
    // -1: no registry configured, 0: Redis unreachable (for any host), 1: in use.
    int registry = 1;
    // States 1 and 0 give 0, and a host at -1 pulls the result to -1. Without hosts it stays 1.
    for (const ServerStats* h : hosts)
        registry = std::min(registry, h->registryState.load());
    out += "# TYPE kravix_registry_up gauge\nkravix_registry_up " + std::to_string(registry) + "\n";
    return out;
}

MetricsEndpoint::MetricsEndpoint() = default;

MetricsEndpoint::~MetricsEndpoint() {
    // listen_after_bind blocks its thread until the server is stopped, so joining first would
    // hang.
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

bool MetricsEndpoint::Start(const std::string& host, int port,
                            std::function<std::string()> render) {
    http_ = std::make_unique<httplib::Server>();
    http_->Get("/metrics", [render](const httplib::Request&, httplib::Response& res) {
        res.set_content(render(), "text/plain; version=0.0.4");
    });
    // Binding happens on the caller's thread so that Start can report a port in use; just the
    // serving moves to the new thread. For port 0 the system picks one, and port_ keeps the real
    // number.
    const int bound =
        port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        http_.reset();
        return false;
    }
    port_ = static_cast<uint16_t>(bound);
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    return true;
}

}  // namespace kravix::net
