#pragma once
// Drawing tests open a hidden window through SDL's offscreen driver (EGL on Mesa) and read the
// frames back.
#include <cstdlib>
#include <functional>

#include "engine/render/RenderSystem.h"

namespace kravix {

// False when no GL context can be had here; the caller skips.
inline bool StartOffscreenRender(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RenderOptions o;
    o.headless = false;
    o.window.width = width;
    o.window.height = height;
    o.window.hidden = true;
    return RenderSystem::Start(o) && RenderSystem::Get().hasGpu();
}

// The pixels of the frame that `step` draws.
inline PixelImage CaptureFrame(const std::function<void()>& step) {
    PixelImage img;
    RenderSystem::Get().CaptureNextFrame([&](const PixelImage& p) { img = p; });
    step();
    return img;
}

}  // namespace kravix
