#include <cmath>

#include "tools/menuart/Art.h"

namespace menuart {
namespace {

struct Tier {
    Rgba light, dark;
    int shape;
};

// Bronze, iron, steel-green, blue, violet, gold, red, teal, platinum: colour and shape both
// change from tier to tier, so rank 7 and rank 70 never look alike.
const Tier kTiers[] = {
    {Hex(0xd89a5b), Hex(0x7a4a22), 0}, {Hex(0xc9cdd2), Hex(0x5d636b), 1},
    {Hex(0x8fd0a0), Hex(0x2e6a45), 2}, {Hex(0x7fb6ff), Hex(0x1f4f9c), 3},
    {Hex(0xc79bff), Hex(0x55308f), 4}, {Hex(0xffe07a), Hex(0xa8741a), 5},
    {Hex(0xff4a4a), Hex(0x6a0808), 6}, {Hex(0x5ef0e0), Hex(0x0b5560), 7},
    {Hex(0xf4f7ff), Hex(0x7c8aa8), 8},
};

Polygon Badge(int shape, float c, float r) {
    switch (shape) {
        case 0:  // round-ish octagon
            return Regular(c, c, r, 8, 22.5f);
        case 1:  // square
            return Regular(c, c, r * 1.15f, 4, 45.0f);
        case 2:  // shield
            return {{c - r, c - r * 0.85f},
                    {c + r, c - r * 0.85f},
                    {c + r, c + 0.1f * r},
                    {c, c + r},
                    {c - r, c + 0.1f * r}};
        case 3:  // hexagon
            return Regular(c, c, r, 6, 0.0f);
        case 4:  // diamond
            return {{c, c - r}, {c + r * 0.8f, c}, {c, c + r}, {c - r * 0.8f, c}};
        case 5:  // five-point star
            return Star(c, c + 2, r, r * 0.55f, 5);
        case 6:  // eight-point star
            return Star(c, c, r, r * 0.7f, 8);
        case 7:  // wings: a wide chevron badge
            return {{c - r, c - r * 0.6f},        {c, c - r * 0.1f}, {c + r, c - r * 0.6f},
                    {c + r * 0.7f, c + r * 0.5f}, {c, c + r},        {c - r * 0.7f, c + r * 0.5f}};
        default:  // crown
            return {{c - r, c + r * 0.7f}, {c - r, c - r * 0.5f}, {c - r * 0.5f, c},    {c, c - r},
                    {c + r * 0.5f, c},     {c + r, c - r * 0.5f}, {c + r, c + r * 0.7f}};
    }
}

Polygon Chevron(float cx, float cy, float w, float h, float t) {
    return {{cx - w, cy - h},     {cx, cy + h - t}, {cx + w, cy - h},
            {cx + w, cy - h + t}, {cx, cy + h},     {cx - w, cy - h + t}};
}

}  // namespace

Picture RankPicture(int rank) {
    const int tier = (rank - 1) / 10, step = (rank - 1) % 10;
    const Tier& t = kTiers[tier];
    const float s = kRankSize, c = s / 2;
    Picture p(kRankSize, kRankSize);
    const Polygon badge = Badge(t.shape, c, s * 0.46f);
    // A dark outline, the metal face with light from above, and a rim of gold for the upper half.
    p.Fill(Inside(Transformed(badge, c, c, 0, 1.0f)), Hex(0x101216));
    const Rgba rim = step >= 5 ? Hex(0xffd24a) : Mix(t.dark, Hex(0x000000), 0.3f);
    p.Fill(Inside(Transformed(badge, c, c, 0, 0.93f)), rim);
    p.Fill(Inside(Transformed(badge, c, c, 0, 0.82f)), Vertical(t.light, t.dark, 4, s - 4));
    // One to five chevrons, stacked from the bottom.
    const int chevrons = step % 5 + 1;
    const float h = 4.0f, gap = 5.5f;
    const float top = c - (chevrons - 1) * gap / 2;
    for (int i = 0; i < chevrons; ++i) {
        const float y = top + i * gap;
        p.Fill(Inside(Chevron(c, y + 1, 13, h, 3.2f)), Rgba{0, 0, 0, 0.45f});
        p.Fill(Inside(Chevron(c, y, 13, h, 3.2f)), Hex(0xffffff));
    }
    return p;
}

}  // namespace menuart
