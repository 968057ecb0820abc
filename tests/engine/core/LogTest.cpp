/*
 * Checks that log captures nest: a line goes to the innermost live capture, and the outer one
 * resumes when that ends, keeping its earlier lines.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace kravix {
namespace {

TEST(LogTest, CapturesNestAndRestore) {
    Log::Capture outer;
    Log::Error("error");
    {
        Log::Capture inner;
        Log::Info("inner line");
        EXPECT_TRUE(inner.Contains("inner line"));
        EXPECT_EQ(inner.lines().front().level, LogLevel::Info);
    }
    Log::Warning("error");
    EXPECT_EQ(outer.Count("error"), 2u);
    EXPECT_FALSE(outer.Contains("inner line"));
}

}  // namespace
}  // namespace kravix
