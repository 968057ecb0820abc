/*
 * The constructor binds and listens before it starts the thread, so url() is usable as soon as the
 * object exists. The thread then takes one connection at a time, reads from it, acts by mode and
 * closes it. The owner's thread and the serving thread share stop_ and requests_, which are atomic
 * for that reason.
 */
#pragma once
// A one-thread HTTP server on a free loopback port that gives every request the same answer:
// a status and a body, a connection closed without a word, or silence until it is stopped.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace kravix {

class LoopbackHttp {
  public:
    enum class Mode { Answer, Close, Silent };

    LoopbackHttp(Mode mode, int status = 200, std::string body = {})
        : mode_(mode), status_(status), body_(std::move(body)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 makes the system pick a free port, which getsockname reads back below.
        a.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttp() {
        stop_ = true;
        // The thread still polls and accepts on fd_, so it must end before the socket is closed.
        thread_.join();
        close(fd_);
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/version2.php";
    }
    int requests() const { return requests_; }

  private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop look at stop_ regularly even when no client comes,
            // otherwise the join could block forever.
            if (poll(&p, 1, 20) <= 0) continue;
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            ++requests_;
            char buf[4096];
            (void)recv(c, buf, sizeof buf, 0);
            if (mode_ == Mode::Answer) {
                // For status 200 and body "16" the head says "HTTP/1.1 200 X" and "Content-Length:
                // 2".
                const std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                                          " X\r\nContent-Length: " + std::to_string(body_.size()) +
                                          "\r\nConnection: close\r\n\r\n" + body_;
                (void)send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            } else if (mode_ == Mode::Silent) {
                // Holds the connection open, and accepts no other client meanwhile.
                while (!stop_)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            close(c);
        }
    }

    Mode mode_;
    int status_;
    std::string body_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

}  // namespace kravix
