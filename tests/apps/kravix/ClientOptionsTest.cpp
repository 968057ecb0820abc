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

TEST(ClientOptionsTest, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "-1"}, {"--frames", "12x"}, {"--frames", ""},
        {"--scene"},  {"--scene", ""},    {"--bogus"},
    };
    for (const auto& args : bad) {
        auto p = ParseClientOptions(args);
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_FALSE(p.error.empty());
    }
}

}  // namespace
}  // namespace kravix
