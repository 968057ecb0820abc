/*
 * Gathers vertices and indices for the graphics of a canvas. Begin sets the transform, colour and
 * clip rectangle that later Add calls use until the next Begin. AddRect goes through AddQuad,
 * which drops, cuts or keeps a quad, while AddTriangle only drops or keeps. Geometry is appended
 * to what is already there, so one mesh can hold many graphics.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>

namespace kravix {

void UiMesh::Begin(const Matrix4x4& toWorld, const Color& modulate, const Rect* clip) {
    toWorld_ = toWorld;
    modulate_ = modulate;
    clip_ = clip != nullptr;
    // The rectangle is copied, so the caller's pointer need only be valid during this call. It is
    // compared with transformed points and must be in world space.
    if (clip) clipRect_ = *clip;
    // Clipping works on the world rectangle, which is only the quad's when nothing rotates it.
    axisAligned_ = Mathf::Abs(toWorld.at(0, 1)) < 1e-6f && Mathf::Abs(toWorld.at(1, 0)) < 1e-6f;
}

uint32_t UiMesh::Pack(const Color& c) const {
    return PackColor(Color32(c * modulate_));
}

uint32_t UiMesh::Push(const Vector2& p, const Vector2& uv, uint32_t color) {
    const Vector3 w = toWorld_.MultiplyPoint3x4({p.x, p.y, 0.0f});
    vertices.push_back({w.x, w.y, w.z, uv.x, uv.y, color});
    return static_cast<uint32_t>(vertices.size() - 1);
}

// Takes the world bounds first. A quad outside the clip rectangle is dropped, an axis-aligned one
// crossing its edge is cut, and a rotated one that crosses it is added whole.
void UiMesh::AddQuad(const Vector2 p[4], const Vector2 uv[4], const Color& color) {
    const uint32_t c = Pack(color);
    if (clip_) {
        Vector3 w[4];
        float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
        for (int i = 0; i < 4; ++i) {
            w[i] = toWorld_.MultiplyPoint3x4({p[i].x, p[i].y, 0.0f});
            x0 = std::min(x0, w[i].x);
            x1 = std::max(x1, w[i].x);
            y0 = std::min(y0, w[i].y);
            y1 = std::max(y1, w[i].y);
        }
        const float cx0 = clipRect_.x, cx1 = clipRect_.x + clipRect_.width;
        const float cy0 = clipRect_.y, cy1 = clipRect_.y + clipRect_.height;
        if (x1 <= cx0 || x0 >= cx1 || y1 <= cy0 || y0 >= cy1) return;  // wholly outside
        const bool inside = x0 >= cx0 && x1 <= cx1 && y0 >= cy0 && y1 <= cy1;
        // The size checks also keep the interpolation below from dividing by zero.
        if (!inside && axisAligned_ && x1 > x0 && y1 > y0) {
            // Cut the rectangle and its texture coordinates to the clip rectangle.
            const float nx0 = std::max(x0, cx0), nx1 = std::min(x1, cx1);
            const float ny0 = std::max(y0, cy0), ny1 = std::min(y1, cy1);
            // A negative scale mirrors the quad, so its first corner is no longer at the smallest
            // x or y. With x from 0 to 100, u from 0 to 1 and a cut at 25, u is 0.25 normally and
            // 0.75 when mirrored.
            const bool flipX = w[0].x > w[3].x, flipY = w[0].y > w[1].y;
            const float u0 = uv[0].x, u1 = uv[3].x, v0 = uv[0].y, v1 = uv[1].y;
            const auto lerpU = [&](float x) {
                const float t = (x - x0) / (x1 - x0);
                return flipX ? u1 + (u0 - u1) * t : u0 + (u1 - u0) * t;
            };
            const auto lerpV = [&](float y) {
                const float t = (y - y0) / (y1 - y0);
                return flipY ? v1 + (v0 - v1) * t : v0 + (v1 - v0) * t;
            };
            const uint32_t base = static_cast<uint32_t>(vertices.size());
            const float z = w[0].z;
            // These corners are already in world space, so they bypass Push, which would transform
            // them a second time.
            vertices.push_back({nx0, ny0, z, lerpU(nx0), lerpV(ny0), c});
            vertices.push_back({nx0, ny1, z, lerpU(nx0), lerpV(ny1), c});
            vertices.push_back({nx1, ny1, z, lerpU(nx1), lerpV(ny1), c});
            vertices.push_back({nx1, ny0, z, lerpU(nx1), lerpV(ny0), c});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(base + i);
            return;
        }
    }
    // Separate statements and declarators fix the order of the pushes, so the vertices are stored
    // in corner order. The two triangles share the diagonal from bottom-left to top-right.
    const uint32_t a = Push(p[0], uv[0], c), b = Push(p[1], uv[1], c);
    const uint32_t d = Push(p[2], uv[2], c), e = Push(p[3], uv[3], c);
    for (uint32_t i : {a, b, d, a, d, e})
        indices.push_back(i);
}

void UiMesh::AddRect(const Rect& r, const Rect& uv, const Color& color) {
    const Vector2 p[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    const Vector2 t[4] = {{uv.x, uv.y},
                          {uv.x, uv.y + uv.height},
                          {uv.x + uv.width, uv.y + uv.height},
                          {uv.x + uv.width, uv.y}};
    AddQuad(p, t, color);
}

void UiMesh::AddTriangle(const Vector2 p[3], const Vector2 uv[3], const Color& color) {
    const uint32_t c = Pack(color);
    if (clip_) {
        float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
        for (int i = 0; i < 3; ++i) {
            const Vector3 w = toWorld_.MultiplyPoint3x4({p[i].x, p[i].y, 0.0f});
            x0 = std::min(x0, w.x);
            x1 = std::max(x1, w.x);
            y0 = std::min(y0, w.y);
            y1 = std::max(y1, w.y);
        }
        const Rect& k = clipRect_;
        // Only a triangle whose bounds lie wholly outside is dropped; one that crosses the edge is
        // added uncut.
        if (x1 <= k.x || x0 >= k.x + k.width || y1 <= k.y || y0 >= k.y + k.height) return;
    }
    for (int i = 0; i < 3; ++i)
        indices.push_back(Push(p[i], uv[i], c));
}

}  // namespace kravix
