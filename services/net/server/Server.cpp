#include "services/net/server/Server.h"

#include "engine/core/Log.h"
#include "services/net/server/MetricsEndpoint.h"
#include "services/net/server/ServerCore.h"

namespace kravix::net {

Server::Server(ServerConfig config) : core_(std::make_unique<ServerCore>(std::move(config))) {}
Server::~Server() = default;

bool Server::Start() {
    if (!core_->Start()) return false;
    const std::string& at = core_->config().metrics;
    if (at.empty()) return true;
    const size_t colon = at.rfind(':');
    metrics_ = std::make_unique<MetricsEndpoint>();
    const ServerStats& stats = core_->stats();
    if (!metrics_->Start(at.substr(0, colon), std::stoi(at.substr(colon + 1)),
                         [&stats] { return PrometheusText(stats); })) {
        Log::Error("room server: cannot serve metrics on " + at);
        return false;
    }
    return true;
}

uint16_t Server::metricsPort() const {
    return metrics_ ? metrics_->port() : 0;
}
uint16_t Server::port() const {
    return core_->port();
}
void Server::Poll(int timeoutMs) {
    core_->Poll(timeoutMs);
}
void Server::Shutdown() {
    core_->Shutdown();
}
const ServerConfig& Server::config() const {
    return core_->config();
}
const ServerStats& Server::stats() const {
    return core_->stats();
}
int Server::PlayersOnline(std::string_view region) const {
    return core_->PlayersOnline(region);
}

}  // namespace kravix::net
