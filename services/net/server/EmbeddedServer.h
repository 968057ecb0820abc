#pragma once
// A room server on loopback inside the game process, on a thread of its own, for playing
// without a configured server. Same code as the dedicated server.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "services/net/server/Server.h"

namespace kravix::net {

class EmbeddedServer {
  public:
    // Starts serving `config` (EmbeddedServerConfig gives the loopback one); check running().
    explicit EmbeddedServer(ServerConfig config);
    // Stops the thread and disconnects everybody with the shutdown cause.
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    bool running() const { return thread_.joinable(); }
    uint16_t port() const { return server_.port(); }
    const ServerStats& stats() const { return server_.stats(); }

  private:
    Server server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Settings for an embedded server: loopback, any free port, every region.
ServerConfig EmbeddedServerConfig(const std::string& appId);

}  // namespace kravix::net
