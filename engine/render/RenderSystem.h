#pragma once
// Draws each frame: for every enabled camera by depth, the shadow map of the sun, the meshes its
// culling mask lets through (opaque, then blended ones far to near), the particles, and what
// overlays draw in that camera (world-space canvases); then what overlays draw on the screen
// (screen-space canvases). With a window the GL backend draws and the frame is shown; headless,
// the null backend only counts. F11 toggles fullscreen and F12 saves a screenshot.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Window.h"

namespace kravix {

class RenderOverlay {
  public:
    virtual ~RenderOverlay() = default;
    // After the scene of `camera`, with its view-projection matrix.
    virtual void DrawInCamera(RenderBackend&, const Camera&, const Matrix4x4&) {}
    // After every camera, over the whole screen of `width` x `height` pixels.
    virtual void DrawOnScreen(RenderBackend& backend, int width, int height) = 0;
};

struct RenderOptions {
    bool headless = true;
    WindowOptions window;
};

class RenderSystem : public EngineSystem {
  public:
    // Opens the window (unless headless) and joins the engine's loop. False, with the reason
    // logged, when no window or GL context could be had; drawing is then headless.
    static bool Start(const RenderOptions& options);
    // Closes the window and leaves the loop.
    static void Shutdown();
    static RenderSystem& Get();

    Window* window() const { return window_.get(); }
    RenderBackend& backend() const { return *backend_; }
    bool hasGpu() const { return backend_->isGpu(); }
    const FrameStats& lastFrame() const { return lastFrame_; }

    void AddOverlay(RenderOverlay* overlay);
    void RemoveOverlay(RenderOverlay* overlay);

    // `done` gets the next drawn frame (GPU only; headless frames have no pixels).
    void CaptureNextFrame(std::function<void(const PixelImage&)> done);
    // Saves the next drawn frame as a PNG file.
    void RequestScreenshot(std::filesystem::path file);
    std::filesystem::path screenshotFolder = "screenshots";

    void OnFrameBegin() override;
    void OnDraw() override;

  private:
    void DrawCamera(const Camera& camera);
    void DrawParticles(const Camera& camera, const Matrix4x4& viewProjection);
    void Present();

    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderBackend> backend_ = std::make_unique<NullBackend>();
    std::vector<RenderOverlay*> overlays_;
    std::vector<std::function<void(const PixelImage&)>> captures_;
    std::vector<std::function<void(const PixelImage&)>> capturing_;
    PixelImage captured_;
    FrameStats lastFrame_;
    // Per-frame lists, kept to reuse their storage.
    std::vector<MeshDraw> opaque_, transparent_, casters_;
    std::vector<float> transparentDistance_;
    std::vector<BatchVertex> particleVertices_;
    std::vector<uint32_t> particleIndices_;
    bool started_ = false;
};

}  // namespace kravix
