/*
 * Keeps a rectangle defined by anchors, pivot, size and anchored position in step with its
 * transform's plain local position. The last position written is remembered in placed_: Adopt
 * compares the transform with it to take in moves made from outside, and Place writes the position
 * the anchors ask for. Sizes are computed on demand up the chain of parents, with the screen as
 * the outermost one, while positions are stored and need a Sync after something above changes.
 * World and screen queries sync their ancestors first.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace kravix {
namespace {

Vector2 Mul(const Vector2& a, const Vector2& b) {
    return {a.x * b.x, a.y * b.y};
}

// Returns a reference, so a caller can assign to the chosen coordinate.
float& Axis(Vector2& v, RectAxis a) {
    return a == RectAxis::Horizontal ? v.x : v.y;
}

bool Same(const Vector2& a, float x, float y) {
    return std::fabs(a.x - x) < 1e-4f && std::fabs(a.y - y) < 1e-4f;
}

// Deep enough for any UI; deeper ancestors are synced by the canvas's per-frame pass anyway.
constexpr int kMaxChain = 64;

// Gathers the chain from the element upwards, then syncs it from the top down, because a child's
// position is worked out from its parent's rectangle.
void SyncChain(RectTransform* rt) {
    RectTransform* chain[kMaxChain];
    int n = 0;
    for (RectTransform* r = rt; r && n < kMaxChain; r = r->parentRect())
        chain[n++] = r;
    while (n > 0)
        chain[--n]->Sync();
}

}  // namespace

RectTransform* RectTransform::Of(GameObject* go) {
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    Adopt();
}

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform()->parent();
    if (!p) return nullptr;
    // An empty cached reference falls through to a new lookup, so a parent that gains its
    // RectTransform later is still found.
    if (p == parentSeen_)
        if (RectTransform* known = parentRect_.get()) return known;
    parentSeen_ = p;
    RectTransform* r = p->gameObject()->GetComponent<RectTransform>();
    parentRect_ = r;
    return r;
}

// Caches the component lookups. Adding or removing a component changes the count or the last id,
// which triggers a refill. Disabled components are listed too, so callers check that themselves.
const UiParts& RectTransform::parts() {
    const auto& all = gameObject()->components();
    const ObjectId last = all.empty() ? ObjectId{} : all.back()->GetInstanceId();
    if (all.size() == partsCount_ && last == partsLast_) return parts_;
    partsCount_ = all.size();
    partsLast_ = last;
    parts_.graphic = nullptr;
    parts_.group = nullptr;
    parts_.mask = nullptr;
    parts_.layoutElement = nullptr;
    parts_.elements.clear();
    parts_.controllers.clear();
    for (const auto& owned : all) {
        Component* c = owned.get();
        if (auto* g = c->As<Graphic>(); g && !parts_.graphic) parts_.graphic = g;
        if (auto* g = c->As<CanvasGroup>(); g && !parts_.group) parts_.group = g;
        if (auto* m = c->As<RectMask2D>(); m && !parts_.mask) parts_.mask = m;
        if (auto* e = c->As<LayoutElement>(); e && !parts_.layoutElement) parts_.layoutElement = e;
        if (auto* e = c->As<ILayoutElement>()) parts_.elements.push_back({c, e});
        if (auto* ctl = c->As<ILayoutController>()) {
            // Fitters go to the front so that a group on the same object places its children
            // inside the fitted size.
            if (c->As<ContentSizeFitter>())
                parts_.controllers.insert(parts_.controllers.begin(), {c, ctl});
            else
                parts_.controllers.push_back({c, ctl});
        }
    }
    return parts_;
}

// The result is relative to the pivot. In a parent 800 wide, anchors 0 and 1 with sizeDelta -20
// give a width of 780, and pivot 0.5 puts x at -390.
Rect RectTransform::rect() const {
    Vector2 parentSize{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    if (const RectTransform* p = parentRect()) parentSize = p->rect().size();
    const Vector2 size = Mul(parentSize, anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point in the parent's space that anchoredPosition_ is measured from: the spot between the
// anchors that matches the pivot.
Vector2 RectTransform::AnchorReference() const {
    Rect parent{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    if (const RectTransform* p = parentRect()) parent = p->rect();
    const Vector2 anchor{Mathf::LerpUnclamped(anchorMin.x, anchorMax.x, pivot.x),
                         Mathf::LerpUnclamped(anchorMin.y, anchorMax.y, pivot.y)};
    return parent.min() + Mul(parent.size(), anchor);
}

void RectTransform::Adopt() {
    const Vector3& lp = transform()->localPosition();
    // Unmoved since the last write: the anchored position stands, even if the parent's size has
    // changed, and Place can then follow the parent.
    if (Same(placed_, lp.x, lp.y)) return;
    anchoredPosition_ = Vector2(lp.x, lp.y) - AnchorReference();
    placed_ = {lp.x, lp.y};
}

void RectTransform::Place() {
    const Vector2 p = AnchorReference() + anchoredPosition_;
    const Vector3& lp = transform()->localPosition();
    // Skips the write when nothing moved noticeably. Depth is passed through unchanged.
    if (!Same(placed_, p.x, p.y) || !Same({lp.x, lp.y}, p.x, p.y))
        transform()->SetLocalPosition({p.x, p.y, lp.z});
    placed_ = p;
}

void RectTransform::Sync() {
    if (drivenByCanvas) return;
    // Adopt has to come first, or Place would overwrite a move made directly on the transform.
    Adopt();
    Place();
}

void RectTransform::SyncTree(Transform* t) {
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) rt->Sync();
    for (Transform* c : t->children())
        SyncTree(c);
}

Vector2 RectTransform::anchoredPosition() {
    Adopt();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    anchoredPosition_ = p;
    Place();
}

Vector2 RectTransform::offsetMin() {
    return anchoredPosition() - Mul(sizeDelta, pivot);
}

Vector2 RectTransform::offsetMax() {
    return anchoredPosition() + Mul(sizeDelta, Vector2::one() - pivot);
}

// Moves the lower left corner and keeps the upper right. With pivot 0.5, a change of 10 takes 10
// off the size and shifts the position by 5. Calling offsetMin() first also brings
// anchoredPosition_ up to date.
void RectTransform::SetOffsetMin(const Vector2& v) {
    const Vector2 change = v - offsetMin();
    sizeDelta -= change;
    SetAnchoredPosition(anchoredPosition_ + Mul(change, Vector2::one() - pivot));
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    const Vector2 change = v - offsetMax();
    sizeDelta += change;
    SetAnchoredPosition(anchoredPosition_ + Mul(change, pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    Vector2 parentSize{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    if (const RectTransform* p = parentRect()) parentSize = p->rect().size();
    Vector2 span = anchorMax - anchorMin;
    // The anchors already supply part of the size: 300 wanted in a parent of 400 with a span of
    // 0.5 leaves 300 - 200 = 100.
    Axis(sizeDelta, axis) = size - Axis(parentSize, axis) * Axis(span, axis);
}

void RectTransform::Stretch() {
    anchorMin = Vector2::zero();
    anchorMax = Vector2::one();
    sizeDelta = Vector2::zero();
    SetAnchoredPosition(Vector2::zero());
}

// Corners run from bottom left to top left, top right and bottom right, in the element's own
// orientation.
void RectTransform::GetWorldCorners(Vector3 out[4]) {
    SyncChain(this);
    const Rect r = rect();
    const Transform* t = transform();
    out[0] = t->TransformPoint({r.x, r.y, 0});
    out[1] = t->TransformPoint({r.x, r.y + r.height, 0});
    out[2] = t->TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = t->TransformPoint({r.x + r.width, r.y, 0});
}

// The upright box around the corners, so for a rotated element it is larger than the element.
Rect RectTransform::worldRect() {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenPointToLocal(const Vector2& screen, Vector2& local) {
    SyncChain(this);
    // Through the plane of the element, seen straight on along the screen's depth axis.
    const Transform* t = transform();
    const Vector3 o = t->TransformPoint(Vector3::zero());
    const Vector3 ax = t->TransformPoint(Vector3::right()) - o;
    const Vector3 ay = t->TransformPoint(Vector3::up()) - o;
    const float det = ax.x * ay.y - ax.y * ay.x;
    // The element is seen edge-on or scaled to nothing, so no single local point matches; local is
    // left as it was.
    if (std::fabs(det) < 1e-12f) return false;
    const float dx = screen.x - o.x, dy = screen.y - o.y;
    // Solves the two axis equations for the local point. At scale 2, an offset of (10, 6) gives
    // (20 / 4, 12 / 4) = (5, 3).
    local = {(dx * ay.y - dy * ay.x) / det, (ax.x * dy - ax.y * dx) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) {
    Vector2 local;
    if (!ScreenPointToLocal(screen, local)) return false;
    const Rect r = rect();
    // The edges count as inside, so a point on a shared edge hits both neighbours.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y &&
           local.y <= r.y + r.height;
}

}  // namespace kravix
