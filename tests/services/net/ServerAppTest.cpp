/*
 * Runs the server as a child process and judges it by the line it prints, by what a connected
 * client sees and by its exit status. The first test takes the port from the start-up line,
 * connects, sends SIGTERM and waits for the disconnect before it collects exit status 0. The
 * others pass settings the server must refuse and expect status 2.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/services/net/NetTestKit.h"
#include "tests/services/net/ProcessKit.h"

namespace kravix::net::test {
namespace {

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
    // Gives up after 3000 rounds with a 1 ms sleep each, so after about three seconds or more. The
    // last done() call counts a success that came in the final round.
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
    // /dev/zero never reaches an end, so a reader waiting for end of file would hang here.
    for (const std::string& path : {testing::TempDir(), std::string("/dev/zero")}) {
        ServerProcess server;
        ASSERT_TRUE(server.Start({"--config", path, "--port", "0"})) << path;
        EXPECT_EQ(server.ReadLine(), "") << path;  // never started listening
        EXPECT_EQ(server.Wait(), 2) << path;
    }
}

}  // namespace
}  // namespace kravix::net::test
