#pragma once
// What a canvas's layout and drawing depend on, written each frame as a flat list of words: the
// tree's shape and activity, every rectangle's anchors, pivot and size, every transform's local
// pose, the components, whether they are enabled, and their settings. When the list is the one
// written after the last layout, that layout and the batches made from it still stand.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace kravix {

class Canvas;
class Transform;

class UiState {
  public:
    void Clear() {
        words_.clear();
        nodes_.clear();
    }
    void Word(uint32_t w) { words_.push_back(w); }
    void Flag(bool b) { Word(b ? 1u : 0u); }
    void Float(float f) {
        uint32_t w;
        std::memcpy(&w, &f, sizeof w);
        Word(w);
    }
    void Pointer(const void* p) {
        const auto v = reinterpret_cast<uintptr_t>(p);
        Word(static_cast<uint32_t>(v));
        Word(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
    }
    void Vec2(const Vector2& v) {
        Float(v.x);
        Float(v.y);
    }
    void Vec3(const Vector3& v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Quat(const Quaternion& q) {
        Float(q.x);
        Float(q.y);
        Float(q.z);
        Float(q.w);
    }
    void Col(const Color& c) {
        Float(c.r);
        Float(c.g);
        Float(c.b);
        Float(c.a);
    }
    void RectOf(const Rect& r) {
        Float(r.x);
        Float(r.y);
        Float(r.width);
        Float(r.height);
    }

    bool operator==(const UiState& other) const { return words_ == other.words_; }
    size_t size() const { return words_.size(); }

    // Whether both states have the same objects in the same order, each written with as many
    // words, and the same canvas settings: then they differ only object by object.
    bool SameShape(const UiState& other) const;
    // Calls `fn(Transform*)` for each object whose own words differ between the two states, which
    // must have the same shape.
    template <class Fn>
    void ForEachChanged(const UiState& other, Fn&& fn) const {
        for (size_t k = 0; k < nodes_.size(); ++k) {
            const uint32_t from = nodes_[k].offset;
            const uint32_t to =
                k + 1 < nodes_.size() ? nodes_[k + 1].offset : static_cast<uint32_t>(words_.size());
            if (!std::equal(words_.begin() + from, words_.begin() + to,
                            other.words_.begin() + from))
                fn(nodes_[k].transform);
        }
    }

    // The state of `canvas` and everything under it, as it is now.
    static void Capture(Canvas& canvas, UiState& out);
    // Room for the state of `root`'s whole tree, hidden parts too: showing them later (a feed
    // line, the death panel) takes no memory.
    void ReserveFor(const Transform* root);
    // Writes `subtree`'s part of this state anew, as it is now, using `scratch`; false (and
    // nothing written) when `subtree` is not in it or no longer has the shape it had.
    bool Refresh(Transform* subtree, UiState& scratch);

  private:
    friend void CaptureNodeState(Transform* t, UiState& s);
    struct Node {
        Transform* transform;
        uint32_t offset;
        bool operator==(const Node&) const = default;
    };
    std::vector<uint32_t> words_;
    // Where each object's own words start.
    std::vector<Node> nodes_;
};

}  // namespace kravix
