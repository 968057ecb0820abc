/*
 * Builds the mesh of a sprite or plain rectangle, whole or partly filled. Populate first fits the
 * rectangle to the sprite's proportions, then adds one rectangle for simple, straight and full
 * radial images, or hands over to PopulateRadial for a partial sweep. Positions and texture
 * coordinates are cut by the same share, so a partial fill uncovers the sprite and does not
 * squeeze it. AppendState lists the fields this geometry is made from.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace kravix {
namespace {

Vector2 MapUv(const Vector2& p, const Rect& r, const Rect& uv) {
    // A side of zero length maps to the start of the uv range and avoids a division by zero.
    const float tx = r.width != 0 ? (p.x - r.x) / r.width : 0.0f;
    const float ty = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
    return {uv.x + tx * uv.width, uv.y + ty * uv.height};
}

// Where the ray from the centre at `degrees` leaves the rectangle.
Vector2 BorderPoint(const Rect& r, float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const Vector2 d{std::cos(a), std::sin(a)};
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Distance along the ray to the vertical and the horizontal sides; the nearer one is hit
    // first. A ray nearly parallel to a side gets a huge distance, so the other side decides. For
    // a 100 by 50 rectangle at 0 degrees, tx is 50 and wins.
    const float tx = std::fabs(d.x) > 1e-7f ? hw / std::fabs(d.x) : 1e30f;
    const float ty = std::fabs(d.y) > 1e-7f ? hh / std::fabs(d.y) : 1e30f;
    return r.center() + d * std::min(tx, ty);
}

}  // namespace

const Texture* Image::mainTexture() const {
    return sprite && sprite->texture ? sprite->texture.get() : Texture::White().get();
}

void Image::AppendState(UiState& s) const {
    Graphic::AppendState(s);
    s.Pointer(sprite.get());
    // The sprite's own fields are written as well, since they can change while the pointer stays
    // the same.
    if (sprite) {
        s.RectOf(sprite->rect);
        s.Float(sprite->pixelsPerUnit);
    }
    s.Word(static_cast<uint32_t>(type));
    s.Word(static_cast<uint32_t>(fillMethod));
    s.Word(static_cast<uint32_t>(fillOrigin));
    s.Flag(fillClockwise);
    s.Float(fillAmount);
    s.Flag(preserveAspect);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform* rt = rectTransform();
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite->nativeSize();
    rt->Sync();
}

Rect Image::DrawRect(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->rect.height <= 0 || rect.height <= 0) return rect;
    const float spriteAspect = sprite->rect.width / sprite->rect.height;
    const float rectAspect = rect.width / rect.height;
    // rectTransform() is not const because it may fill its cache, hence the cast.
    const Vector2 pivot = const_cast<Image*>(this)->rectTransform()->pivot;
    Rect r = rect;
    // The rectangle is too wide for the sprite, so the width shrinks and the pivot shares out the
    // spare room. A square sprite in 200 by 100 becomes 100 wide, and pivot.x 0.5 moves it 50 to
    // the right.
    if (rectAspect > spriteAspect) {
        r.width = rect.height * spriteAspect;
        r.x += (rect.width - r.width) * pivot.x;
    } else {
        r.height = rect.width / spriteAspect;
        r.y += (rect.height - r.height) * pivot.y;
    }
    return r;
}

void Image::Populate(UiMesh& mesh, const Rect& rect, float) {
    const Rect r = DrawRect(rect);
    const Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    if (type == ImageType::Simple) {
        mesh.AddRect(r, uv, color);
        return;
    }
    const float f = Mathf::Clamp01(fillAmount);
    if (f <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect part = r, partUv = uv;
            part.width *= f;
            partUv.width *= f;
            // Keeps the far end in place: at width 100 and f 0.25 the part is 25 wide and starts
            // 75 further on, with the uv moved by the same share.
            if (fillOrigin == 1) {
                part.x += r.width - part.width;
                partUv.x += uv.width - partUv.width;
            }
            mesh.AddRect(part, partUv, color);
            break;
        }
        case FillMethod::Vertical: {
            Rect part = r, partUv = uv;
            part.height *= f;
            partUv.height *= f;
            if (fillOrigin == 1) {
                part.y += r.height - part.height;
                partUv.y += uv.height - partUv.height;
            }
            mesh.AddRect(part, partUv, color);
            break;
        }
        case FillMethod::Radial360:
            if (f >= 1.0f)
                mesh.AddRect(r, uv, color);
            else
                PopulateRadial(mesh, r, uv);
            break;
    }
}

void Image::PopulateRadial(UiMesh& mesh, const Rect& r, const Rect& uv) {
    // The filled part is the sector swept from the origin side's direction; between the sweep's
    // ends and the corners it crosses, the border is straight, so a fan from the centre is exact.
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const float a0 = kStart[std::clamp(fillOrigin, 0, 3)];
    const float sign = fillClockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * Mathf::Clamp01(fillAmount);
    const float cornerAngle = std::atan2(r.height, r.width) * Mathf::Rad2Deg;
    const float corners[4] = {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle,
                              360.0f - cornerAngle};
    // Room for the start, at most four corners and the end of the sweep.
    float stops[6];
    int n = 0;
    stops[n++] = 0.0f;
    for (float c : corners) {
        // Degrees travelled from the start to this corner in the fill direction, brought into
        // 0..360. For a square filled clockwise from the bottom, the corner at 225 gives -315,
        // then 45. At fillAmount 0.5 the stops end up as 0, 45, 135 and 180: three triangles.
        float t = std::fmod(sign * (c - a0), 360.0f);
        if (t < 0) t += 360.0f;
        // Corners exactly at either end are left out, as they would only add a triangle with no
        // area.
        if (t > 0.0f && t < sweep) stops[n++] = t;
    }
    // Insertion sort of the corners; stops[0] is already the smallest, and the sweep is larger
    // than every corner kept, so it goes on last.
    for (int i = 2; i < n; ++i)
        for (int j = i; j > 1 && stops[j] < stops[j - 1]; --j)
            std::swap(stops[j], stops[j - 1]);
    stops[n++] = sweep;
    const Vector2 centre = r.center();
    for (int i = 0; i + 1 < n; ++i) {
        const Vector2 p[3] = {centre, BorderPoint(r, a0 + sign * stops[i]),
                              BorderPoint(r, a0 + sign * stops[i + 1])};
        const Vector2 t[3] = {MapUv(p[0], r, uv), MapUv(p[1], r, uv), MapUv(p[2], r, uv)};
        mesh.AddTriangle(p, t, color);
    }
}

}  // namespace kravix
