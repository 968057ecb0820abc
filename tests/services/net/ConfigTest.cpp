/*
 * Checks how server settings are built from defaults, a file and command-line flags, and which
 * values are refused. Settings gather in a ServerConfig, while a failing call returns false and
 * puts its reason in an error string that the tests search for a telling word. Flags are tried
 * both alone and together with a file named by --config. The last test covers which paths may be
 * read at all, up to the exact size limit.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/net/server/ServerConfig.h"

namespace kravix::net {
namespace {

// The temporary stream is closed at the end of its statement, so the text is on disk before the
// path is returned. A file of the same name is overwritten.
std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

// An untouched config must pass validation as it stands, so a new setting needs a default inside
// its own range.
TEST(NetServerConfig, DefaultsServeEveryRegion) {
    ServerConfig config;
    std::string error;
    EXPECT_TRUE(ValidateServerConfig(config, error)) << error;
    ASSERT_EQ(config.regions.size(), 13u);
    EXPECT_EQ(config.regions.front(), "asia");
    EXPECT_EQ(config.regions.back(), "usw");
    EXPECT_EQ(config.port, kDefaultServerPort);
}

TEST(NetServerConfig, FlagsOverrideTheFile) {
    // Also covers the file syntax: a comment line, a comment after a value, and uneven spaces
    // around commas, which must not end up in the region names.
    const std::string path = WriteFile("kravix-server-a.conf",
                                       "# dedicated server\n"
                                       "port = 6000\n"
                                       "regions = eu, ru ,us   # three\n"
                                       "max_ccu = 3000\n"
                                       "messages_per_second = 50\n"
                                       "send_hold_us = 4000\n"
                                       "socket_batching = 0\n");
    ServerConfig config;
    std::string error;
    ASSERT_TRUE(
        ParseServerArguments({"--port=7000", "--config", path, "--max-ccu", "100"}, config, error))
        << error;
    EXPECT_EQ(config.port, 7000);
    EXPECT_EQ(config.maxCcu, 100);
    EXPECT_EQ(config.messagesPerSecond, 50);
    EXPECT_EQ(config.sendHoldUs, 4000);
    EXPECT_EQ(config.socketBatching, 0);
    EXPECT_EQ(config.regions, (std::vector<std::string>{"eu", "ru", "us"}));
}

TEST(NetServerConfig, BadSettingsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Each case pairs arguments with a word the error must contain. Many sit just past a limit,
    // such as 101 percent or 1025 objects, so moving a limit means changing its case here. Flags
    // use hyphens, but the errors name settings with underscores.
    const std::vector<Case> cases = {
        {{"--port", "70000"}, "port"},
        {{"--port", "12x"}, "port"},
        {{"--max-ccu", "5000"}, "max_ccu"},
        {{"--max-ccu", "0"}, "max_ccu"},
        {{"--send-hold-us", "-1"}, "send_hold_us"},
        {{"--send-hold-us", "100001"}, "send_hold_us"},
        {{"--hold-busy-percent", "101"}, "hold_busy_percent"},
        {{"--socket-batching", "2"}, "socket_batching"},
        {{"--room-clock-interval-ms", "50"}, "room_clock_interval_ms"},
        {{"--peer-buffer-bytes", "1000"}, "peer_buffer_bytes"},
        {{"--room-max-objects", "1025"}, "room_max_objects"},
        {{"--room-object-bytes", "10"}, "room_object_bytes"},
        {{"--memory-budget-mib", "-1"}, "memory_budget_mib"},
        {{"--room-relay-bytes-per-second", "0"}, "room_relay_bytes_per_second"},
        {{"--lobby-interval-ms", "1"}, "lobby_interval_ms"},
        {{"--regions", "eu,mars"}, "mars"},
        {{"--regions", "eu,eu"}, "twice"},
        {{"--regions", ""}, "regions"},
        {{"--colour", "red"}, "colour"},
        {{"--port"}, "needs a value"},
        {{"stray"}, "stray"},
        {{"--config", "/nonexistent/kravix.conf"}, "cannot read"},
        {{"--registry", "localhost"}, "registry"},
        {{"--registry", "localhost:99999"}, "registry"},
        {{"--metrics", ":9100"}, "metrics"},
        {{"--registry", "r:6379", "--registry-prefix", "a:b"}, "registry_prefix"},
        {{"--registry", "r:6379", "--advertise-address", "a|b"}, "advertise_address"},
        {{"--registry-expiry-ms", "10"}, "registry_expiry_ms"},
        {{"--handoff-token-ms", "0"}, "handoff_token_ms"},
    };
    for (const Case& c : cases) {
        // A fresh config and error for each case, so nothing left by one can satisfy or spoil the
        // next.
        ServerConfig config;
        std::string error;
        EXPECT_FALSE(ParseServerArguments(c.args, config, error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(NetServerConfig, FileErrorsNameTheLine) {
    const std::string path = WriteFile("kravix-server-b.conf", "port = 5055\nnonsense\n");
    ServerConfig config;
    std::string error;
    EXPECT_FALSE(LoadServerConfigFile(path, config, error));
    // The bad text is on the second line, after a good one, so the count must start at 1 and
    // include lines that parsed.
    EXPECT_NE(error.find(":2:"), std::string::npos) << error;
}

TEST(NetServerConfig, TheMemoryBudgetDefaultsToAShareOfTheMachine) {
    ServerConfig config;
    const size_t mib = 1024 * 1024;
    // The default depends on the machine running the test, so only its bounds, 64 and 4096 MiB,
    // can be checked. An explicit 300 must come back exactly, as 314572800 bytes.
    EXPECT_GE(MemoryBudgetBytes(config), 64 * mib);
    EXPECT_LE(MemoryBudgetBytes(config), 4096 * mib);
    std::string error;
    ASSERT_TRUE(SetServerSetting(config, "memory_budget_mib", "300", error)) << error;
    EXPECT_EQ(MemoryBudgetBytes(config), 300 * mib);
}

TEST(NetServerConfig, OnlyABoundedRegularFileIsRead) {
    const std::string folder = testing::TempDir() + "kravix-server-folder.conf";
    std::filesystem::create_directories(folder);
    const std::string fifo = testing::TempDir() + "kravix-server-fifo.conf";
    // mkfifo fails if the path exists, and an earlier run that stopped halfway may have left one.
    std::filesystem::remove(fifo);
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit. The content is a valid comment, so size is the sole ground for
    // refusal.
    const std::string big =
        WriteFile("kravix-server-big.conf", std::string(kMaxServerConfigBytes + 1, '#'));
    struct Case {
        std::string path;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {folder, "is a folder"},
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},
        {big, "larger than 64 KiB"},
        {testing::TempDir() + "kravix-server-missing.conf", "cannot read"},
    };
    for (const Case& c : cases) {
        ServerConfig config;
        std::string error;
        EXPECT_FALSE(ParseServerArguments({"--config", c.path, "--port", "7000"}, config, error))
            << c.path;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        // The --port flag was valid, yet the port keeps its default: when the file is refused, the
        // flags are not applied either.
        EXPECT_EQ(config.port, kDefaultServerPort) << c.path;
    }
    // A file right at the bound is read, and its last line counts.
    std::string fits(kMaxServerConfigBytes - 12, '#');
    fits += "\nport = 6001";
    ASSERT_EQ(fits.size(), kMaxServerConfigBytes);
    ServerConfig config;
    std::string error;
    EXPECT_TRUE(LoadServerConfigFile(WriteFile("kravix-server-fits.conf", fits), config, error))
        << error;
    EXPECT_EQ(config.port, 6001);
    std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace kravix::net
