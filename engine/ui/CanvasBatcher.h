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
class Graphic;
class Transform;

class CanvasBatcher {
  public:
    void Build(Canvas& canvas);
    // Builds again, keeping the geometry of the last build for every graphic that neither is
    // nor lies under one of `changed` (sorted): that build must be of this canvas, with the
    // same objects in the same order.
    void Rebuild(Canvas& canvas, std::span<Transform* const> changed);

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
    // A graphic's geometry in the mesh, in visiting order, for the next build to keep.
    struct Piece {
        const Graphic* graphic;
        uint32_t firstVertex;
        uint32_t vertexCount;
        uint32_t firstIndex;
        uint32_t indexCount;
        Rect bounds;
    };
    // An object's world matrix, made only when a graphic at or under it is made again.
    struct World {
        const World* parent;
        const Transform* transform;
        mutable Matrix4x4 matrix;
        mutable bool made;
        const Matrix4x4& get() const;
    };
    // Room for every graphic of the tree, hidden ones too, made the first time a canvas is
    // built: showing the rest later (a feed line, the death panel) takes no memory. A quad and
    // a few more on average; long texts grow their share once.
    static constexpr size_t kVerticesPerGraphic = 16;
    static constexpr size_t kIndicesPerGraphic = 24;
    void Reserve(Canvas& canvas);
    const Canvas* reservedFor_ = nullptr;
    void Run(Canvas& canvas);
    void Visit(Transform* t, const World& parentWorld, float alpha, bool clipped, const Rect& clip,
               bool changedAbove);
    bool Keep(const Graphic* graphic);
    void AssignLayers();

    UiMesh mesh_;
    UiMesh kept_;
    std::vector<Piece> pieces_;
    std::vector<Piece> keptPieces_;
    size_t keptCursor_ = 0;
    std::span<Transform* const> changed_;
    bool reuse_ = false;
    std::vector<Item> items_;
    std::vector<uint32_t> sorted_;
    std::vector<Batch> batches_;
    float scale_ = 1.0f;
    // World-space canvases compare overlaps in the canvas's own plane.
    bool canvasSpace_ = false;
    Matrix4x4 toCanvas_;
};

}  // namespace kravix
