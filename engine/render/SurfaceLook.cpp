/*
 * Computes an albedo and a normal texture for a surface from seeded noise. The first request for
 * either texture runs Generate, which samples the chosen recipe at each texel centre, keeps the
 * heights aside and then turns their slopes into normals. Recipes convert sizes in metres into
 * whole numbers of cells per tile, so noise can meet itself at the tile's edges. Both textures are
 * stored together, and later requests return them as they are.
 */
#include "engine/render/SurfaceLook.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Noise.h"

namespace kravix {
namespace {

constexpr float kTexelsPerMetre = 256.0f;
constexpr int kMaxSide = 512;

// What a recipe returns for one point. Height has no unit and may leave 0..1, since only
// differences between neighbours count; colours may too, and are clamped when stored.
struct Texel {
    Color albedo;
    float height;
};

Color Mix(const Color& a, const Color& b, float t) {
    return Color::Lerp(a, b, t);
}

Color Shade(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}

float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A recipe sees the texel as (u, v) in 0..1 across the tile and `m` metres per tile.
struct Recipe {
    // Held by reference, so the description must outlive the recipe.
    const SurfaceLookDesc& d;
    float m;

    // Each layer passes its own salt, which is added to the seed, so layers of one surface do not
    // copy each other's pattern.
    float Fbm(float u, float v, int cells, int octaves, uint32_t salt, float gain = 0.5f) const {
        return Stretched(u, v, cells, cells, octaves, salt, gain);
    }
    // Noise with `cx` cells across the tile and `cy` down it.
    float Stretched(float u, float v, int cx, int cy, int octaves, uint32_t salt,
                    float gain = 0.5f) const {
        return Noise::Fbm(u * static_cast<float>(cx), v * static_cast<float>(cy), cx, cy, octaves,
                          d.seed + salt, gain);
    }
    Noise::Cell Cellular(float u, float v, int cx, int cy, uint32_t salt) const {
        return Noise::Worley(u * static_cast<float>(cx), v * static_cast<float>(cy), cx, cy,
                             d.seed + salt);
    }
    // Rounds to a whole number of cells, so the real size shifts a little: 0.3 m cells on a 2 m
    // tile become 7 cells of about 0.286 m. The minimum of 1 matters because Sheets divides by the
    // result.
    int Cells(float metres) const { return std::max(1, static_cast<int>(std::lround(m / metres))); }

    Texel Concrete(float u, float v) const {
        const float n = Fbm(u, v, Cells(0.5f), 5, 1);
        const float fine = Fbm(u, v, Cells(0.05f), 2, 2);
        const Noise::Cell pore = Cellular(u, v, Cells(0.04f), Cells(0.04f), 3);
        const float poreMask = 1.0f - SmoothStep(0.06f, 0.14f, pore.distance);
        // Only cells whose id has its low three bits clear keep their pore, about one in eight.
        const float sparse = (pore.id & 7u) == 0 ? poreMask : 0.0f;
        // Faint streaks run down the wall.
        const float streak = Stretched(u, v, Cells(0.2f), 1, 3, 4);
        Color c = Shade(d.base, 0.9f + 0.18f * n + 0.06f * fine);
        c = Mix(c, Shade(c, 0.85f), SmoothStep(0.6f, 0.8f, streak) * 0.35f);
        c = Mix(c, Shade(c, 0.55f), sparse);
        return {c, 0.5f + 0.3f * n + 0.2f * fine - 0.6f * sparse};
    }

    Texel Plaster(float u, float v) const {
        const float n = Fbm(u, v, Cells(0.6f), 4, 1);
        const float chip = Fbm(u, v, Cells(0.35f), 4, 2);
        const float chipped = SmoothStep(0.70f, 0.73f, chip);
        Color c = Shade(d.base, 0.94f + 0.1f * n);
        // Where the plaster has come off, brick shows.
        const Texel brick = Brick(u, v);
        c = Mix(c, brick.albedo, chipped);
        // Chips sink below the plaster but keep the relief of the bricks: with n at 0.5, plaster
        // stands at 0.75, a bare brick of height 1 at 0.45 and mortar of height 0 at 0.25.
        return {c, 0.7f + 0.1f * n - chipped * (0.5f - 0.2f * brick.height)};
    }

    Texel Brick(float u, float v) const {
        // Brick size as a fraction of the tile. Rounding to whole counts then adjusts it: a 1 m
        // tile gets 4 columns of 25 cm and 16 rows of 6.25 cm.
        const float bw = 0.25f / m, bh = 0.065f / m;
        // An even count of rows, so the half-brick offset carries on across the wrap.
        const int rows = std::max(2, static_cast<int>(std::lround(0.5f / bh)) * 2);
        const int cols = std::max(1, static_cast<int>(std::lround(1.0f / bw)));
        // Offsets keep the mortar off the tile's edges, so both sides of the wrap match.
        const float y = v * static_cast<float>(rows) + 0.5f;
        const int row = static_cast<int>(std::floor(y));
        const float x = u * static_cast<float>(cols) + 0.25f + (row % 2 ? 0.5f : 0.0f);
        const int col = static_cast<int>(std::floor(x));
        const float fx = x - std::floor(x), fy = y - std::floor(y);
        // Mortar about 1 cm wide, in cells of the brick.
        const float mx = 0.01f / 0.25f, my = 0.01f / 0.065f;
        // Distance to the nearest side of the cell in centimetres, at the nominal brick size.
        // Below 0.3 it is pure mortar and from 1 on pure brick, with a rounded edge between.
        const float edge = std::min({fx / mx, (1.0f - fx) / mx, fy / my, (1.0f - fy) / my});
        const float brick = SmoothStep(0.3f, 1.0f, edge);
        // A brick cut by the tile's edge needs the same random values on both sides. With 4
        // columns, u = 0.95 in an even row gives x = 4.05 and column 4, which wraps to 0, the
        // column at u = 0.
        const int wrapCol = ((col % cols) + cols) % cols, wrapRow = row % rows;
        const float jitter = Noise::Random(wrapCol, wrapRow, d.seed + 5);
        const float hue = Noise::Random(wrapCol, wrapRow, d.seed + 6);
        const float n = Fbm(u, v, Cells(0.03f), 3, 7);
        Color b = Shade(d.base, 0.78f + 0.35f * jitter + 0.12f * n);
        // Scaling green alone shifts the hue from brick to brick, where jitter shifts the
        // brightness.
        b.g *= 0.92f + 0.16f * hue;
        const Color mortar = Shade(d.second, 0.9f + 0.2f * n);
        return {Mix(mortar, b, brick), brick * (0.8f + 0.2f * n)};
    }

    Texel Wood(float u, float v) const {
        const float plank = 0.15f / m;
        // A 1 m tile gets 7 planks of about 14 cm.
        const int planks = std::max(1, static_cast<int>(std::lround(1.0f / plank)));
        // Half a plank in, so the tile's edge runs along a plank, not along a gap.
        const float y = v * static_cast<float>(planks) + 0.5f;
        const int row = static_cast<int>(std::floor(y)) % planks;
        const float fy = y - std::floor(y);
        const float tint = Noise::Random(row, 0, d.seed + 8);
        // Grain: noise stretched along the plank, bent into rings.
        const float warp =
            Stretched(u, v, Cells(0.5f), Cells(0.02f), 3, 9 + static_cast<uint32_t>(row));
        // Without warp this makes four and a half light and dark bands across a plank; the warp
        // bends them along its length.
        const float rings = 0.5f + 0.5f * std::sin((fy * 9.0f + warp * 6.0f) * 3.14159f);
        const float grain = Stretched(u, v, Cells(0.3f), Cells(0.004f), 2, 10);
        const Noise::Cell knot = Cellular(u, v, Cells(0.4f), planks, 11);
        // About one cell in five carries a knot.
        const float knotMask =
            (knot.id % 5u == 0) ? 1.0f - SmoothStep(0.05f, 0.16f, knot.distance) : 0.0f;
        Color c = Shade(d.base, 0.8f + 0.3f * tint);
        c = Mix(c, Shade(d.second, 0.9f + 0.2f * tint), rings * 0.45f + grain * 0.25f);
        c = Mix(c, Shade(d.second, 0.6f), knotMask);
        // Zero at both long edges of a plank and 1 from a twentieth of its width inwards. It both
        // darkens the colour and pulls the height to zero, so the gaps read as grooves.
        const float gap = SmoothStep(0.0f, 0.05f, fy) * SmoothStep(0.0f, 0.05f, 1.0f - fy);
        c = Mix(Shade(d.second, 0.35f), c, gap);
        return {c, gap * (0.75f + 0.15f * rings + 0.1f * grain) - 0.2f * knotMask};
    }

    // Painted sheets with riveted seams; `rivets` also wears the paint at the edges.
    Texel Sheets(float u, float v, float panelW, float panelH, bool rivets) const {
        // Whole panels per tile, so seams line up across the wrap.
        panelW = m / static_cast<float>(Cells(panelW));
        panelH = m / static_cast<float>(Cells(panelH));
        // The half-panel shift puts seams inside the tile, so a panel continues across its edge.
        const float x = u * m / panelW + 0.5f, y = v * m / panelH + 0.5f;
        const float fx = x - std::floor(x), fy = y - std::floor(y);
        // Scaled back to metres, so seams and rivets keep their size whatever the panel measures.
        const float ex = std::min(fx, 1.0f - fx) * panelW, ey = std::min(fy, 1.0f - fy) * panelH;
        const float edge = std::min(ex, ey);  // metres to the nearest seam
        const float seam = SmoothStep(0.004f, 0.01f, edge);
        const float n = Fbm(u, v, Cells(0.4f), 4, 12);
        const int across = Cells(panelW), down = Cells(panelH);
        // The modulo gives both halves of a panel cut by the tile's edge the same id, and so the
        // same tint. On a 2 m tile with two panels across, column 2 at the right edge becomes
        // column 0.
        const int panelId =
            static_cast<int>(std::floor(x)) % across * 7 + static_cast<int>(std::floor(y)) % down;
        const float tint = Noise::Random(panelId, 1, d.seed + 13);
        Color c = Shade(d.base, 0.9f + 0.12f * tint + 0.06f * n);
        float height = 0.6f + 0.05f * n;
        if (rivets) {
            const float wear = Fbm(u, v, Cells(0.08f), 4, 14);
            // Paint wears through along the seams, hardly ever in the middle of a sheet.
            const float nearSeam = 1.0f - SmoothStep(0.0f, 0.06f, edge);
            // The noise must pass 0.74 to start wearing paint in the middle of a sheet, but only
            // 0.44 right at a seam.
            const float worn = SmoothStep(0.74f, 0.78f, wear + nearSeam * 0.3f);
            c = Mix(c, Shade(d.second, 0.9f + 0.2f * n), worn);
            height -= worn * 0.1f;
            // Rivets every 10 cm, 2.5 cm in from the seams.
            const float spacing = 0.1f;
            // Picks the coordinate that runs along the nearest seam: fy beside a vertical one, fx
            // beside a horizontal one.
            const float along = std::min(ex, ey) == ex ? fy * panelH : fx * panelW;
            // Offset along the seam from the nearest rivet, in units of the spacing. Rivets sit in
            // the middle of each step, at 5, 15, 25 cm and so on.
            const float ra = along / spacing - std::floor(along / spacing) - 0.5f;
            const float rb = (std::min(ex, ey) - 0.025f) / spacing;
            const float r = std::hypot(ra, rb) * spacing;
            const float rivet = 1.0f - SmoothStep(0.004f, 0.007f, r);
            height += rivet * 0.3f;
            c = Mix(c, Shade(c, 1.15f), rivet * 0.5f);
        }
        c = Mix(Shade(c, 0.45f), c, seam);
        return {c, height * seam};
    }

    Texel Sand(float u, float v) const {
        const float big = Fbm(u, v, Cells(0.8f), 4, 15);
        const float small = Fbm(u, v, Cells(0.04f), 3, 16);
        const Noise::Cell p = Cellular(u, v, Cells(0.05f), Cells(0.05f), 17);
        const float pebble = (p.id % 4u == 0) ? 1.0f - SmoothStep(0.25f, 0.4f, p.distance) : 0.0f;
        Color c = Mix(d.base, d.second, big * 0.6f);
        c = Shade(c, 0.9f + 0.2f * small);
        // The shade depends on the cell's id alone, so a pebble has one colour throughout.
        c = Mix(c, Shade(d.second, 0.8f + 0.4f * Noise::Random(static_cast<int>(p.id), 0, 3)),
                pebble);
        return {c, 0.4f * big + 0.3f * small + 0.4f * pebble};
    }

    Texel Snow(float u, float v) const {
        const float n = Fbm(u, v, Cells(0.6f), 5, 18);
        // The grid of 4096 is finer than the largest texture, so neighbouring texels draw separate
        // values. About one in 200 turns white; the height ignores it.
        const float sparkle = Noise::Random(static_cast<int>(u * 4096.0f),
                                            static_cast<int>(v * 4096.0f), d.seed + 19);
        Color c = Shade(d.base, 0.93f + 0.07f * n);
        if (sparkle > 0.995f) c = Color::white();
        return {c, n};
    }

    Texel Grass(float u, float v) const {
        const float patch = Fbm(u, v, Cells(0.7f), 4, 20);
        const float blades = Fbm(u, v, Cells(0.012f), 2, 21);
        const Noise::Cell clump = Cellular(u, v, Cells(0.15f), Cells(0.15f), 22);
        // Strongest close to a cell's point and gone at a distance of 0.5; it darkens the grass
        // and lowers it as well.
        const float dark = 1.0f - SmoothStep(0.1f, 0.5f, clump.distance);
        Color c = Mix(d.base, d.second, SmoothStep(0.35f, 0.65f, patch));
        c = Shade(c, 0.75f + 0.45f * blades - 0.25f * dark);
        return {c, 0.6f * blades + 0.4f * (1.0f - dark)};
    }

    Texel Fabric(float u, float v) const {
        // A plain weave of 1 cm threads over and under, an even count of them per tile.
        const float threads =
            static_cast<float>(std::max(2, static_cast<int>(std::lround(m / 0.02f)) * 2));
        const float x = u * threads, y = v * threads;
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        // Threads on top alternate like a chessboard; an even count keeps that alternation going
        // across the wrap.
        const bool warp = (ix + iy) % 2 == 0;
        const float f = warp ? y - std::floor(y) : x - std::floor(x);
        // Zero at the thread's sides and 1 along its middle, which gives a round profile to both
        // colour and height.
        const float thread = std::sin(f * 3.14159f);
        const float n = Fbm(u, v, Cells(0.3f), 3, 23);
        const Color c = Shade(d.base, 0.85f + 0.15f * thread + 0.1f * n);
        return {c, thread * 0.8f + 0.2f * n};
    }

    Texel Camo(float u, float v) const {
        const float n = Fbm(u, v, Cells(0.12f), 4, 30);
        const float m2 = Fbm(u, v, Cells(0.09f), 4, 31);
        const float fine = Fbm(u, v, Cells(0.01f), 2, 32);
        Color c = d.base;
        switch (d.pattern) {
            case CamoPattern::Plain:
                break;
            case CamoPattern::Woodland:
                // Later tests paint over earlier ones, so where both patches overlap the third
                // colour wins.
                if (n > 0.55f) c = d.second;
                if (m2 > 0.62f) c = d.third;
                break;
            case CamoPattern::Digital: {
                // Square "pixels" of 8 mm, coloured by the noise at their centre.
                const int cells = Cells(0.008f);
                const float cu = (std::floor(u * cells) + 0.5f) / cells;
                const float cv = (std::floor(v * cells) + 0.5f) / cells;
                const float a = Fbm(cu, cv, Cells(0.06f), 3, 33),
                            b = Fbm(cu, cv, Cells(0.05f), 3, 34);
                if (a > 0.56f) c = d.second;
                if (b > 0.6f) c = d.third;
                break;
            }
            case CamoPattern::Tiger: {
                const float w = Stretched(u, v, Cells(0.2f), Cells(0.03f), 3, 35);
                // A whole number of stripes per tile keeps the sine continuous across the wrap,
                // while the noise bends the stripes.
                const float stripe =
                    std::sin((u * static_cast<float>(Cells(0.04f)) + w * 2.0f) * 6.2832f);
                if (stripe > 0.35f) c = d.second;
                // Lies inside the range of the test above, so the third colour forms the core of a
                // stripe edged with the second.
                if (stripe > 0.8f) c = d.third;
                break;
            }
            case CamoPattern::Splinter: {
                // Hard-edged shards: cells of a slanted grid.
                const Noise::Cell cell = Cellular(u, v, Cells(0.05f), Cells(0.05f), 36);
                const uint32_t k = cell.id % 3u;
                c = k == 0 ? d.base : k == 1 ? d.second : d.third;
                break;
            }
            case CamoPattern::Carbon: {
                // Integer division rounds the count down to an even number, as the weave below
                // works in blocks of two threads.
                const int cells = Cells(0.004f) / 2 * 2;
                const int ix = static_cast<int>(u * cells), iy = static_cast<int>(v * cells);
                const bool weft = (ix / 2 + iy / 2) % 2 == 0;
                const float f =
                    weft ? u * cells - std::floor(u * cells) : v * cells - std::floor(v * cells);
                c = Mix(d.base, d.second, 0.5f + 0.5f * std::sin(f * 3.14159f));
                break;
            }
            case CamoPattern::Fade:
                // Blends from the base at v = 0 to the second colour at v = 1; the noise moves the
                // transition by up to a tenth of the tile either way.
                c = Mix(d.base, d.second, SmoothStep(0.2f, 0.8f, v + (n - 0.5f) * 0.2f));
                break;
        }
        // The constant height leaves the normal map flat: camouflage is paint without relief.
        return {Shade(c, 0.94f + 0.1f * fine), 0.5f};
    }

    Texel At(float u, float v) const {
        switch (d.recipe) {
            case SurfaceRecipe::Concrete:
                return Concrete(u, v);
            case SurfaceRecipe::Plaster:
                return Plaster(u, v);
            case SurfaceRecipe::Brick:
                return Brick(u, v);
            case SurfaceRecipe::Wood:
                return Wood(u, v);
            case SurfaceRecipe::Metal:
                return Sheets(u, v, 1.0f, 0.5f, true);
            case SurfaceRecipe::Panel:
                return Sheets(u, v, 1.2f, 2.0f, false);
            case SurfaceRecipe::Sand:
                return Sand(u, v);
            case SurfaceRecipe::Snow:
                return Snow(u, v);
            case SurfaceRecipe::Grass:
                return Grass(u, v);
            case SurfaceRecipe::Fabric:
                return Fabric(u, v);
            case SurfaceRecipe::Camouflage:
                return Camo(u, v);
        }
        // Reached only when the value matches none of the cases; gives a flat surface in the base
        // colour.
        return {d.base, 0.5f};
    }
};

// Adding a half rounds to the nearest step instead of down: 0.5 becomes 128, the middle value of a
// flat normal.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

// Matches the exact lower-case name. On false `out` is left untouched, so a default set beforehand
// survives.
bool ParseSurfaceRecipe(const std::string& name, SurfaceRecipe& out) {
    static const std::pair<const char*, SurfaceRecipe> names[] = {
        {"concrete", SurfaceRecipe::Concrete},
        {"plaster", SurfaceRecipe::Plaster},
        {"brick", SurfaceRecipe::Brick},
        {"wood", SurfaceRecipe::Wood},
        {"metal", SurfaceRecipe::Metal},
        {"panel", SurfaceRecipe::Panel},
        {"sand", SurfaceRecipe::Sand},
        {"snow", SurfaceRecipe::Snow},
        {"grass", SurfaceRecipe::Grass},
        {"fabric", SurfaceRecipe::Fabric},
        {"camouflage", SurfaceRecipe::Camouflage},
    };
    for (const auto& [n, r] : names)
        if (name == n) {
            out = r;
            return true;
        }
    return false;
}

// A 1 m tile gets 256 texels and a 2 m tile 512; larger tiles stay at 512 and get coarser.
int SurfaceLook::size() const {
    return std::clamp(static_cast<int>(std::lround(desc_.tile * kTexelsPerMetre)), 16, kMaxSide);
}

// Returns a reference to the cached member; copy the pointer to keep the texture beyond this
// object's life.
const std::shared_ptr<Texture>& SurfaceLook::albedo() const {
    if (!albedo_) Generate();
    return albedo_;
}

const std::shared_ptr<Texture>& SurfaceLook::normal() const {
    if (!normal_) Generate();
    return normal_;
}

// Needs a tile size above zero, since the recipes and the bump strength divide by it. Normals take
// a second pass because each one reads neighbours on all four sides.
void SurfaceLook::Generate() const {
    const int n = size();
    const Recipe recipe{desc_, desc_.tile};
    std::vector<float> height(static_cast<size_t>(n) * static_cast<size_t>(n));
    auto albedo = std::make_shared<Texture>(n, n);
    auto normal = std::make_shared<Texture>(n, n);
    const float inv = 1.0f / static_cast<float>(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Texel t = recipe.At((static_cast<float>(x) + 0.5f) * inv,
                                      (static_cast<float>(y) + 0.5f) * inv);
            height[static_cast<size_t>(y) * n + x] = t.height;
            albedo->SetPixel(x, y, Color32(Byte(t.albedo.r), Byte(t.albedo.g), Byte(t.albedo.b)));
        }
    // The normal from the height's slope, wrapping at the edges like the texture does.
    const float strength = desc_.bump * static_cast<float>(n) / (desc_.tile * 60.0f);
    // Adding n first keeps the index from going negative: with n = 512, x = -1 reads column 511.
    const auto h = [&](int x, int y) {
        return height[static_cast<size_t>((y + n) % n) * n + static_cast<size_t>((x + n) % n)];
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (h(x + 1, y) - h(x - 1, y)) * strength;
            const float dy = (h(x, y + 1) - h(x, y - 1)) * strength;
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            // Stores the unit vector (-dx, -dy, 1) / len, moved from -1..1 to 0..1. A level spot
            // gives 128, 128, 255; dx = 1 with dy = 0 gives 37, 128, 218.
            normal->SetPixel(x, y,
                             Color32(Byte(0.5f - 0.5f * dx / len), Byte(0.5f - 0.5f * dy / len),
                                     Byte(0.5f + 0.5f / len)));
        }
    // The list copies the pointers, not the textures, so both are still there to move below.
    // Wrapping and mipmaps are set before Apply so that it finds them in place.
    for (const auto& t : {albedo, normal}) {
        t->wrapMode = WrapMode::Repeat;
        t->mipmaps = true;
        t->Apply();
    }
    albedo_ = std::move(albedo);
    normal_ = std::move(normal);
}

}  // namespace kravix
