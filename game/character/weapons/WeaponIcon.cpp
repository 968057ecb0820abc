#include "game/character/weapons/WeaponIcon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "game/character/weapons/WeaponModel.h"

namespace kravix {
namespace {

// A part's box in the model's frame.
struct PartBox {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    Color32 colour;
    bool round = false;  // a cylinder: drawn with rounded ends or as a disc
};

PartBox Box(const WeaponModelPart& part, const Color& colour) {
    const Quaternion q = Quaternion::Euler(part.rot);
    const Vector3 h = part.size * 0.5f;
    PartBox b;
    b.colour = Color32(colour);
    b.round = part.shape == WeaponModelPart::Shape::Cylinder;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        const Vector3 p = part.center + q * corner;
        b.lo = Vector3::Min(b.lo, p);
        b.hi = Vector3::Max(b.hi, p);
    }
    return b;
}

// A part's extent in the picture: `a` across, `b` up, `depth` towards the viewer.
struct Silhouette {
    float z0, z1, y0, y1;
    float depth;
    Color32 colour;
    bool round;
};

// How far inside a rounded rectangle (radius half its short side) a pixel is: > 0 inside.
float RoundedInside(float x, float y, float x0, float x1, float y0, float y1) {
    const float r = std::min(x1 - x0, y1 - y0) * 0.5f;
    const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return r - std::hypot(x - cx, y - cy);
}

}  // namespace

std::shared_ptr<Sprite> RenderWeaponIcon(const WeaponModel& model, int width, int height,
                                         size_t camo) {
    auto texture = std::make_shared<Texture>(width, height, Color32(0, 0, 0, 0));
    if (model.parts.empty() || model.camos.empty()) return Sprite::Create(texture);
    std::vector<PartBox> boxes;
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    const WeaponCamo& look = model.camos[camo < model.camos.size() ? camo : 0];
    for (const WeaponModelPart& part : model.parts) {
        auto paint = look.paints.find(part.paint);
        const Color colour =
            paint != look.paints.end() && paint->second ? paint->second->color : Color::gray();
        boxes.push_back(Box(part, colour));
        lo = Vector3::Min(lo, boxes.back().lo);
        hi = Vector3::Max(hi, boxes.back().hi);
    }
    // Seen along the model's thinnest axis: a rifle from the side, a blade flat on.
    const Vector3 span = hi - lo;
    int across = 2, up = 1, towards = 0;
    if (span.x <= span.y && span.x <= span.z) {
        across = span.z >= span.y ? 2 : 1, up = span.z >= span.y ? 1 : 2, towards = 0;
    } else if (span.y <= span.x && span.y <= span.z) {
        across = span.z >= span.x ? 2 : 0, up = span.z >= span.x ? 0 : 2, towards = 1;
    } else {
        across = span.x >= span.y ? 0 : 1, up = span.x >= span.y ? 1 : 0, towards = 2;
    }
    std::vector<Silhouette> parts;
    for (const PartBox& b : boxes)
        parts.push_back(
            {b.lo[across], b.hi[across], b.lo[up], b.hi[up], b.hi[towards], b.colour, b.round});
    float z0 = 1e9f, z1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Silhouette& s : parts) {
        z0 = std::min(z0, s.z0), z1 = std::max(z1, s.z1);
        y0 = std::min(y0, s.y0), y1 = std::max(y1, s.y1);
    }
    // Fit the whole weapon with a margin, keeping its proportions.
    const float margin = 6.0f;
    const float scale = std::min((width - 2 * margin) / std::max(z1 - z0, 1e-3f),
                                 (height - 2 * margin) / std::max(y1 - y0, 1e-3f));
    const float offX = (width - (z1 - z0) * scale) * 0.5f;
    const float offY = (height - (y1 - y0) * scale) * 0.5f;
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Silhouette& a, const Silhouette& b) { return a.depth < b.depth; });
    // Each part lit from above: lighter at the top, darker at the bottom, a bright top edge;
    // cylinders rounded. `grow` pixels more all round draw the dark outline.
    auto fill = [&](const Silhouette& s, int grow, bool outline) {
        const float fx0 = (s.z0 - z0) * scale + offX - grow,
                    fx1 = (s.z1 - z0) * scale + offX + grow;
        const float fy0 = (s.y0 - y0) * scale + offY - grow,
                    fy1 = (s.y1 - y0) * scale + offY + grow;
        const int xa = std::max(0, static_cast<int>(fx0)),
                  xb = std::min(width - 1, static_cast<int>(fx1));
        const int ya = std::max(0, static_cast<int>(fy0)),
                  yb = std::min(height - 1, static_cast<int>(fy1));
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                if (s.round && RoundedInside(px, py, fx0, fx1, fy0, fy1) < 0.0f) continue;
                if (outline) {
                    texture->SetPixel(x, y, Color32(20, 20, 24, 255));
                    continue;
                }
                const float t = fy1 > fy0 ? (py - fy0) / (fy1 - fy0) : 0.5f;  // 0 bottom, 1 top
                float k = 0.78f + 0.4f * t;
                if (yb - y < 1 && yb - ya > 3) k = 1.45f;
                const auto ch = [&](uint8_t v) {
                    return static_cast<uint8_t>(
                        std::clamp(static_cast<float>(v) * k + 6.0f, 0.0f, 255.0f));
                };
                texture->SetPixel(x, y,
                                  Color32(ch(s.colour.r), ch(s.colour.g), ch(s.colour.b), 255));
            }
    };
    for (const Silhouette& s : parts)
        fill(s, 2, true);
    for (const Silhouette& s : parts)
        fill(s, 0, false);
    texture->Apply();
    return Sprite::Create(texture);
}

}  // namespace kravix
