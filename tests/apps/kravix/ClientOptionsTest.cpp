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
    auto d = ParseClientOptions({});
    ASSERT_TRUE(d.options);
    EXPECT_EQ(d.options->scene, "load");
    EXPECT_EQ(d.options->frames, -1);
}

TEST(ClientOptionsTest, ParsesTheWindowAndItsChecks) {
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
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--frames", ""},
        {"--scene"},
        {"--scene", ""},
        {"--bogus"},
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
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_FALSE(p.error.empty());
    }
}

}  // namespace
}  // namespace kravix
