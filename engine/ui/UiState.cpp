/*
 * Flattens a canvas and the objects under it into a list of 32-bit words, so that two moments can
 * be compared word by word. Capture writes the canvas's own words, then walks the tree parent
 * first, noting where each object's words start. SameShape tells whether two lists line up object
 * by object, and Refresh overwrites one subtree's words in place. The order of writes is the
 * format, so states are comparable only when written by the same sequence of calls.
 */
#include "engine/ui/UiState.h"

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace kravix {

void CaptureNodeState(Transform* t, UiState& s) {
    // The offset is taken before the object writes anything, so its own words run from here to the
    // next node's offset.
    s.nodes_.push_back({t, static_cast<uint32_t>(s.words_.size())});
    GameObject* go = t->gameObject();
    s.Pointer(t);
    // An inactive object stops after three words (two for the pointer, one for the flag), so
    // switching it on or off changes the shape, not just a value.
    s.Flag(go->activeSelf());
    // What lies under an inactive object neither lays out nor draws.
    if (!go->activeSelf()) return;
    s.Vec3(t->localPosition());
    s.Quat(t->localRotation());
    s.Vec3(t->localScale());
    // Components are only ever appended or removed: their count and the last one tell a change.
    const auto& all = go->components();
    s.Word(static_cast<uint32_t>(all.size()));
    s.Pointer(all.empty() ? nullptr : all.back().get());
    if (RectTransform* rt = go->GetComponent<RectTransform>()) {
        s.Vec2(rt->anchorMin);
        s.Vec2(rt->anchorMax);
        s.Vec2(rt->pivot);
        s.Vec2(rt->sizeDelta);
        s.Flag(rt->drivenByCanvas);
        const UiParts& parts = rt->parts();
        if (const Graphic* g = parts.graphic) {
            s.Flag(g->enabled());
            g->AppendState(s);
        }
        if (const CanvasGroup* g = parts.group) {
            s.Flag(g->enabled());
            s.Float(g->alpha);
            s.Flag(g->ignoreParentGroups);
        }
        if (const RectMask2D* m = parts.mask) s.Flag(m->enabled());
        for (const auto& [c, e] : parts.elements) {
            s.Flag(c->enabled());
            e->AppendLayoutState(s);
        }
        for (const auto& [c, ctl] : parts.controllers) {
            s.Flag(c->enabled());
            ctl->AppendLayoutState(s);
        }
    }
    s.Word(static_cast<uint32_t>(t->childCount()));
    for (Transform* child : t->children())
        CaptureNodeState(child, s);
}

bool UiState::Refresh(Transform* subtree, UiState& scratch) {
    size_t k = 0;
    while (k < nodes_.size() && nodes_[k].transform != subtree)
        ++k;
    if (k == nodes_.size()) return false;
    scratch.Clear();
    CaptureNodeState(subtree, scratch);
    // Scratch holds no canvas words, so its offsets start at 0 and are shifted by `at`: with the
    // subtree at 40, a child at 17 in scratch must stand at 57 here.
    const uint32_t at = nodes_[k].offset;
    if (at + scratch.words_.size() > words_.size() || k + scratch.nodes_.size() > nodes_.size())
        return false;
    for (size_t i = 0; i < scratch.nodes_.size(); ++i)
        if (nodes_[k + i].transform != scratch.nodes_[i].transform ||
            nodes_[k + i].offset != at + scratch.nodes_[i].offset)
            return false;
    std::copy(scratch.words_.begin(), scratch.words_.end(), words_.begin() + at);
    return true;
}

bool UiState::SameShape(const UiState& other) const {
    if (words_.size() != other.words_.size() || nodes_ != other.nodes_) return false;
    // The words before the first node are the canvas's own; a difference there belongs to no
    // single object, so it counts as another shape.
    const uint32_t head = nodes_.empty() ? static_cast<uint32_t>(words_.size()) : nodes_[0].offset;
    return std::equal(words_.begin(), words_.begin() + head, other.words_.begin());
}

namespace {

size_t CountNodes(const Transform* t) {
    size_t n = 1;
    for (const Transform* child : t->children())
        n += CountNodes(child);
    return n;
}

// Words one node writes at most in the usual case: its pose, parts, graphic and layout settings.
constexpr size_t kWordsPerNode = 64;
// The canvas's own words before its nodes (screen, scale, mode, a world matrix).
constexpr size_t kHeadWords = 24;

}  // namespace

void UiState::ReserveFor(const Transform* root) {
    const size_t n = CountNodes(root);
    nodes_.reserve(n);
    // 100 objects reserve 24 + 100 * 64 = 6424 words; a tree that needs more still works, as the
    // vector grows.
    words_.reserve(kHeadWords + n * kWordsPerNode);
}

void UiState::Capture(Canvas& canvas, UiState& out) {
    // Clearing keeps the vectors' capacity, so room made by ReserveFor lasts from one capture to
    // the next.
    out.Clear();
    out.Word(static_cast<uint32_t>(Screen::width));
    out.Word(static_cast<uint32_t>(Screen::height));
    out.Float(canvas.scaleFactor());
    out.Word(static_cast<uint32_t>(canvas.renderMode));
    // A world-space canvas draws where its parents put it.
    if (canvas.renderMode == RenderMode::WorldSpace) {
        const Matrix4x4 m = canvas.transform()->localToWorldMatrix();
        for (const auto& column : m.m)
            for (float f : column)
                out.Float(f);
    }
    CaptureNodeState(canvas.transform(), out);
}

}  // namespace kravix
