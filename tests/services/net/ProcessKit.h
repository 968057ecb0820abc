#pragma once
// Processes the cluster and server tests start: kravix-server itself and a real redis-server
// with its own temporary folder on a free loopback port.
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kravix::net::test {

// A process with its standard output on a pipe; killed at the end if still running.
struct ChildProcess {
    pid_t pid = -1;
    FILE* out = nullptr;

    bool Start(const std::string& binary, std::vector<std::string> args);
    std::string ReadLine();
    int Wait();
    void Kill(int signal);
    ~ChildProcess();
};

// kravix-server started with `args`; port() is what it said it listens on.
struct ServerProcess : ChildProcess {
    bool Start(std::vector<std::string> args) { return ChildProcess::Start(binary, args); }
    // Starts it and reads the listening line; false when it did not start listening.
    bool Listen(std::vector<std::string> args);
    static std::string binary;
    int port = 0;
};

// redis-server on 127.0.0.1, nothing saved to disk.
class RedisProcess {
  public:
    static std::string Binary();  // empty when redis-server is not installed
    RedisProcess();
    ~RedisProcess();
    // Starts on a free port the first time and on the same port again after Stop().
    bool Start();
    void Stop();
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    ChildProcess process_;
    std::string dir_;
    int port_ = 0;
};

// A loopback port nobody listens on now.
int FreeTcpPort();

// Calls `step` every millisecond until `done` or the timeout.
bool ServiceUntil(const std::function<void()>& step, const std::function<bool()>& done,
                  int timeoutMs = 5000);

}  // namespace kravix::net::test
