#pragma once
// The screen shapes every drawing test of a room looks at: a phone at 16:9 and 19.5:9 and a
// tablet at 4:3.
namespace kravix::test {

struct Shape {
    const char* name;
    int width, height;
};
inline constexpr Shape kShapes[] = {{"16x9", 1280, 720}, {"19.5x9", 1560, 720}, {"4x3", 960, 720}};

}  // namespace kravix::test
