/*
 * Describes a 2D area and answers point and overlap queries, assuming width and height are not
 * negative.
 */
#pragma once
#include "engine/math/Vector2.h"

namespace kravix {

// Axis-aligned rectangle from its minimum corner and size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    // The far edges are excluded, so a point on the border shared by two adjacent rectangles
    // belongs to one.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    // Strict comparisons mean rectangles that merely touch do not overlap.
    bool Overlaps(const Rect& o) const {
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace kravix
