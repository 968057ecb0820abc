/*
 * Runs a Server by polling it on a background thread until the destructor sets a flag.
 */
#include "services/net/server/EmbeddedServer.h"

namespace kravix::net {

ServerConfig EmbeddedServerConfig(const std::string& appId) {
    ServerConfig config;
    config.address = "127.0.0.1";
    config.port = 0;
    config.appId = appId;
    config.maxCcu = 64;
    return config;
}

EmbeddedServer::EmbeddedServer(ServerConfig config) : server_(std::move(config)) {
    if (!server_.Start()) return;
    thread_ = std::thread([this] {
        while (!stop_.load(std::memory_order_relaxed))
            server_.Poll(5);
    });
}

EmbeddedServer::~EmbeddedServer() {
    if (!thread_.joinable()) return;
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
    // Comes after the join so that Shutdown and Poll do not run at the same time.
    server_.Shutdown();
}

}  // namespace kravix::net
