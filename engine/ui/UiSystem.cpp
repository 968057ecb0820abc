#include "engine/ui/UiSystem.h"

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
        system.installed_ = true;
    }
    return system;
}

bool UiSystem::LayOut(Canvas& canvas, bool always) {
    canvas.UpdateRoot();
    if (!always && canvas.laidOutValid_) {
        UiState::Capture(canvas, now_);
        if (now_ == canvas.laidOut_) return false;
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(canvas.rectTransform());
    ++layouts_;
    UiState::Capture(canvas, canvas.laidOut_);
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
        // The batches stand when this entry made them from this very state.
        if (!force && entries_[i].canvas == &c && c.batchedValid_) continue;
        entries_[i].canvas = &c;
        entries_[i].batcher->Build(c);
        ++builds_;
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
