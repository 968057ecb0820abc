#pragma once
// Runs the UI in the frame: at frame begin (after input) it places every canvas, lays it out
// and routes the pointers; at draw time it batches each canvas and, as an overlay of the render
// system, draws screen-space canvases over the scene and world-space ones in the cameras that see
// them. Without a window (or without the render system) everything but the drawing still runs.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasBatcher.h"

namespace kravix {

class Canvas;

class UiSystem : public EngineSystem, public RenderOverlay {
  public:
    // Installs input, the UI and (as its overlay) joins the render system; once.
    static UiSystem& Install();

    // Places and lays out every canvas now.
    void UpdateLayout();
    // Batches every canvas for this frame (once per frame unless forced).
    void Prepare(bool force = false);
    // Draw calls of the last prepared frame, over every canvas.
    int drawCalls() const;
    const CanvasBatcher* batcherFor(const Canvas* canvas) const;

    void OnFrameBegin() override;
    void OnDraw() override;
    void OnReset() override;
    void DrawInCamera(RenderBackend& backend, const Camera& camera,
                      const Matrix4x4& viewProjection) override;
    void DrawOnScreen(RenderBackend& backend, int width, int height) override;

  private:
    struct Entry {
        Canvas* canvas = nullptr;
        std::unique_ptr<CanvasBatcher> batcher = std::make_unique<CanvasBatcher>();
    };
    std::vector<Entry> entries_;
    size_t used_ = 0;
    uint64_t preparedFrame_ = ~0ull;
    bool installed_ = false;
};

}  // namespace kravix
