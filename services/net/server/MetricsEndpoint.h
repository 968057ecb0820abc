#pragma once
// What a running room server does, for operators: its counters in the Prometheus text format on
// a local HTTP endpoint (GET /metrics), served from a thread of its own. Off unless configured.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/net/server/ServerStats.h"

namespace httplib {
class Server;
}

namespace kravix::net {

// The counters of a process's hosts, summed, as Prometheus text.
std::string PrometheusText(const std::vector<const ServerStats*>& hosts);

class MetricsEndpoint {
  public:
    MetricsEndpoint();
    ~MetricsEndpoint();
    MetricsEndpoint(const MetricsEndpoint&) = delete;
    MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

    // Binds `host`:`port` (0 picks a free one); false when it cannot.
    bool Start(const std::string& host, int port, std::function<std::string()> render);
    uint16_t port() const { return port_; }

  private:
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    uint16_t port_ = 0;
};

}  // namespace kravix::net
