#pragma once
// Draws each frame: for every enabled camera by depth, the shadow map of the sun, the meshes its
// culling mask lets through (opaque, then blended ones far to near), the particles, and what
// overlays draw in that camera (world-space canvases); then what overlays draw on the screen
// (screen-space canvases). With a window the GL backend draws and the frame is shown; headless,
// the null backend only counts. F11 toggles fullscreen, F12 saves a screenshot and F3 shows the
// frame rate.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/FrameMeter.h"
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
    // Picks the quality level for this device from a short measured warm-up (a renderer that
    // draws on the CPU gets the lowest); saved settings may still choose another.
    bool chooseQuality = false;
    // One line a second on standard output with the frame rate and frame times.
    bool printFps = false;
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
    // Real frame rate and times of the window's last whole second; F3 shows them on screen.
    const FrameMeter& frameMeter() const { return meter_; }
    bool fpsShown() const { return fpsShown_; }
    // The quality level the warm-up chose (-1 when none ran) and the milliseconds it measured.
    int measuredQuality() const { return measuredQuality_; }
    double warmUpMilliseconds() const { return warmUpMs_; }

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
    void GatherFlashes(LightSetup& light);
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
    struct SkinnedDraw {
        const class SkinnedMeshRenderer* renderer;
        size_t first, count;
        bool visible;
    };
    std::vector<SkinnedDraw> skinned_;
    std::vector<Matrix4x4> boneMatrices_;
    static constexpr size_t kParticleRoom = 2048;
    std::vector<BatchVertex> particleVertices_;
    std::vector<uint32_t> particleIndices_;
    std::chrono::steady_clock::time_point lastPresent_{};
    FrameMeter meter_;
    bool printFps_ = false;
    bool fpsShown_ = false;
    int measuredQuality_ = -1;
    double warmUpMs_ = 0.0;
    bool started_ = false;
};

}  // namespace kravix
