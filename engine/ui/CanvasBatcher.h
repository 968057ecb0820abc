#pragma once
// Turns a canvas into as few draw calls as its textures allow. Graphics are visited in
// hierarchy order (parents before children, siblings in order) and their triangles collected;
// each then gets a layer one above every earlier graphic it overlaps on another texture, and the
// same layer as earlier overlapping ones on its own texture. Sorting by layer, then texture,
// keeps every overlap drawn in hierarchy order while graphics that do not overlap share draws.
#include <span>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/ui/UiMesh.h"

namespace kravix {

class Canvas;
class Transform;

class CanvasBatcher {
  public:
    void Build(Canvas& canvas);

    std::span<const BatchVertex> vertices() const { return mesh_.vertices; }
    std::span<const uint32_t> indices() const { return sorted_; }
    std::span<const Batch> batches() const { return batches_; }
    int graphicCount() const { return static_cast<int>(items_.size()); }

  private:
    struct Item {
        const Texture* texture;
        uint32_t firstIndex;
        uint32_t indexCount;
        Rect bounds;
        int layer;
        int order;
    };
    // `parentWorld` is the parent's local-to-world matrix, carried down the walk so that no
    // element climbs its ancestors again.
    void Visit(Transform* t, const Matrix4x4& parentWorld, float alpha, bool clipped,
               const Rect& clip);
    void AssignLayers();

    UiMesh mesh_;
    std::vector<Item> items_;
    std::vector<uint32_t> sorted_;
    std::vector<Batch> batches_;
    float scale_ = 1.0f;
    // World-space canvases compare overlaps in the canvas's own plane.
    bool canvasSpace_ = false;
    Matrix4x4 toCanvas_;
};

}  // namespace kravix
