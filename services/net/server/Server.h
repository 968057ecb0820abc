#pragma once
// The room server: one ENet host serving lobbies and rooms for a set of regions. The dedicated
// `kravix-server` and the game's embedded loopback server run this same code.
#include <cstdint>
#include <memory>
#include <string_view>

#include "services/net/server/ServerConfig.h"
#include "services/net/server/ServerStats.h"

namespace kravix::net {

class ServerCore;

class Server {
  public:
    explicit Server(ServerConfig config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the host; false (with a logged reason) when the address cannot be bound.
    bool Start();
    // The bound port, the real one when the settings asked for port 0.
    uint16_t port() const;
    // Handles whatever arrived, waiting up to `timeoutMs` for the first event, and sends.
    void Poll(int timeoutMs);
    // Disconnects everybody with the shutdown cause and sends that out.
    void Shutdown();

    const ServerConfig& config() const;
    const ServerStats& stats() const;
    // Ready peers connected to a region (in rooms or not).
    int PlayersOnline(std::string_view region) const;

  private:
    std::unique_ptr<ServerCore> core_;
};

}  // namespace kravix::net
