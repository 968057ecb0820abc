#pragma once
// The baseline of the relay figure: a bare ENet host that hands every packet it receives to each
// peer of the sender's group of ten (the group is the connect data), touching nothing.
#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace kravix::net::bench {

class BareRelay {
  public:
    BareRelay(int peers, int cpu);
    ~BareRelay();
    uint16_t port() const { return port_; }
    std::atomic<uint64_t> relayed{0};

  private:
    void Loop();
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    int cpu_;
    std::vector<std::vector<ENetPeer*>> groups_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace kravix::net::bench
