/*
 * Starts programs as children with their standard output on a pipe, and builds the server and
 * Redis test processes on top of that. A child is spawned, read line by line and then reaped by
 * Wait, which resets the pid so that a later Kill does nothing. Readiness is found by watching:
 * the server by the address it prints, Redis by sending PING until it answers or the time runs
 * out.
 */
#include "tests/services/net/ProcessKit.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace kravix::net::test {

bool ChildProcess::Start(const std::string& binary, std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The path becomes argv[0]. It has to go in before argv is built, since inserting moves the
    // strings whose buffers argv points to.
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that reading reaches end of file once the child's side
    // closes, instead of blocking.
    close(fds[1]);
    if (out) fclose(out);
    out = fdopen(fds[0], "r");
    if (rc != 0) pid = -1;
    return rc == 0;
}

std::string ChildProcess::ReadLine() {
    char line[512] = {};
    return out && std::fgets(line, sizeof line, out) ? std::string(line) : std::string();
}

int ChildProcess::Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::Kill(int signal) {
    // kill() with 0 or a negative pid signals whole groups of processes, so a child that never
    // started or was already reaped must stop here.
    if (pid <= 0) return;
    kill(pid, signal);
    Wait();
}

ChildProcess::~ChildProcess() {
    Kill(SIGKILL);
    if (out) fclose(out);
}

std::string ServerProcess::binary = KRAVIX_SERVER_BINARY;

bool ServerProcess::Listen(std::vector<std::string> args) {
    if (!Start(std::move(args))) return false;
    const std::string line = ReadLine();
    const size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) return false;
    // Skips the 10 characters of the match. atoi stops at the first non-digit and gives 0 when
    // there is none, which counts as a failure.
    port = std::atoi(line.c_str() + at + 10);
    return port > 0;
}

std::string RedisProcess::Binary() {
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
        if (access(path, X_OK) == 0) return path;
    return {};
}

RedisProcess::RedisProcess() {
    char pattern[] = "/tmp/kravix-redis-XXXXXX";
    if (mkdtemp(pattern)) dir_ = pattern;
}

RedisProcess::~RedisProcess() {
    // Redis has to be gone before its working folder is removed.
    Stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

bool RedisProcess::Start() {
    if (port_ == 0) port_ = FreeTcpPort();
    if (port_ == 0 || dir_.empty()) return false;
    if (!process_.Start(Binary(), {"--port", std::to_string(port_), "--bind", "127.0.0.1", "--save",
                                   "", "--appendonly", "no", "--dir", dir_, "--daemonize", "no",
                                   "--loglevel", "warning"}))
        return false;
    // While nothing listens yet, the context comes back with err set, so each try opens and frees
    // a new one. An error reply to PING also counts as not up.
    return ServiceUntil([] {},
                        [&] {
                            redisContext* c = redisConnect("127.0.0.1", port_);
                            bool up = false;
                            if (c && !c->err) {
                                auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
                                up = r && r->type == REDIS_REPLY_STATUS;
                                if (r) freeReplyObject(r);
                            }
                            if (c) redisFree(c);
                            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                            return up;
                        });
}

void RedisProcess::Stop() {
    process_.Kill(SIGKILL);
}

int FreeTcpPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0, so the kernel picks a free port and getsockname reads it back. The
    // function returns 0 on failure.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

bool ServiceUntil(const std::function<void()>& step, const std::function<bool()>& done,
                  int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, for a condition met during the final sleep.
    return done();
}

}  // namespace kravix::net::test
