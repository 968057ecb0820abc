#pragma once
// Collects the triangles of a canvas: graphics add quads and triangles in their own space, and
// the builder moves them into world space, applies the colour modulation of the graphic (tint,
// group alpha) and clips axis-aligned quads to the active clip rectangle.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/RenderBackend.h"

namespace kravix {

class UiMesh {
  public:
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // What the next graphic's geometry goes through.
    void Begin(const Matrix4x4& toWorld, const Color& modulate, const Rect* clip);

    // Corners bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const Vector2 p[4], const Vector2 uv[4], const Color& color);
    void AddRect(const Rect& r, const Rect& uv, const Color& color);
    void AddTriangle(const Vector2 p[3], const Vector2 uv[3], const Color& color);

    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;

  private:
    uint32_t Push(const Vector2& p, const Vector2& uv, uint32_t color);
    uint32_t Pack(const Color& c) const;

    Matrix4x4 toWorld_;
    Color modulate_ = Color::white();
    bool clip_ = false;
    Rect clipRect_;
    bool axisAligned_ = true;
};

}  // namespace kravix
