/*
 * Keeps the server's implementation out of its public header by passing each call straight on to
 * the ServerCore it owns.
 */
#include "services/net/server/Server.h"

#include "services/net/server/ServerCore.h"

namespace kravix::net {

Server::Server(ServerConfig config) : core_(std::make_unique<ServerCore>(std::move(config))) {}
// Defined here, where ServerCore is complete: unique_ptr cannot delete a type that is only
// declared.
Server::~Server() = default;

bool Server::Start() {
    return core_->Start();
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
