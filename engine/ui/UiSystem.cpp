#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace kravix {

UiSystem& UiSystem::Install() {
    static UiSystem system;
    if (!system.installed_) {
        InputSystem::Install();
        Engine::AddSystem(&system);
        RenderSystem::Get().AddOverlay(&system);
        Sprite::RegisterLoader();
        // Layout roots of a frame's changes: a HUD changes a few dozen places at most.
        system.roots_.reserve(64);
        system.changed_.reserve(64);
        system.installed_ = true;
    }
    return system;
}

namespace {

bool Controls(Transform* t) {
    RectTransform* rt = t->gameObject()->GetComponent<RectTransform>();
    return rt && !rt->parts().controllers.empty();
}

// What must be laid out again when `t` changed: the topmost layout controller over it (a group
// places its children from their sizes, a fitter sizes itself from them), else `t` itself.
Transform* LayoutRootOf(Transform* t, const Transform* canvas) {
    Transform* root = t;
    for (Transform* p = t; p; p = p->parent()) {
        if (Controls(p)) root = p;
        if (p == canvas) break;
    }
    return root;
}

}  // namespace

bool UiSystem::LayOut(Canvas& canvas, bool always) {
    canvas.UpdateRoot();
    bool whole = always || !canvas.laidOutValid_;
    if (!whole) {
        UiState::Capture(canvas, now_);
        if (now_ == canvas.laidOut_) return false;
        whole = !now_.SameShape(canvas.laidOut_);
    }
    if (whole) {
        // On a canvas's first layout, room for all of its tree, hidden parts too: the frames
        // that show them later (a feed line, the death panel) take no memory. Once only, as the
        // walk over the whole tree costs what a layout does.
        if (!canvas.laidOutValid_)
            for (UiState* state : {&canvas.laidOut_, &canvas.batched_, &now_, &scratch_})
                state->ReserveFor(canvas.transform());
        LayoutRebuilder::ForceRebuildLayoutImmediate(canvas.rectTransform());
        UiState::Capture(canvas, canvas.laidOut_);
    } else {
        // Only the parts with a change: each under its own layout root, once.
        Transform* top = canvas.transform();
        roots_.clear();
        now_.ForEachChanged(canvas.laidOut_,
                            [&](Transform* t) { roots_.push_back(LayoutRootOf(t, top)); });
        for (size_t i = 0; i < roots_.size(); ++i) {
            Transform* r = roots_[i];
            bool covered = false;
            for (size_t j = 0; j < roots_.size() && !covered; ++j)
                covered = roots_[j] == r ? j < i : r->IsChildOf(roots_[j]);
            if (covered) {
                roots_[i] = nullptr;
                continue;
            }
            if (auto* rt = r->gameObject()->GetComponent<RectTransform>())
                LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
            else
                RectTransform::SyncTree(r);
        }
        // Nothing outside those parts moved: the state before them, with their parts written
        // anew, is the state after.
        std::swap(canvas.laidOut_, now_);
        for (Transform* r : roots_)
            if (r && !canvas.laidOut_.Refresh(r, scratch_)) {
                UiState::Capture(canvas, canvas.laidOut_);
                break;
            }
    }
    ++layouts_;
    canvas.laidOutValid_ = true;
    canvas.batchedValid_ = false;
    return true;
}

void UiSystem::UpdateLayout() {
    for (Canvas* c : Canvas::roots())
        LayOut(*c, false);
}

void UiSystem::Prepare(bool force) {
    if (!force && preparedFrame_ == Time::frameCount) return;
    preparedFrame_ = Time::frameCount;
    const auto& roots = Canvas::roots();
    if (entries_.size() < roots.size()) entries_.resize(roots.size());
    used_ = roots.size();
    for (size_t i = 0; i < roots.size(); ++i) {
        Canvas& c = *roots[i];
        LayOut(c, force);
        Entry& e = entries_[i];
        // The batches stand when this entry made them from this very state.
        if (!force && e.canvas == &c && c.batchedValid_) continue;
        if (!force && e.canvas == &c && c.batchedStateValid_ && c.laidOut_.SameShape(c.batched_)) {
            // Only the graphics at or under what changed are made again.
            changed_.clear();
            c.laidOut_.ForEachChanged(c.batched_, [&](Transform* t) { changed_.push_back(t); });
            std::sort(changed_.begin(), changed_.end());
            e.batcher->Rebuild(c, changed_);
        } else {
            e.canvas = &c;
            e.batcher->Build(c);
        }
        ++builds_;
        c.batched_ = c.laidOut_;
        c.batchedStateValid_ = true;
        c.batchedValid_ = true;
    }
}

int UiSystem::drawCalls() const {
    int n = 0;
    for (size_t i = 0; i < used_; ++i)
        n += static_cast<int>(entries_[i].batcher->batches().size());
    return n;
}

const CanvasBatcher* UiSystem::batcherFor(const Canvas* canvas) const {
    for (size_t i = 0; i < used_; ++i)
        if (entries_[i].canvas == canvas) return entries_[i].batcher.get();
    return nullptr;
}

void UiSystem::OnFrameBegin() {
    UpdateLayout();
    EventSystem::current().Process();
}

void UiSystem::OnDraw() {
    Prepare();
}

void UiSystem::OnReset() {
    EventSystem::current().Reset();
    for (Entry& e : entries_)
        e.canvas = nullptr;
    used_ = 0;
    preparedFrame_ = ~0ull;
}

void UiSystem::DrawInCamera(RenderBackend& backend, const Camera& camera, const Matrix4x4& vp) {
    Prepare();
    for (size_t i = 0; i < used_; ++i) {
        const Canvas* c = entries_[i].canvas;
        if (c->renderMode != RenderMode::WorldSpace ||
            !camera.cullingMask.Contains(c->gameObject()->layer))
            continue;
        const CanvasBatcher& b = *entries_[i].batcher;
        BatchList list;
        list.vertices = b.vertices();
        list.indices = b.indices();
        list.batches = b.batches();
        list.viewProjection = vp;
        list.depthTest = true;
        backend.DrawBatches(list);
    }
}

void UiSystem::DrawOnScreen(RenderBackend& backend, int width, int height) {
    Prepare();
    const Matrix4x4 ortho = Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f,
                                             static_cast<float>(height), -1e5f, 1e5f);
    for (size_t i = 0; i < used_; ++i) {
        if (entries_[i].canvas->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        const CanvasBatcher& b = *entries_[i].batcher;
        BatchList list;
        list.vertices = b.vertices();
        list.indices = b.indices();
        list.batches = b.batches();
        list.viewProjection = ortho;
        backend.DrawBatches(list);
    }
}

}  // namespace kravix
