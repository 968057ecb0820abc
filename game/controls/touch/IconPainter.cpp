/*
 * Paints icons from shapes, each a signed distance function with a bounding box. Each walks the
 * texels under a shape's box, turns the distance at every texel centre into a coverage from 0 to 1
 * and hands it to Fill or Cut, which blend it into pixels_. The calls build on one another, so
 * their order decides what ends up on top and what a cut removes. ToSprite copies the finished
 * pixels into a new texture and leaves the painter unchanged.
 */
#include "game/controls/touch/IconPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace kravix {
namespace shapes {
namespace {

// The extra unit on each side leaves room for the soft edge: centre (64, 64) with half size (10,
// 10) gives a box from 53 to 75 on both axes.
Rect Around(Vector2 c, Vector2 half) {
    return {c.x - half.x - 1.0f, c.y - half.y - 1.0f, 2.0f * half.x + 2.0f, 2.0f * half.y + 2.0f};
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 pa = p - a, ba = b - a;
    const float len = Vector2::Dot(ba, ba);
    // h is the nearest point's place along the segment, held between the ends, which is what
    // rounds them. A segment of no length falls back to the distance from a.
    const float h = len > 0.0f ? Mathf::Clamp01(Vector2::Dot(pa, ba) / len) : 0.0f;
    return (pa - ba * h).magnitude();
}

}  // namespace

Shape Circle(Vector2 c, float r) {
    return {[c, r](Vector2 p) { return (p - c).magnitude() - r; }, Around(c, {r, r})};
}

Shape Ring(Vector2 c, float r, float width) {
    const float h = width * 0.5f;
    return {[c, r, h](Vector2 p) { return std::fabs((p - c).magnitude() - r) - h; },
            Around(c, {r + h, r + h})};
}

Shape Arc(Vector2 c, float r, float width, float a0, float a1) {
    const float h = width * 0.5f;
    const float from = a0 * Mathf::Deg2Rad, to = a1 * Mathf::Deg2Rad;
    const Vector2 e0{c.x + r * std::cos(from), c.y + r * std::sin(from)};
    const Vector2 e1{c.x + r * std::cos(to), c.y + r * std::sin(to)};
    return {[=](Vector2 p) {
                const Vector2 d = p - c;
                // atan2 answers within -180 to 180 degrees, so whole turns are added until the
                // angle reaches the start. For an arc from 90 to 270, a point at -170 becomes 190
                // and counts as inside.
                float angle = std::atan2(d.y, d.x);
                while (angle < from)
                    angle += 2.0f * Mathf::PI;
                if (angle <= to) return std::fabs(d.magnitude() - r) - h;
                // Past the ends: round caps.
                return std::min((p - e0).magnitude(), (p - e1).magnitude()) - h;
            },
            Around(c, {r + h, r + h})};
}

Shape Box(Vector2 c, Vector2 half, float corner) {
    return {[c, half, corner](Vector2 p) {
                // The box is shrunk by the corner radius and the distance grown back by it, which
                // rounds the corners. With half size (20, 10) and corner 4, a point 20 to the
                // right of the centre has qx = 4 and qy = -6, giving 4 + 0 - 4 = 0, exactly on the
                // edge.
                const float qx = std::fabs(p.x - c.x) - half.x + corner;
                const float qy = std::fabs(p.y - c.y) - half.y + corner;
                const float outside = Vector2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.magnitude();
                return outside + std::min(std::max(qx, qy), 0.0f) - corner;
            },
            Around(c, half)};
}

Shape Line(Vector2 a, Vector2 b, float width) {
    const float h = width * 0.5f;
    const Vector2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vector2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    return {[a, b, h](Vector2 p) { return SegmentDistance(p, a, b) - h; },
            {lo.x - h - 1.0f, lo.y - h - 1.0f, hi.x - lo.x + 2.0f * h + 2.0f,
             hi.y - lo.y + 2.0f * h + 2.0f}};
}

Shape Polygon(std::vector<Vector2> points) {
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const Vector2& v : points) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return {[pts = std::move(points)](Vector2 p) {
                float best = 1e9f;
                bool inside = false;
                // j starts at the last point, so the first pass covers the edge that closes the
                // outline.
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    best = std::min(best, SegmentDistance(p, pts[i], pts[j]));
                    const Vector2& a = pts[i];
                    const Vector2& b = pts[j];
                    // Counts the edges crossed by a ray towards +x; an odd count means inside. The
                    // unequal comparison counts a shared corner once and passes over level edges,
                    // which would otherwise divide by zero.
                    if ((a.y > p.y) != (b.y > p.y) &&
                        p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                        inside = !inside;
                }
                return inside ? -best : best;
            },
            {lo.x - 1.0f, lo.y - 1.0f, hi.x - lo.x + 2.0f, hi.y - lo.y + 2.0f}};
}

Shape Ellipse(Vector2 c, Vector2 radii) {
    return {[c, radii](Vector2 p) {
                // Scaled circle distance, corrected by the smaller radius: close enough at the
                // outline, which is all the smoothing needs.
                const Vector2 d{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
                // The sign is exact but the size is not: with radii (20, 10), a point 22 to the
                // right gives 0.1 * 10 = 1 where the true distance is 2. Both radii must be
                // non-zero, as they are divisors.
                return (d.magnitude() - 1.0f) * std::min(radii.x, radii.y);
            },
            Around(c, radii)};
}

// Half the stroke lies outside the shape, hence the wider box. The distance function is copied, so
// the shape passed in may be a temporary.
Shape Outline(const Shape& s, float width) {
    const float h = width * 0.5f;
    return {
        [d = s.distance, h](Vector2 p) { return std::fabs(d(p)) - h; },
        {s.bounds.x - h, s.bounds.y - h, s.bounds.width + 2.0f * h, s.bounds.height + 2.0f * h}};
}

}  // namespace shapes

IconPainter::IconPainter(int width, int height, float scale)
    : width_(width),
      height_(height),
      scale_(scale > 0.0f ? scale : 1.0f),
      pixels_(static_cast<size_t>(width * height), Color::clear()) {}

template <class F>
void IconPainter::Each(const Shape& s, F&& f) {
    const float k = scale_;
    const int x0 = std::max(0, static_cast<int>(std::floor(s.bounds.x * k)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(s.bounds.y * k)) - 1);
    const int x1 =
        std::min(width_, static_cast<int>(std::ceil((s.bounds.x + s.bounds.width) * k)) + 2);
    const int y1 =
        std::min(height_, static_cast<int>(std::ceil((s.bounds.y + s.bounds.height) * k)) + 2);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Samples at the texel's centre in design units: at scale 1.375, texel 88 reads 88.5 /
            // 1.375, about 64.36. The distance is then scaled back to texels, so the edge stays
            // one texel wide at any scale: -0.5 gives full coverage, 0 gives half and 0.5 gives
            // none.
            const Vector2 at{(static_cast<float>(x) + 0.5f) / k,
                             (static_cast<float>(y) + 0.5f) / k};
            const float d = s.distance(at) * k;
            const float coverage = Mathf::Clamp01(0.5f - d);
            if (coverage > 0.0f) f(pixels_[static_cast<size_t>(y * width_ + x)], coverage);
        }
}

IconPainter& IconPainter::Fill(const Shape& s, Color c) {
    Each(s, [c](Color& dst, float coverage) {
        const float a = c.a * coverage;
        const float outA = a + dst.a * (1.0f - a);
        if (outA <= 0.0f) return;
        const auto mix = [&](float src, float d) {
            // Colours are stored without alpha multiplied in, so the weighted sum is divided by
            // the resulting alpha. Half-covered red on a clear texel stays pure red at alpha 0.5
            // instead of darkening; on opaque blue it gives half red, half blue at alpha 1.
            return (src * a + d * dst.a * (1.0f - a)) / outA;
        };
        dst = {mix(c.r, dst.r), mix(c.g, dst.g), mix(c.b, dst.b), outA};
    });
    return *this;
}

IconPainter& IconPainter::Cut(const Shape& s) {
    // Only alpha shrinks. The colour left behind has no weight in a later Fill once alpha is 0.
    Each(s, [](Color& dst, float coverage) { dst.a *= 1.0f - coverage; });
    return *this;
}

std::shared_ptr<Sprite> IconPainter::ToSprite() const {
    auto tex = std::make_shared<Texture>(width_, height_, Color32(0, 0, 0, 0));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            tex->SetPixel(x, y, Color32(Pixel(x, y)));
    tex->Apply();
    return Sprite::Create(std::move(tex));
}

}  // namespace kravix
