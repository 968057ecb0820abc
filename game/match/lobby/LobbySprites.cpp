/*
 * Paints the lobby's pictures in code and keeps them in function-local statics. The backdrop and
 * minimaps are computed pixel by pixel through Paint, with noise for texture, while panels and
 * padlocks are put together from shapes. The noise and the block layout depend on fixed or
 * map-derived seeds, so a map's layout is the same each time it is drawn.
 */
#include "game/match/lobby/LobbySprites.h"

#include <cmath>
#include <map>

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "game/controls/touch/IconPainter.h"
#include "game/match/maps/Map.h"

namespace kravix {
namespace {

using namespace shapes;

const Color kAccent{1.0f, 68.0f / 255.0f, 0.0f, 1.0f};
const Color kVortane{0.25f, 0.55f, 0.95f, 1.0f};
const Color kGrimholde{0.92f, 0.32f, 0.18f, 1.0f};

// Value noise on a grid, smoothed between the grid points.
float Noise(float x, float y, uint32_t seed) {
    // Maps a grid point to a repeatable value from 0 to 1. The arithmetic is unsigned on purpose:
    // it wraps by definition, also for negative coordinates, where signed overflow would be
    // undefined.
    auto hash = [seed](int ix, int iy) {
        uint32_t h = static_cast<uint32_t>(ix) * 374761393u +
                     static_cast<uint32_t>(iy) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    // floor, not a plain cast, keeps the cells even below zero: -0.25 lies in cell -1 at 0.75,
    // whereas a cast would give cell 0 and a negative fraction.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Smoothstep: 0.25 becomes about 0.156. The slope is zero at both ends, so neighbouring cells
    // join without a visible crease.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Mathf::Lerp(hash(ix, iy), hash(ix + 1, iy), sx);
    const float b = Mathf::Lerp(hash(ix, iy + 1), hash(ix + 1, iy + 1), sx);
    return Mathf::Lerp(a, b, sy);
}

// Sums four layers, each twice as fine and half as strong as the one before, with its own seed.
// The weights 0.5, 0.25, 0.125 and 0.0625 keep the result between 0 and 0.9375.
float Fbm(float x, float y, uint32_t seed) {
    float sum = 0.0f, amp = 0.5f;
    for (int o = 0; o < 4; ++o) {
        sum += amp * Noise(x, y, seed + static_cast<uint32_t>(o));
        x *= 2.0f;
        y *= 2.0f;
        amp *= 0.5f;
    }
    return sum;
}

Color Mix(const Color& a, const Color& b, float t) {
    return Color(Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t),
                 Mathf::Lerp(a.a, b.a, t));
}

// Asks `colour` for each pixel, row by row, and applies the texture once after the last one. The
// callable is used up before the return, so it may capture locals by reference.
template <class F>
std::shared_ptr<Sprite> Paint(int w, int h, F&& colour) {
    auto tex = std::make_shared<Texture>(w, h, Color32(0, 0, 0, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tex->SetPixel(x, y, Color32(colour(x, y)));
    tex->Apply();
    return Sprite::Create(std::move(tex));
}

std::shared_ptr<Sprite> DrawBackdrop() {
    constexpr int w = 480, h = 270;
    return Paint(w, h, [](int x, int y) {
        const float u = static_cast<float>(x) / w, v = static_cast<float>(y) / h;
        // Night sky over a dusk horizon, a ridge of hills and a faint hex grid of the menus.
        Color c = Mix(Color(0.16f, 0.09f, 0.07f, 1), Color(0.05f, 0.07f, 0.11f, 1), v);
        // The ridge stays between 0.25 and about 0.39 of the height, so v / ridge below never
        // divides by zero.
        const float ridge = 0.28f + 0.08f * Fbm(u * 5.0f, 0.5f, 7) + 0.03f * std::sin(u * 9.0f);
        if (v < ridge)
            c = Mix(Color(0.06f, 0.05f, 0.05f, 1), Color(0.1f, 0.08f, 0.07f, 1), v / ridge);
        // A bell curve around the ridge line: at a ninth of the height away it has dropped to
        // about 0.37. The second factor makes the glow stronger toward the right.
        const float glow = std::exp(-std::pow((v - ridge) * 9.0f, 2.0f)) * (0.6f + 0.4f * u);
        c = Mix(c, Color(0.55f, 0.2f, 0.05f, 1), 0.45f * glow);
        // Cells are 24 pixels wide and high, and odd rows are shifted by 12, so their upright
        // lines fall midway between those of the rows beside them.
        const float gx = std::fmod(static_cast<float>(x) + (y / 24 % 2) * 12.0f, 24.0f);
        const float gy = static_cast<float>(y % 24);
        if (gx < 1.0f || gy < 1.0f) c = Mix(c, Color(0.4f, 0.45f, 0.5f, 1), 0.06f);
        // Full brightness in the middle, falling to about 0.56 in the corners, where the scaled
        // distance is close to 1.
        const float vignette = 1.0f - 0.45f * std::pow(std::hypot(u - 0.5f, v - 0.5f) * 1.4f, 2.0f);
        return Color(c.r * vignette, c.g * vignette, c.b * vignette, 1.0f);
    });
}

// The second box is 2 smaller on each side, so an edge of the lighter first box remains as the
// rim. The order of the two fills matters.
std::shared_ptr<Sprite> DrawPanel(float alpha) {
    IconPainter p(192, 192);
    p.Fill(Box({96, 96}, {95, 95}, 16), Color(0.75f, 0.78f, 0.82f, 0.35f));
    p.Fill(Box({96, 96}, {93, 93}, 14), Color(0.02f, 0.03f, 0.05f, alpha));
    return p.ToSprite();
}

// The closed shackle is centred on the body with a leg on each side. The open one is moved 12 to
// the right and 4 up, and has a single leg at x = 56, beyond the body's right edge at 49.
std::shared_ptr<Sprite> DrawLock(bool closed) {
    IconPainter p(64, 64);
    const Color c = closed ? Color(0.85f, 0.25f, 0.2f, 1) : Color(0.35f, 0.85f, 0.4f, 1);
    if (closed)
        p.Fill(Arc({32, 36}, 12, 5, 0, 180), c);
    else
        p.Fill(Arc({44, 40}, 12, 5, 0, 180), c);
    if (closed) {
        p.Fill(Line({20, 36}, {20, 30}, 5), c);
        p.Fill(Line({44, 36}, {44, 30}, 5), c);
    } else {
        p.Fill(Line({56, 40}, {56, 34}, 5), c);
    }
    p.Fill(Box({32, 20}, {17, 13}, 4), c);
    // The keyhole is cut after the body is filled; a later fill would close it again.
    p.Cut(Circle({32, 22}, 4));
    p.Cut(Line({32, 20}, {32, 12}, 3));
    return p.ToSprite();
}

std::shared_ptr<Sprite> DrawMinimap(const Map& map) {
    constexpr int size = 192;
    const uint32_t seed = 101u + map.mapCode;
    const bool ptb = map.type == MapType::ptb;
    // Ground colour by the map's look: sand for bomb maps, grass and concrete for the others.
    const Color ground = ptb ? Color(0.62f, 0.52f, 0.36f, 1) : Color(0.33f, 0.45f, 0.28f, 1);
    RandomSource rng(seed);
    struct Block {
        float x0, y0, x1, y1;
    };
    std::vector<Block> blocks;
    for (int i = 0; i < 14; ++i) {
        // The generator is read in a fixed order: x, y, half width, half height. Adding or
        // reordering a call changes the layout of the blocks on every map.
        const float x = rng.Range(0.12f, 0.88f), y = rng.Range(0.18f, 0.82f);
        const float bw = rng.Range(0.04f, 0.12f), bh = rng.Range(0.04f, 0.12f);
        blocks.push_back({x - bw, y - bh, x + bw, y + bh});
    }
    return Paint(size, size, [&](int x, int y) {
        const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
        Color c = Mix(ground, Color(0.5f, 0.5f, 0.48f, 1), 0.5f * Fbm(u * 6, v * 6, seed));
        // Later blocks cover earlier ones. A block can reach into the top or bottom band, which is
        // why the team colours are mixed in after this loop.
        for (const Block& b : blocks) {
            if (u > b.x0 && u < b.x1 && v > b.y0 && v < b.y1) {
                const bool rim =
                    u - b.x0 < 0.01f || b.x1 - u < 0.01f || v - b.y0 < 0.01f || b.y1 - v < 0.01f;
                c = rim ? Color(0.15f, 0.15f, 0.16f, 1) : Color(0.58f, 0.58f, 0.6f, 1);
            }
        }
        if (v < 0.12f) c = Mix(c, kVortane, 0.7f);
        if (v > 0.88f) c = Mix(c, kGrimholde, 0.7f);
        if (ptb) {
            // Two round marks for bomb maps, near the upper band, with a radius of 0.05 of the
            // side, about 10 pixels.
            for (float sx : {0.3f, 0.7f})
                if (std::hypot(u - sx, v - 0.72f) < 0.05f) c = kAccent;
        }
        // Painted last, so the two-pixel frame lies over everything else.
        if (x < 2 || y < 2 || x >= size - 2 || y >= size - 2) c = Color(0.8f, 0.8f, 0.8f, 1);
        return c;
    });
}

}  // namespace

// Drawn on the first call; later calls return the same sprite, so a change made to it would show
// wherever it is used.
std::shared_ptr<Sprite> LobbyBackdrop() {
    static std::shared_ptr<Sprite> s = DrawBackdrop();
    return s;
}

// The first call draws both variants, whichever was asked for.
std::shared_ptr<Sprite> LobbyPanel(bool opaque) {
    static std::shared_ptr<Sprite> clear = DrawPanel(0.66f), solid = DrawPanel(1.0f);
    return opaque ? solid : clear;
}

std::shared_ptr<Sprite> LobbyPlayMode(int closed) {
    static std::shared_ptr<Sprite> open = DrawLock(false), shut = DrawLock(true);
    return closed ? shut : open;
}

std::shared_ptr<Sprite> LobbyMinimap(const Map& map) {
    static std::map<int, std::shared_ptr<Sprite>> drawn;
    // operator[] adds an empty entry for a new code, and the reference lets the drawing be stored
    // straight into it. The key is mapCode alone, so two maps with one code would share a picture.
    std::shared_ptr<Sprite>& s = drawn[map.mapCode];
    if (!s) s = DrawMinimap(map);
    return s;
}

}  // namespace kravix
