#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/services/net/NetTestKit.h"

extern char** environ;

namespace kravix::net::test {
namespace {

// A kravix-server process with its standard output on a pipe.
struct ServerProcess {
    pid_t pid = -1;
    FILE* out = nullptr;

    bool Start(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        args.insert(args.begin(), KRAVIX_SERVER_BINARY);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc =
            posix_spawn(&pid, KRAVIX_SERVER_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out = fdopen(fds[0], "r");
        return rc == 0;
    }
    std::string ReadLine() {
        char line[512] = {};
        return out && std::fgets(line, sizeof line, out) ? std::string(line) : std::string();
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~ServerProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            Wait();
        }
        if (out) fclose(out);
    }
};

TEST(NetServerApp, ServesUntilTerminatedThenSaysGoodbye) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--address", "127.0.0.1", "--port", "0", "--regions", "eu,ru"}));
    const std::string line = server.ReadLine();
    const size_t colon = line.find("127.0.0.1:");
    ASSERT_NE(colon, std::string::npos) << line;
    const int port = std::stoi(line.substr(colon + 10));
    EXPECT_NE(line.find("regions eu,ru"), std::string::npos) << line;

    Client client;
    Recorder seen;
    client.AddListener(&seen);
    client.settings().serverAddress = "127.0.0.1";
    client.settings().port = static_cast<uint16_t>(port);
    client.settings().fixedRegion = "ru";
    ASSERT_TRUE(client.ConnectUsingSettings());
    const auto serviceUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            client.Service();
            usleep(1000);
        }
        return done();
    };
    ASSERT_TRUE(serviceUntil([&] { return client.IsConnectedAndReady(); }));
    EXPECT_EQ(client.CurrentRegion(), "ru");

    kill(server.pid, SIGTERM);
    ASSERT_TRUE(serviceUntil([&] { return !seen.disconnects.empty(); }));
    EXPECT_EQ(seen.disconnects[0], DisconnectCause::ServerShutdown);
    EXPECT_EQ(server.Wait(), 0);
    client.RemoveListener(&seen);
}

TEST(NetServerApp, BadFlagsStopWithAReason) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--regions", "eu,atlantis"}));
    EXPECT_EQ(server.Wait(), 2);
}

TEST(NetServerApp, ASettingsFileThatIsNoFileStopsAtOnce) {
    for (const std::string& path : {testing::TempDir(), std::string("/dev/zero")}) {
        ServerProcess server;
        ASSERT_TRUE(server.Start({"--config", path, "--port", "0"})) << path;
        EXPECT_EQ(server.ReadLine(), "") << path;  // never started listening
        EXPECT_EQ(server.Wait(), 2) << path;
    }
}

}  // namespace
}  // namespace kravix::net::test
