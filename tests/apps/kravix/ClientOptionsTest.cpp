/*
 * Feeds argument lists to ParseClientOptions and checks the two sides of its result: options that
 * are filled in when the list is accepted, and an error text when it is refused. Accepted lists
 * are checked value by value, and an empty list shows which defaults the parser leaves. The tests
 * share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "apps/kravix/ClientOptions.h"

namespace kravix {
namespace {

TEST(ClientOptionsTest, ParsesTheHeadlessRun) {
    auto p = ParseClientOptions({"--headless", "--scene", "main", "--frames", "120"});
    ASSERT_TRUE(p.options);
    EXPECT_TRUE(p.options->headless);
    EXPECT_EQ(p.options->scene, "main");
    EXPECT_EQ(p.options->frames, 120);
    // An empty list is valid and yields the defaults. The default -1 for frames cannot be confused
    // with a given count, because "--frames -1" is refused.
    auto d = ParseClientOptions({});
    ASSERT_TRUE(d.options);
    EXPECT_EQ(d.options->scene, "load");
    EXPECT_EQ(d.options->frames, -1);
}

TEST(ClientOptionsTest, ParsesTheScreenshotRunAndTheVersionEndpoint) {
    auto p =
        ParseClientOptions({"--screenshot", "out/main.png", "--size", "2340x1080", "--version-url",
                            "http://127.0.0.1:9/v", "--after-load", "states"});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->screenshot, "out/main.png");
    EXPECT_EQ(p.options->width, 2340);
    EXPECT_EQ(p.options->height, 1080);
    EXPECT_EQ(p.options->versionUrl, "http://127.0.0.1:9/v");
    EXPECT_EQ(p.options->afterLoad, "states");
    // An empty version URL is accepted, unlike an empty scene or screenshot. The optional keeps
    // "given but empty" apart from "not given", so code that reads it must check has_value()
    // first.
    auto off = ParseClientOptions({"--version-url", ""});
    ASSERT_TRUE(off.options);
    EXPECT_EQ(off.options->versionUrl, "");
    EXPECT_FALSE(ParseClientOptions({}).options->versionUrl.has_value());
}

TEST(ClientOptionsTest, ParsesTheWindowAndItsChecks) {
    // "--fps" takes no value, so the parser must read "--quality" after it as the next option.
    auto p = ParseClientOptions({"--window", "1280x720", "--fps", "--quality", "2", "--screenshot",
                                 "shot.png", "--frames", "5"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->windowWidth, 1280);
    EXPECT_EQ(p.options->windowHeight, 720);
    EXPECT_TRUE(p.options->printFps);
    EXPECT_EQ(p.options->quality, 2);
    EXPECT_EQ(p.options->screenshot, "shot.png");
    auto f = ParseClientOptions({"--fullscreen"});
    ASSERT_TRUE(f.options);
    EXPECT_TRUE(f.options->fullscreen);
    EXPECT_EQ(f.options->windowWidth, 0) << "no size: the window starts maximised";
    EXPECT_EQ(f.options->quality, -1) << "no level: the warm-up or the settings choose";
}

TEST(ClientOptionsTest, RefusesBadArguments) {
    // Rows cover a missing value, an empty one, trailing characters ("12x") and numbers out of
    // range: ports 0 and 70000 fail, and so does quality 4. "8x8" is well formed but still
    // refused, so the size has a lower limit.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--frames", ""},
        {"--scene"},
        {"--scene", ""},
        {"--bogus"},
        {"--server"},
        {"--server", "host"},
        {"--server", "host:"},
        {"--server", ":5055"},
        {"--server", "host:0"},
        {"--server", "host:70000"},
        {"--server", "host:5x"},
        {"--server", "ho st:5055"},
        {"--server", "a;rm -rf:5055"},
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--frames", ""},
        {"--scene"},
        {"--scene", ""},
        {"--bogus"},
        {"--screenshot"},
        {"--screenshot", ""},
        {"--size"},
        {"--size", "1280"},
        {"--size", "1280x"},
        {"--size", "x720"},
        {"--size", "8x8"},
        {"--size", "1280x720x2"},
        {"--version-url"},
        {"--after-load"},
        {"--after-load", ""},
        {"--window"},
        {"--window", "800"},
        {"--window", "10x10"},
        {"--window", "99999x600"},
        {"--window", "800x600x2"},
        {"--quality", "4"},
        {"--quality", "-1"},
        {"--quality"},
        {"--screenshot"},
        {"--screenshot", ""},
    };
    for (const auto& args : bad) {
        auto p = ParseClientOptions(args);
        // Reads args[0], so a row in the table must hold at least one string.
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_FALSE(p.error.empty());
    }
}

TEST(ClientOptionsTest, ReadsTheServerAddress) {
    struct Case {
        const char* text;
        const char* host;
        uint16_t port;
    };
    // The brackets keep the colons of an IPv6 address apart from the one before the port:
    // "[::1]:7000" gives host "::1" and port 7000.
    const Case cases[] = {
        {"127.0.0.1:5055", "127.0.0.1", 5055},
        {"rooms.example.org:6000", "rooms.example.org", 6000},
        {"[::1]:7000", "::1", 7000},
    };
    for (const Case& c : cases) {
        auto p = ParseClientOptions({"--server", c.text});
        ASSERT_TRUE(p.options) << c.text << ": " << p.error;
        EXPECT_EQ(p.options->serverHost, c.host);
        EXPECT_EQ(p.options->serverPort, c.port);
    }
    auto none = ParseClientOptions({});
    ASSERT_TRUE(none.options);
    EXPECT_TRUE(none.options->serverHost.empty()) << "no address: the embedded server";
}

}  // namespace
}  // namespace kravix
