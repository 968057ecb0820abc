#pragma once
// A UDP relay of our own between the clients and the server on loopback, which delays,
// jitters, drops, duplicates and (through the jitter) reorders datagrams by setting, in both
// directions. Each client address gets its own upstream socket, so the server sees one peer per
// client as it would without the relay.
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace kravix::test {

struct LinkSettings {
    double delay = 0.0;   // seconds, each way
    double jitter = 0.0;  // seconds, uniform either side of the delay
    double loss = 0.0;    // probability a datagram is dropped
    double duplicate = 0.0;
};

class UdpProxy {
  public:
    UdpProxy(uint16_t serverPort, LinkSettings settings, uint32_t seed = 1);
    ~UdpProxy();
    UdpProxy(const UdpProxy&) = delete;
    UdpProxy& operator=(const UdpProxy&) = delete;

    // The port clients connect to; 0 when the relay could not start.
    uint16_t port() const { return port_; }
    void Set(const LinkSettings& s);
    uint64_t dropped() const { return dropped_; }
    // Datagram bytes (UDP payload) each client sent toward the server and was sent back, in the
    // order the clients first spoke.
    struct Traffic {
        uint64_t up = 0;
        uint64_t down = 0;
    };
    std::vector<Traffic> traffic();
    uint64_t relayed() const { return relayed_; }

  private:
    struct Peer {
        sockaddr_in client{};
        int upstream = -1;
        Traffic bytes;
    };
    struct Pending {
        double due;
        int fd;
        sockaddr_in to;
        std::vector<uint8_t> data;
    };
    void Run();
    void Schedule(int fd, const sockaddr_in& to, const uint8_t* data, size_t size, double now);
    void Flush(double now);
    double NextDue() const;

    int front_ = -1;
    uint16_t port_ = 0;
    sockaddr_in server_{};
    std::vector<Peer> peers_;
    std::vector<Pending> pending_;
    std::mutex mutex_;
    LinkSettings settings_;
    std::mt19937 rng_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> dropped_{0};
    std::atomic<uint64_t> relayed_{0};
    std::thread thread_;
};

}  // namespace kravix::test
