/*
 * Rasterises a weapon model into a sprite, pixel by pixel. RenderWeaponIcon turns each part into
 * eight corners, picks a viewing axis from their common bounds, projects the corners to pixels and
 * wraps them in a convex hull. The hulls are painted twice, as a dark silhouette and then in
 * shaded colour from back to front. Hull's winding and the sign of Inside depend on each other, so
 * neither can change alone.
 */
#include "game/character/weapons/WeaponIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "game/character/weapons/WeaponModel.h"

namespace kravix {
namespace {

// A part's eight corners in the model's frame.
struct PartCorners {
    std::array<Vector3, 8> p;
    Color32 colour;
    bool round = false;  // a cylinder: its ends drawn rounded
};

PartCorners Corners(const WeaponModelPart& part, const Color& colour) {
    const Quaternion q = Quaternion::Euler(part.rot);
    const Vector3 h = part.size * 0.5f;
    PartCorners c;
    c.colour = Color32(colour);
    c.round = part.shape == WeaponModelPart::Shape::Cylinder;
    // The low three bits of i choose the signs on x, y and z: i = 5 is binary 101 and gives +x,
    // -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        c.p[static_cast<size_t>(i)] = part.center + q * corner;
    }
    return c;
}

struct Point {
    float x, y;
};

// The part's outline in the picture: the convex hull of its projected corners, wound
// counter-clockwise, and its nearest depth towards the viewer.
struct Outline {
    std::vector<Point> hull;
    float x0, x1, y0, y1;
    float depth;
    Color32 colour;
    bool round;
};

float Cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Builds the lower chain from left to right, then the upper one back again. Turns of zero are
// dropped too, so corners that project onto one another merge: a box seen square on brings eight
// points and leaves a hull of four. Needs at least one point.
std::vector<Point> Hull(std::vector<Point> pts) {
    std::sort(pts.begin(), pts.end(), [](const Point& a, const Point& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<Point> h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0.0f)
            --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0.0f)
            --k;
        h[k++] = pts[i - 1];
    }
    // The upper chain ends on the point the lower one began with; the repeat is cut off.
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// How far inside the convex hull a point is (negative outside), in the hull's units.
float Inside(const std::vector<Point>& hull, float x, float y) {
    // The smallest signed distance to the edge lines, positive on the left of an edge. Edges of
    // almost no length are skipped, as they have no usable direction to divide by.
    float d = 1e9f;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        if (len < 1e-6f) continue;
        d = std::min(d, ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / len);
    }
    return d;
}

// How far inside a rounded rectangle (radius half its short side) a pixel is: > 0 inside.
float RoundedInside(float x, float y, float x0, float x1, float y0, float y1) {
    const float r = std::min(x1 - x0, y1 - y0) * 0.5f;
    // For a 100 by 20 rectangle r is 10; a corner lies 14.1 from the nearest core point and so
    // gives -4.1.
    const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return r - std::hypot(x - cx, y - cy);
}

}  // namespace

std::shared_ptr<Sprite> RenderWeaponIcon(const WeaponModel& model, int width, int height,
                                         size_t camo) {
    auto texture = std::make_shared<Texture>(width, height, Color32(0, 0, 0, 0));
    // The bounds below and camos[0] need an entry in each list; without one the picture stays
    // blank.
    if (model.parts.empty() || model.camos.empty()) return Sprite::Create(texture);
    std::vector<PartCorners> parts;
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    const WeaponCamo& look = model.camos[camo < model.camos.size() ? camo : 0];
    for (const WeaponModelPart& part : model.parts) {
        auto paint = look.paints.find(part.paint);
        const Color colour =
            paint != look.paints.end() && paint->second ? paint->second->color : Color::gray();
        parts.push_back(Corners(part, colour));
        for (const Vector3& p : parts.back().p) {
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
    }
    // Seen along the model's thinnest axis: a rifle from the side, a blade flat on.
    const Vector3 span = hi - lo;
    // Axis indices: 0 is x, 1 is y, 2 is z. The longer of the two axes left runs across, unless
    // the model is upright, when y stays up. Spans of 0.07, 0.27 and 0.04 reach the last branch,
    // which lays y across.
    int across = 2, up = 1, towards = 0;
    if (model.upright) {
        towards = span.x <= span.z ? 0 : 2, across = span.x <= span.z ? 2 : 0, up = 1;
    } else if (span.x <= span.y && span.x <= span.z) {
        across = span.z >= span.y ? 2 : 1, up = span.z >= span.y ? 1 : 2, towards = 0;
    } else if (span.y <= span.x && span.y <= span.z) {
        across = span.z >= span.x ? 2 : 0, up = span.z >= span.x ? 0 : 2, towards = 1;
    } else {
        across = span.x >= span.y ? 0 : 1, up = span.x >= span.y ? 1 : 0, towards = 2;
    }
    // Fit the whole weapon with a margin, keeping its proportions.
    const float margin = 6.0f;
    const float a0 = lo[across], b0 = lo[up];
    // One scale for both directions, the smaller that fits. At 256 by 128 a weapon spanning 0.8 by
    // 0.2 gets min(305, 580) = 305, fills 244 by 61 pixels and is centred by the offsets 6 and
    // 33.5.
    const float scale = std::min((width - 2 * margin) / std::max(span[across], 1e-3f),
                                 (height - 2 * margin) / std::max(span[up], 1e-3f));
    const float offX = (width - span[across] * scale) * 0.5f;
    const float offY = (height - span[up] * scale) * 0.5f;
    std::vector<Outline> outlines;
    for (const PartCorners& c : parts) {
        Outline o{{}, 1e9f, -1e9f, 1e9f, -1e9f, -1e9f, c.colour, c.round};
        std::vector<Point> pts;
        for (const Vector3& p : c.p) {
            const Point q{(p[across] - a0) * scale + offX, (p[up] - b0) * scale + offY};
            pts.push_back(q);
            o.x0 = std::min(o.x0, q.x), o.x1 = std::max(o.x1, q.x);
            o.y0 = std::min(o.y0, q.y), o.y1 = std::max(o.y1, q.y);
            o.depth = std::max(o.depth, p[towards]);
        }
        o.hull = Hull(std::move(pts));
        outlines.push_back(std::move(o));
    }
    // The greatest depth is nearest to the viewer and is painted last; equal depths keep the
    // model's part order.
    std::stable_sort(outlines.begin(), outlines.end(),
                     [](const Outline& a, const Outline& b) { return a.depth < b.depth; });
    // Each part lit from above: lighter at the top, darker at the bottom, a bright top edge;
    // cylinders seen side on rounded at their ends. `grow` pixels more all round draw the dark
    // outline.
    auto fill = [&](const Outline& s, float grow, bool outline) {
        const int xa = std::max(0, static_cast<int>(s.x0 - grow)),
                  xb = std::min(width - 1, static_cast<int>(s.x1 + grow));
        const int ya = std::max(0, static_cast<int>(s.y0 - grow)),
                  yb = std::min(height - 1, static_cast<int>(s.y1 + grow));
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                if (Inside(s.hull, px, py) < -grow) continue;
                if (s.round && RoundedInside(px, py, s.x0 - grow, s.x1 + grow, s.y0 - grow,
                                             s.y1 + grow) < 0.0f)
                    continue;
                if (outline) {
                    texture->SetPixel(x, y, Color32(20, 20, 24, 255));
                    continue;
                }
                // A channel of 100 becomes 84 at the bottom, 124 at the top and 151 on the bright
                // edge. Parts no more than 3 pixels high get no such edge, which would take up
                // much of them.
                const float t = s.y1 > s.y0 ? (py - s.y0) / (s.y1 - s.y0) : 0.5f;  // 0 bottom
                float k = 0.78f + 0.4f * t;
                if (s.y1 - py < 1.0f && s.y1 - s.y0 > 3.0f) k = 1.45f;
                const auto ch = [&](uint8_t v) {
                    return static_cast<uint8_t>(
                        std::clamp(static_cast<float>(v) * k + 6.0f, 0.0f, 255.0f));
                };
                texture->SetPixel(x, y,
                                  Color32(ch(s.colour.r), ch(s.colour.g), ch(s.colour.b), 255));
            }
    };
    // All outlines go down before any colour, so the fills cover the dark pixels between touching
    // parts and the rim is left around the whole silhouette.
    for (const Outline& s : outlines)
        fill(s, 2.0f, true);
    for (const Outline& s : outlines)
        fill(s, 0.0f, false);
    texture->Apply();
    return Sprite::Create(texture);
}

}  // namespace kravix
