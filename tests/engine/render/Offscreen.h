#pragma once
// Drawing tests open a hidden window through SDL's offscreen driver (EGL on Mesa) and read the
// frames back.
#include <cstdlib>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"

namespace kravix {

// A hidden w x h window with a GL context; false when the driver gives none (tests then skip).
inline bool StartOffscreen(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RenderOptions o;
    o.headless = false;
    o.window.width = width;
    o.window.height = height;
    o.window.hidden = true;
    return RenderSystem::Start(o) && RenderSystem::Get().hasGpu();
}

// Closes the window and keeps its shape for the headless frames that follow, so that the UI is
// laid out between pictures as it is in them.
inline void StopOffscreen(int width, int height) {
    RenderSystem::Shutdown();
    Screen::SetSize(width, height);
}

// The pixels of the frame that `step` draws.
inline PixelImage CaptureFrame(const std::function<void()>& step) {
    PixelImage img;
    RenderSystem::Get().CaptureNextFrame([&](const PixelImage& p) { img = p; });
    step();
    return img;
}

// Runs one frame of `dt` seconds and returns what it drew.
inline PixelImage DrawFrame(float dt) {
    return CaptureFrame([dt] { Engine::Step(dt); });
}

}  // namespace kravix
