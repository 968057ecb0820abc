// The bot runner's command line: what it takes, and a clear word for what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/kravix-bot/BotOptions.h"

namespace kravix {
namespace {

// The numbers all differ, so a value that lands in the wrong field fails the test.
TEST(BotOptions, TakesAFullLineOfQuickPlay) {
    const ParsedBotOptions p =
        ParseBotOptions({"--server", "127.0.0.1:5055", "--count", "10", "--map", "3", "--players",
                         "6", "--skill", "5", "--seed", "42", "--duration", "2.5"});
    // Stops here on a refusal, as the next line reads through options.
    ASSERT_TRUE(p.options) << p.error;
    const BotOptions& o = *p.options;
    EXPECT_EQ(o.serverHost, "127.0.0.1");
    EXPECT_EQ(o.serverPort, 5055);
    EXPECT_EQ(o.count, 10);
    EXPECT_EQ(o.mapCode, 3);
    EXPECT_EQ(o.players, 6);
    EXPECT_EQ(o.skill, 5);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_DOUBLE_EQ(o.duration, 2.5);
    // Without --room the name stays empty, which sets quick play apart from a named room.
    EXPECT_TRUE(o.room.empty());
}

// The name is not ASCII and must come through byte for byte. Without --count there is one bot.
TEST(BotOptions, TakesARoomByName) {
    const ParsedBotOptions p = ParseBotOptions({"--server", "host:9", "--room", "Штаб"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->room, "Штаб");
    EXPECT_EQ(p.options->count, 1);
}

TEST(BotOptions, RefusesWhatItCannotUseAndSaysWhich) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Several cases sit just outside a range: 0 and 17 for --count, 0 and 6 for --skill, 256 for
    // --map. 7 players are refused for being odd; 300 is even, so there the number itself must be
    // the reason. Each line has a single fault, so the expected word points at the check that
    // should catch it.
    const Case cases[] = {
        {{"--count", "2"}, "--server"},
        {{"--server", "nohost"}, "HOST:PORT"},
        {{"--server", "h:0"}, "port"},
        {{"--server", "h:1", "--count", "0"}, "--count"},
        {{"--server", "h:1", "--count", "17"}, "--count"},
        {{"--server", "h:1", "--count", "x"}, "--count"},
        {{"--server", "h:1", "--skill", "6"}, "--skill"},
        {{"--server", "h:1", "--skill", "0"}, "--skill"},
        {{"--server", "h:1", "--map", "256"}, "--map"},
        {{"--server", "h:1", "--players", "7"}, "even"},
        {{"--server", "h:1", "--players", "300"}, "--players"},
        {{"--server", "h:1", "--duration", "0"}, "--duration"},
        {{"--server", "h:1", "--duration", "-3"}, "--duration"},
        {{"--server", "h:1", "--seed", "-1"}, "--seed"},
        {{"--server", "h:1", "--room", ""}, "--room"},
        {{"--server", "h:1", "--room", "a", "--map", "1"}, "not both"},
        {{"--server", "h:1", "--frobnicate", "1"}, "unknown"},
        {{"--server"}, "needs a value"},
    };
    for (const Case& c : cases) {
        const ParsedBotOptions p = ParseBotOptions(c.args);
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        EXPECT_FALSE(p.options) << line;
        // The word may stand anywhere in the message, so the text around it is free to change.
        EXPECT_NE(p.error.find(c.says), std::string::npos) << line << ": " << p.error;
    }
}

// Here a missing --server is no error, though the table above refuses a line without it.
TEST(BotOptions, HelpNeedsNothingElse) {
    const ParsedBotOptions p = ParseBotOptions({"--help"});
    ASSERT_TRUE(p.options);
    EXPECT_TRUE(p.options->help);
    EXPECT_NE(std::string(BotUsage()).find("--server HOST:PORT"), std::string::npos);
}

}  // namespace
}  // namespace kravix
