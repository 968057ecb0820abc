/*
 * Relays datagrams between clients and one server on loopback, with a background thread doing all
 * the socket work. Run reads what arrives, Schedule draws its fate and a due time and queues it in
 * pending_, and Flush sends what has come due. mutex_ covers what other threads reach through Set
 * and traffic: the settings, the byte counts and the growth of peers_. The queue and the random
 * generator need no lock, since they belong to the relay thread alone while it runs.
 */
#include "tests/integration/UdpProxy.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace kravix::test {
namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int OpenSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    // Port 0 lets the kernel pick a free port, which the constructor reads back for the front
    // socket.
    sockaddr_in any = Loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

}  // namespace

UdpProxy::UdpProxy(uint16_t serverPort, LinkSettings settings, uint32_t seed)
    : server_(Loopback(serverPort)), settings_(settings), rng_(seed) {
    front_ = OpenSocket();
    // On failure port_ stays 0 and no thread starts, so the destructor has nothing to join.
    if (front_ < 0) return;
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(front_, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.sin_port);
    // Started last, because Run uses front_ without a lock.
    thread_ = std::thread([this] { Run(); });
}

UdpProxy::~UdpProxy() {
    // The thread must end before its descriptors are closed. It checks stop_ once a pass, and
    // whatever is still queued is never sent.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (Peer& p : peers_)
        if (p.upstream >= 0) ::close(p.upstream);
    if (front_ >= 0) ::close(front_);
}

void UdpProxy::Set(const LinkSettings& s) {
    std::lock_guard lock(mutex_);
    settings_ = s;
}

void UdpProxy::Schedule(int fd, const sockaddr_in& to, const uint8_t* data, size_t size,
                        double now) {
    // One copy under the lock gives the datagram a consistent set of values. A later Set does not
    // move what is already queued.
    LinkSettings s;
    {
        std::lock_guard lock(mutex_);
        s = settings_;
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The draw lies in [0, 1), so a loss of 0 drops nothing and a loss of 1 drops everything.
    if (unit(rng_) < s.loss) {
        ++dropped_;
        return;
    }
    const int copies = unit(rng_) < s.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        // Each copy draws its own shift: delay 0.05 with jitter 0.02 is due 0.03 to 0.07 s from
        // now. A jitter above the delay is cut off at no delay.
        const double shift = s.jitter > 0.0 ? (unit(rng_) * 2.0 - 1.0) * s.jitter : 0.0;
        pending_.push_back({now + std::max(0.0, s.delay + shift), fd, to,
                            std::vector<uint8_t>(data, data + size)});
    }
}

// The sort is stable, so datagrams due at the same moment keep their arrival order.
void UdpProxy::Flush(double now) {
    // Sent in due order: a later datagram with less jitter overtakes an earlier one.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    size_t n = 0;
    while (n < pending_.size() && pending_[n].due <= now) {
        const Pending& p = pending_[n++];
        ::sendto(p.fd, p.data.data(), p.data.size(), 0, reinterpret_cast<const sockaddr*>(&p.to),
                 sizeof p.to);
        ++relayed_;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
}

std::vector<UdpProxy::Traffic> UdpProxy::traffic() {
    std::lock_guard lock(mutex_);
    std::vector<Traffic> t;
    for (const Peer& p : peers_)
        t.push_back(p.bytes);
    return t;
}

double UdpProxy::NextDue() const {
    // Stands for an empty queue; the clamp in Run turns it into the longest wait.
    double due = 1e300;
    for (const Pending& p : pending_)
        due = std::min(due, p.due);
    return due;
}

void UdpProxy::Run() {
    std::vector<uint8_t> buffer(65536);
    while (!stop_) {
        // Rebuilt each pass because peers_ grows: slot 0 is the front socket and slot i belongs to
        // peers_[i - 1].
        std::vector<pollfd> fds;
        fds.push_back({front_, POLLIN, 0});
        for (const Peer& p : peers_)
            fds.push_back({p.upstream, POLLIN, 0});
        // The cap of 5 ms bounds how long a stop request goes unnoticed.
        const double wait = std::clamp(NextDue() - Now(), 0.0, 0.005);
        ::poll(fds.data(), fds.size(), static_cast<int>(wait * 1000.0));
        const double now = Now();
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t got = ::recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &len);
            if (got <= 0) continue;
            const size_t size = static_cast<size_t>(got);
            if (i == 0) {
                auto it = std::find_if(peers_.begin(), peers_.end(),
                                       [&](const Peer& p) { return SameAddress(p.client, from); });
                if (it == peers_.end()) {
                    const int up = OpenSocket();
                    if (up < 0) continue;
                    // Growing the vector may move it while traffic() reads it on another thread.
                    // The new upstream socket is first polled on the next pass.
                    std::lock_guard lock(mutex_);
                    peers_.push_back({from, up, {}});
                    it = peers_.end() - 1;
                }
                {
                    std::lock_guard lock(mutex_);
                    it->bytes.up += size;
                }
                Schedule(it->upstream, server_, buffer.data(), size, now);
            } else {
                {
                    std::lock_guard lock(mutex_);
                    peers_[i - 1].bytes.down += size;
                }
                Schedule(front_, peers_[i - 1].client, buffer.data(), size, now);
            }
        }
        // Uses the same time as Schedule, so a datagram without delay leaves in the pass that read
        // it.
        Flush(now);
    }
}

}  // namespace kravix::test
