/*
 * Collects the triangles of a canvas's visible graphics into one mesh, then orders their indices
 * so that graphics sharing a texture can be drawn together. Build makes all geometry anew, while
 * Rebuild copies what it can from the previous run; both go through Run, which visits the tree,
 * gives out layers, sorts and merges. Two meshes and two piece lists trade places at the start of
 * a run, so the last result can be read while the new one is written.
 */
#include "engine/ui/CanvasBatcher.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace kravix {
namespace {

// Rectangles that do not meet get a size of zero, not a negative one: with x from 0 to 10 and from
// 20 to 25, x0 is 20, x1 is 10 and the width is 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The graphics of `t`'s whole tree, hidden ones too, each made ready to draw at `scale`.
size_t PrepareGraphics(const Transform* t, float scale) {
    auto* rt = t->gameObject()->GetComponent<RectTransform>();
    Graphic* g = rt ? rt->parts().graphic : nullptr;
    if (g) g->Prepare(scale);
    size_t n = g ? 1 : 0;
    for (const Transform* child : t->children())
        n += PrepareGraphics(child, scale);
    return n;
}

}  // namespace

void CanvasBatcher::Build(Canvas& canvas) {
    reuse_ = false;
    // Once per canvas: the walk over its whole tree costs what a build does.
    if (reservedFor_ != &canvas) {
        Reserve(canvas);
        reservedFor_ = &canvas;
    }
    Run(canvas);
}

void CanvasBatcher::Reserve(Canvas& canvas) {
    const size_t n = PrepareGraphics(canvas.transform(), canvas.scaleFactor());
    // Both lists, and both meshes below, need the room because Run swaps them. Ten graphics
    // reserve 160 vertices and 240 indices.
    for (std::vector<Piece>* p : {&pieces_, &keptPieces_})
        p->reserve(n);
    items_.reserve(n);
    batches_.reserve(n);
    sorted_.reserve(n * kIndicesPerGraphic);
    for (UiMesh* m : {&mesh_, &kept_}) {
        m->vertices.reserve(n * kVerticesPerGraphic);
        m->indices.reserve(n * kIndicesPerGraphic);
    }
}

void CanvasBatcher::Rebuild(Canvas& canvas, std::span<Transform* const> changed) {
    reuse_ = true;
    // The span only points at the caller's list, which must outlive the run and be sorted by
    // pointer for the binary search in Visit.
    changed_ = changed;
    Run(canvas);
    changed_ = {};
}

void CanvasBatcher::Run(Canvas& canvas) {
    // The last result becomes the source for Keep. Swapping has to come before clearing, or the
    // geometry to be kept would be lost.
    std::swap(mesh_, kept_);
    std::swap(pieces_, keptPieces_);
    keptCursor_ = 0;
    mesh_.Clear();
    pieces_.clear();
    items_.clear();
    sorted_.clear();
    batches_.clear();
    scale_ = canvas.scaleFactor();
    canvasSpace_ = canvas.renderMode == RenderMode::WorldSpace;
    if (canvasSpace_) toCanvas_ = canvas.transform()->worldToLocalMatrix();
    Transform* top = canvas.transform();
    const World above{nullptr, nullptr,
                      top->parent() ? top->parent()->localToWorldMatrix() : Matrix4x4(), true};
    Visit(top, above, 1.0f, false, {}, !reuse_);
    AssignLayers();
    // Layers come first because they carry the overlap order. The visiting order breaks ties, so
    // the outcome does not depend on std::sort being stable, which it is not.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.texture != b.texture) return a.texture->id() < b.texture->id();
        return a.order < b.order;
    });
    for (const Item& it : items_) {
        const uint32_t at = static_cast<uint32_t>(sorted_.size());
        sorted_.insert(sorted_.end(), mesh_.indices.begin() + it.firstIndex,
                       mesh_.indices.begin() + it.firstIndex + it.indexCount);
        // Neighbours on one texture join even across layers, since their indices lie side by side
        // in sorted_.
        if (!batches_.empty() && batches_.back().texture == it.texture)
            batches_.back().indexCount += it.indexCount;
        else
            batches_.push_back({it.texture, at, it.indexCount});
    }
}

bool CanvasBatcher::Keep(const Graphic* graphic) {
    // The search only goes forward from the last match, as both runs visit in the same order.
    // Pieces of graphics now hidden are stepped over, and a miss leaves the cursor alone so that
    // later graphics are still found.
    size_t at = keptCursor_;
    while (at < keptPieces_.size() && keptPieces_[at].graphic != graphic)
        ++at;
    if (at == keptPieces_.size()) return false;
    keptCursor_ = at + 1;
    const Piece& old = keptPieces_[at];
    const auto firstVertex = static_cast<uint32_t>(mesh_.vertices.size());
    const auto firstIndex = static_cast<uint32_t>(mesh_.indices.size());
    mesh_.vertices.insert(mesh_.vertices.end(), kept_.vertices.begin() + old.firstVertex,
                          kept_.vertices.begin() + old.firstVertex + old.vertexCount);
    // Indices count from the start of the whole mesh and must move with their vertices: index 9 of
    // a piece that began at vertex 8 and now begins at 12 becomes 13.
    for (uint32_t i = 0; i < old.indexCount; ++i)
        mesh_.indices.push_back(kept_.indices[old.firstIndex + i] - old.firstVertex + firstVertex);
    pieces_.push_back(
        {graphic, firstVertex, old.vertexCount, firstIndex, old.indexCount, old.bounds});
    return true;
}

const Matrix4x4& CanvasBatcher::World::get() const {
    if (!made) {
        matrix =
            parent->get() * Matrix4x4::TRS(transform->localPosition(), transform->localRotation(),
                                           transform->localScale());
        made = true;
    }
    return matrix;
}

void CanvasBatcher::Visit(Transform* t, const World& parentWorld, float alpha, bool clipped,
                          const Rect& clip, bool changedAbove) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    const bool changed = changedAbove || std::binary_search(changed_.begin(), changed_.end(), t);
    RectTransform* rt = go->GetComponent<RectTransform>();
    Graphic* graphic = nullptr;
    Rect childClip = clip;
    bool childClipped = clipped;
    if (rt) {
        // What did not change stands where the layout put it.
        if (changed) rt->Sync();
        const UiParts& parts = rt->parts();
        if (parts.graphic && parts.graphic->enabled()) graphic = parts.graphic;
        if (const CanvasGroup* group = parts.group; group && group->enabled())
            alpha = (group->ignoreParentGroups ? 1.0f : alpha) * Mathf::Clamp01(group->alpha);
        if (parts.mask && parts.mask->enabled()) {
            const Rect r = rt->worldRect();
            childClip = childClipped ? Intersect(childClip, r) : r;
            childClipped = true;
        }
    }
    // Down the tree once, rather than up the parents for every graphic.
    const World world{&parentWorld, t, {}, false};
    // Zero alpha skips this graphic but not its children: a group further down may ignore its
    // parents and show again.
    if (graphic && rt && alpha > 0.0f) {
        const auto firstIndex = static_cast<uint32_t>(mesh_.indices.size());
        const auto firstVertex = static_cast<uint32_t>(mesh_.vertices.size());
        if (changed || !Keep(graphic)) {
            const Color modulate{graphic->tint.r, graphic->tint.g, graphic->tint.b,
                                 graphic->tint.a * alpha};
            mesh_.Begin(world.get(), modulate, clipped ? &clip : nullptr);
            graphic->Populate(mesh_, rt->rect(), scale_);
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (size_t i = firstVertex; i < mesh_.vertices.size(); ++i) {
                const BatchVertex& v = mesh_.vertices[i];
                const Vector3 p = canvasSpace_ ? toCanvas_.MultiplyPoint3x4({v.x, v.y, v.z})
                                               : Vector3(v.x, v.y, v.z);
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
            pieces_.push_back({graphic,
                               firstVertex,
                               static_cast<uint32_t>(mesh_.vertices.size()) - firstVertex,
                               firstIndex,
                               static_cast<uint32_t>(mesh_.indices.size()) - firstIndex,
                               {x0, y0, x1 - x0, y1 - y0}});
        }
        const Piece& piece = pieces_.back();
        if (piece.indexCount > 0)
            items_.push_back({graphic->mainTexture(), piece.firstIndex, piece.indexCount,
                              piece.bounds, 0, static_cast<int>(items_.size())});
    }
    // A change reaches the whole subtree, because matrix, alpha and clip are inherited.
    for (Transform* child : t->children())
        Visit(child, world, alpha, childClipped, childClip, changed);
}

void CanvasBatcher::AssignLayers() {
    // Earlier items already have their final layers, so one pass over the pairs is enough. Say A
    // and C share a texture and B, on another, overlaps A: B gets layer 1, and C gets 2 if it
    // overlaps B but 0 if it overlaps only A.
    for (size_t i = 0; i < items_.size(); ++i) {
        int layer = 0;
        for (size_t j = 0; j < i; ++j)
            if (items_[j].bounds.Overlaps(items_[i].bounds))
                layer = std::max(layer, items_[j].layer + (items_[j].texture != items_[i].texture));
        items_[i].layer = layer;
    }
}

}  // namespace kravix
