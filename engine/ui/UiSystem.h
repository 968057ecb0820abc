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
#include "engine/ui/UiState.h"

namespace kravix {

class Canvas;

class UiSystem : public EngineSystem, public RenderOverlay {
  public:
    // Installs input, the UI and (as its overlay) joins the render system; once.
    static UiSystem& Install();

    // Places every canvas and lays out those that changed since their last layout.
    void UpdateLayout();
    // Batches every canvas for this frame (once per frame unless forced); a canvas whose state
    // is the one its batches were made from keeps them.
    void Prepare(bool force = false);
    // Layouts and batch builds done so far (a canvas each), for tests and figures.
    uint64_t layoutCount() const { return layouts_; }
    uint64_t batchCount() const { return builds_; }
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
    // Lays `canvas` out when its state differs from the one after its last layout (or always);
    // true when it did.
    bool LayOut(Canvas& canvas, bool always);

    struct Entry {
        Canvas* canvas = nullptr;
        std::unique_ptr<CanvasBatcher> batcher = std::make_unique<CanvasBatcher>();
    };
    std::vector<Entry> entries_;
    size_t used_ = 0;
    uint64_t preparedFrame_ = ~0ull;
    uint64_t layouts_ = 0;
    uint64_t builds_ = 0;
    UiState now_;
    UiState scratch_;
    std::vector<Transform*> roots_;
    std::vector<Transform*> changed_;
    bool installed_ = false;
};

}  // namespace kravix
