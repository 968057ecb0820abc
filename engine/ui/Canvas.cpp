/*
 * Keeps a shared list of the enabled canvases and fits root overlay canvases to the screen.
 * OnEnable and OnDisable maintain the list, and roots() filters and sorts it anew on each call.
 * UpdateRoot gives the rect a size in canvas units and the transform a scale that turns those
 * units back into pixels.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace kravix {
namespace {

// The pointers are not owned, so a canvas must leave both lists before it is destroyed.
struct CanvasList {
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> roots;
};

CanvasList& List() {
    static CanvasList l;
    return l;
}

}  // namespace

float Canvas::scaleFactor() const {
    if (scaleMode == ScaleMode::ConstantPixelSize || renderMode == RenderMode::WorldSpace)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    // A blend in log space, so that a screen twice as wide and half as high stays at 1.
    const float w = std::log2(static_cast<float>(Screen::width) / referenceResolution.x);
    const float h = std::log2(static_cast<float>(Screen::height) / referenceResolution.y);
    // With a 1920 x 1080 reference and a 3840 x 1080 screen, w is 1 and h is 0: a match of 0 gives
    // 2, a match of 1 gives 1, and 0.5 gives about 1.41.
    return std::pow(2.0f, Mathf::Lerp(w, h, matchWidthOrHeight));
}

RectTransform* Canvas::rectTransform() const {
    // Looks the rect up when Awake has not cached it yet.
    return rect_ ? rect_ : RectTransform::Of(gameObject());
}

// Only enabled canvases above this one count, so disabling a parent canvas can turn its child into
// a root.
bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

void Canvas::UpdateRoot() {
    RectTransform* rt = rectTransform();
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) {
        // Only the flag is cleared; size, position and scale keep their last values.
        rt->drivenByCanvas = false;
        return;
    }
    const float s = scaleFactor();
    rt->drivenByCanvas = true;
    rt->anchorMin = rt->anchorMax = Vector2::zero();
    rt->pivot = {0.5f, 0.5f};
    // A 1920 pixel wide screen at scale 2 makes a rect 960 units wide, which the scale below
    // brings back to 1920.
    rt->sizeDelta = {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
    Transform* t = transform();
    const Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one();
    t->SetPosition({Screen::width * 0.5f, Screen::height * 0.5f, 0.0f});
    t->SetRotation(Quaternion::identity());
    // Divides out the parent's scale so the overall scale comes to s: a parent at 0.5 and s = 2
    // give 4. A zero parent axis uses s itself to avoid dividing by zero.
    t->SetLocalScale({parentScale.x != 0 ? s / parentScale.x : s,
                      parentScale.y != 0 ? s / parentScale.y : s,
                      parentScale.z != 0 ? s / parentScale.z : s});
}

void Canvas::Awake() {
    rect_ = RectTransform::Of(gameObject());
}

void Canvas::OnEnable() {
    List().canvases.push_back(this);
    UpdateRoot();
}

void Canvas::OnDisable() {
    laidOutValid_ = batchedValid_ = batchedStateValid_ = false;
    std::erase(List().canvases, this);
    // The vector roots() returned earlier is this same one, so a loop over it sees its entries
    // shift.
    std::erase(List().roots, this);
}

// The next call refills the returned vector. Canvases with equal sortingOrder stay in the order
// they were enabled.
const std::vector<Canvas*>& Canvas::roots() {
    CanvasList& l = List();
    l.roots.clear();
    for (Canvas* c : l.canvases)
        if (c->isRootCanvas()) l.roots.push_back(c);
    // Insertion sort: stable, and it needs no memory (a frame of the UI allocates nothing).
    for (size_t i = 1; i < l.roots.size(); ++i)
        for (size_t j = i; j > 0 && l.roots[j]->sortingOrder < l.roots[j - 1]->sortingOrder; --j)
            std::swap(l.roots[j], l.roots[j - 1]);
    return l.roots;
}

}  // namespace kravix
