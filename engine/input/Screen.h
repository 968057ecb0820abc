#pragma once
// The size of the screen in pixels, written by the window (or by tests) and read by cameras and
// canvases. Without a window the screen is a 1920 x 1080 one, so headless layouts match the
// reference resolution.

namespace kravix {

struct Screen {
    static inline int width = 1920;
    static inline int height = 1080;
    static inline float dpi = 96.0f;

    static void SetSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
};

}  // namespace kravix
