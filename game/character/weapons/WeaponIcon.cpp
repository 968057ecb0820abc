#include "game/character/weapons/WeaponIcon.h"

#include <algorithm>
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
};

PartBox Box(const WeaponModelPart& part, const Color& colour) {
    const Quaternion q = Quaternion::Euler(part.rot);
    const Vector3 h = part.size * 0.5f;
    PartBox b;
    b.colour = Color32(colour);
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
};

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
        parts.push_back({b.lo[across], b.hi[across], b.lo[up], b.hi[up], b.hi[towards], b.colour});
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
    auto fill = [&](const Silhouette& s, int grow, Color32 c) {
        const int xa = std::max(0, static_cast<int>((s.z0 - z0) * scale + offX) - grow);
        const int xb = std::min(width - 1, static_cast<int>((s.z1 - z0) * scale + offX) + grow);
        const int ya = std::max(0, static_cast<int>((s.y0 - y0) * scale + offY) - grow);
        const int yb = std::min(height - 1, static_cast<int>((s.y1 - y0) * scale + offY) + grow);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x)
                texture->SetPixel(x, y, c);
    };
    for (const Silhouette& s : parts)
        fill(s, 2, Color32(20, 20, 24, 255));
    for (const Silhouette& s : parts)
        fill(s, 0, s.colour);
    texture->Apply();
    return Sprite::Create(texture);
}

}  // namespace kravix
