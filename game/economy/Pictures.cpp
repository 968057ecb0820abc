/*
 * Paints small sprites in code and hands them out by path. EconomyPicture looks the path up in
 * Resources; on a miss Draw splits it at the slashes and picks a painting function from the parts,
 * and the result is registered under the same path. The painting functions lay shapes on a Painter
 * from back to front, because each shape blends over what the texture already holds, and finish
 * with Done. Weapons go another way: their icon is rendered from the loaded model. A null sprite
 * from Draw means failure, and EconomyPicture turns it into a plain tile.
 */
#include "game/economy/Pictures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/weapons/Weapon.h"
#include "game/character/weapons/WeaponIcon.h"
#include "game/economy/Catalogues.h"

namespace kravix {
namespace {

// Keeps empty pieces: "a//b" gives "a", "" and "b", and an empty path gives one empty part. The
// parts are views into path, so they last no longer than the text behind it.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        // The last part has no slash after it. Ending it at size() makes the next start size() +
        // 1, which stops the loop.
        if (end == std::string_view::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Factors above 1 lighten. The clamp must come before the cast to a byte: 236 * 1.1 is 259.6,
// which is held at 255. Alpha is left as it is.
Color32 Shade(Color32 c, float f) {
    auto s = [f](uint8_t x) { return static_cast<uint8_t>(std::clamp(x * f, 0.0f, 255.0f)); };
    return {s(c.r), s(c.g), s(c.b), c.a};
}

// A small raster painter, y up, with coverage-blended shapes so edges stay smooth.
class Painter {
  public:
    Painter(int w, int h)
        : tex_(std::make_shared<Texture>(w, h, Color32(0, 0, 0, 0))), w_(w), h_(h) {}

    // Lays c over the stored pixel. Colours are kept unmultiplied by alpha, so the weighted sum is
    // divided by the resulting alpha. Half-covered opaque white on an empty pixel has a = out =
    // 0.5: the colour stays 255 and alpha becomes 128. Without the division it would turn grey and
    // leave dark fringes.
    void Blend(int x, int y, Color32 c, float cover) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || cover <= 0.0f) return;
        const Color32 under = tex_->GetPixel(x, y);
        const float a = std::clamp(cover, 0.0f, 1.0f) * c.a / 255.0f;
        const float out = a + under.a / 255.0f * (1.0f - a);
        auto ch = [&](uint8_t top, uint8_t bottom) {
            // Two fully transparent layers give out = 0, which must not reach the division below.
            if (out <= 0.0f) return uint8_t{0};
            return static_cast<uint8_t>(
                std::lround((top * a + bottom * (under.a / 255.0f) * (1.0f - a)) / out));
        };
        tex_->SetPixel(x, y,
                       {ch(c.r, under.r), ch(c.g, under.g), ch(c.b, under.b),
                        static_cast<uint8_t>(std::lround(out * 255.0f))});
    }
    // Signed-distance shapes: inside where d < 0; a one-texel ramp smooths the edge.
    template <class Dist, class Paint>
    void Shape(float x0, float y0, float x1, float y1, Dist dist, Paint paint) {
        // Bounds grow by a texel on each side to make room for the smoothing ramp, then are
        // clipped to the texture, so a shape may hang over its edge.
        for (int y = std::max(0, int(y0) - 1); y <= std::min(h_ - 1, int(y1) + 1); ++y)
            for (int x = std::max(0, int(x0) - 1); x <= std::min(w_ - 1, int(x1) + 1); ++x) {
                // Distance is sampled at the texel's centre. A d of -0.5 or less gives full cover,
                // 0 gives half, and 0.5 or more leaves the texel alone.
                const float d = dist(x + 0.5f, y + 0.5f);
                Blend(x, y, paint(x + 0.5f, y + 0.5f), 0.5f - d);
            }
    }
    // A rounded rectangle with a vertical light-to-dark gradient.
    void Box(float cx, float cy, float hw, float hh, float r, Color32 c, float light = 0.25f) {
        Shape(
            cx - hw, cy - hh, cx + hw, cy + hh,
            [=](float x, float y) {
                // qx and qy measure how far the point lies beyond the inner rectangle left after
                // taking r off every side. Outside it the distance is to a corner arc or a side;
                // inside, the larger of the two negative values counts. With hw = 78, hh = 40 and
                // r = 30, the square corner gives 30 and 30, so hypot 42.4 - 30 = 12.4: outside,
                // hence the rounding.
                const float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
                return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                       std::min(std::max(qx, qy), 0.0f) - r;
            },
            [=](float, float y) {
                // The factor runs from 1 - light at the bottom edge through 1 in the middle to 1 +
                // light at the top, so light 0 gives a flat colour.
                return Shade(c, 1.0f - light + 2 * light * (y - cy + hh) / (2 * hh));
            });
    }
    void Ellipse(float cx, float cy, float rx, float ry, Color32 c, float light = 0.25f) {
        Shape(
            cx - rx, cy - ry, cx + rx, cy + ry,
            [=](float x, float y) {
                // Scales the normalised radius by the smaller half-axis. That is exact for a
                // circle and an approximation otherwise: with radii 34 and 40 the ramp at the top
                // is about 1.2 texels wide instead of 1.
                const float nx = (x - cx) / rx, ny = (y - cy) / ry;
                return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
            },
            [=](float x, float y) {
                // The brightest point sits up and to the left, 0.35 of each radius from the
                // centre. There the factor is 1 + light / 2, so light 0.4 gives 1.2, and it falls
                // off with distance.
                const float lit = 1.0f - light * std::hypot((x - cx + rx * 0.35f) / rx,
                                                            (y - cy - ry * 0.35f) / ry);
                return Shade(c, lit + light * 0.5f);
            });
    }
    void Ring(float cx, float cy, float r, float width, Color32 c) {
        Shape(
            cx - r - width, cy - r - width, cx + r + width, cy + r + width,
            [=](float x, float y) {
                // The band straddles r, half the width on each side: r = 15 with width 4 covers
                // radii 13 to 17.
                return std::abs(std::hypot(x - cx, y - cy) - r) - width * 0.5f;
            },
            [=](float, float) { return c; });
    }
    void Line(float ax, float ay, float bx, float by, float width, Color32 c) {
        Shape(
            std::min(ax, bx) - width, std::min(ay, by) - width, std::max(ax, bx) + width,
            std::max(ay, by) + width,
            [=](float x, float y) {
                const float dx = bx - ax, dy = by - ay;
                // Projects the point on the segment and clamps to its ends, which gives round
                // caps, so strokes sharing an end point join without a gap. The two ends must
                // differ, as the squared length is the divisor.
                const float t =
                    std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                return std::hypot(x - ax - t * dx, y - ay - t * dy) - width * 0.5f;
            },
            [=](float, float) { return c; });
    }
    std::shared_ptr<Sprite> Done() {
        // Apply has to follow the last Blend and come before the sprite is made, so nothing should
        // be painted after Done.
        tex_->Apply();
        return Sprite::Create(tex_);
    }

  private:
    std::shared_ptr<Texture> tex_;
    int w_, h_;
};

const Color32 kOutline(18, 18, 22, 255);
const Color32 kAccent(255, 68, 0, 255);

Color32 ToColor32(const BodyData::Palette& p, const char* key, Color32 fallback) {
    auto it = p.find(key);
    return it == p.end() ? fallback : Color32(it->second);
}

// A bust of the soldier in the skin's Vortane colours: helmet, face, collar, vest and pouches.
std::shared_ptr<Sprite> SkinPicture(const SkinContainer* skin, int variant) {
    // A null skin is allowed: it takes neutral greys and the second skin tone, which is what
    // "sclad/skins/no" shows.
    Painter p(192, 192);
    static const Color32 tones[] = {
        {236, 200, 170, 255}, {214, 170, 130, 255}, {176, 128, 92, 255}, {120, 82, 58, 255}};
    const Color32 uniform =
        skin ? ToColor32(skin->vortane, "uniform", {70, 80, 60, 255}) : Color32(90, 92, 96, 255);
    const Color32 gear =
        skin ? ToColor32(skin->vortane, "gear", {60, 64, 56, 255}) : Color32(70, 72, 76, 255);
    const Color32 tone = tones[skin ? skin->skinTone % 4 : 1];
    p.Ellipse(96, 96, 92, 92, Color32(40, 46, 56, 200), 0.1f);
    // Shoulders and vest, outline first.
    p.Box(96, 34, 78, 40, 30, kOutline, 0.0f);
    // Four units smaller on every side than the dark box just drawn, which leaves that box showing
    // as a rim. The other outlined shapes use the same pairing, so change both sizes together.
    p.Box(96, 34, 74, 36, 28, uniform);
    p.Box(96, 30, 46, 32, 8, gear);
    p.Box(74, 22, 12, 14, 3, Shade(gear, 0.75f));
    p.Box(118, 22, 12, 14, 3, Shade(gear, 0.75f));
    // Neck, head, helmet.
    p.Box(96, 76, 16, 14, 5, Shade(tone, 0.85f), 0.0f);
    p.Ellipse(96, 112, 34, 40, kOutline, 0.0f);
    p.Ellipse(96, 110, 31, 37, tone);
    p.Box(84, 112, 6, 3, 2, Color32(30, 30, 34, 255), 0.0f);
    p.Box(108, 112, 6, 3, 2, Color32(30, 30, 34, 255), 0.0f);
    p.Line(96, 108, 96, 98, 4, Shade(tone, 0.8f));
    p.Line(88, 88, 104, 88, 3, Shade(tone, 0.6f));
    // The helmet follows the face so that it covers the top of the head.
    p.Ellipse(96, 136, 40, 26, kOutline, 0.0f);
    // Variant 0 gets a slightly lighter helmet, 2 an accent badge below, and other values the
    // plain gear colour.
    p.Ellipse(96, 137, 37, 23, variant == 0 ? Shade(gear, 1.1f) : gear);
    p.Box(96, 122, 40, 5, 3, Shade(gear, 0.7f), 0.0f);
    if (variant == 2) p.Box(96, 146, 10, 6, 2, kAccent, 0.1f);
    return p.Done();
}

// A wooden crate with metal corners and a coloured band by box number.
std::shared_ptr<Sprite> BoxPicture(int id) {
    Painter p(192, 192);
    static const Color32 bands[] = {
        {64, 128, 200, 255}, {210, 160, 40, 255}, {120, 180, 70, 255}, {190, 70, 60, 255}};
    // Ids beyond the table wrap round: box 6 takes band 2, the green one.
    const Color32 wood(150, 104, 60, 255), band = bands[std::abs(id) % 4];
    p.Box(96, 86, 78, 66, 10, kOutline, 0.0f);
    p.Box(96, 86, 74, 62, 8, wood);
    // Plank seams at y 44, 72, 100 and 128. The coloured band covers 113 to 135 and is drawn
    // later, so it hides the last one.
    for (int i = 0; i < 4; ++i)
        p.Line(26, 44.0f + i * 28, 166, 44.0f + i * 28, 2, Shade(wood, 0.65f));
    p.Box(96, 124, 78, 14, 4, kOutline, 0.0f);
    p.Box(96, 124, 74, 11, 3, band);
    for (float x : {28.0f, 164.0f})
        for (float y : {34.0f, 138.0f})
            p.Box(x, y, 10, 10, 3, Color32(170, 174, 180, 255));
    p.Ellipse(96, 80, 20, 20, Shade(band, 0.9f));
    p.Ring(96, 80, 20, 3, kOutline);
    return p.Done();
}

// A hard case with a handle and latches, tinted by the class it serves.
std::shared_ptr<Sprite> CasePicture(int id) {
    Painter p(192, 192);
    static const Color32 shells[] = {{70, 76, 84, 255},   {96, 118, 80, 255},  {170, 70, 60, 255},
                                     {200, 150, 60, 255}, {70, 100, 150, 255}, {120, 90, 150, 255}};
    const Color32 shell = shells[std::abs(id) % 6];
    p.Box(96, 150, 30, 14, 8, kOutline, 0.0f);
    p.Box(96, 150, 22, 8, 5, Color32(0, 0, 0, 0), 0.0f);
    // The shell reaches up to y 142 and the handle down to 136. Drawing the shell second makes the
    // handle seem to come out from behind it.
    p.Box(96, 84, 84, 58, 14, kOutline, 0.0f);
    p.Box(96, 84, 80, 54, 12, shell);
    p.Line(18, 100, 174, 100, 3, Shade(shell, 0.6f));
    for (float x : {60.0f, 132.0f}) {
        p.Box(x, 104, 9, 12, 2, kOutline, 0.0f);
        p.Box(x, 104, 7, 10, 2, Color32(196, 200, 206, 255));
    }
    p.Box(96, 62, 26, 12, 3, Shade(shell, 1.25f));
    p.Ring(96, 62, 8, 3, kAccent);
    return p.Done();
}

// State icons: 0 owned for good (a tick), 1 prize copies (a stack), 2 time-limited (a clock).
std::shared_ptr<Sprite> CountPicture(int i) {
    Painter p(64, 64);
    const Color32 mark(240, 240, 240, 255);
    p.Ellipse(32, 32, 29, 29, kOutline, 0.0f);
    // Numbers other than 1 and 2 fall through to the green tick, here and in the marks below.
    p.Ellipse(32, 32, 26, 26,
              i == 2   ? Color32(200, 120, 30, 255)
              : i == 1 ? Color32(60, 110, 190, 255)
                       : Color32(60, 150, 80, 255));
    if (i == 2) {
        p.Ring(32, 32, 15, 4, mark);
        p.Line(32, 32, 32, 44, 4, mark), p.Line(32, 32, 41, 28, 4, mark);
    } else if (i == 1) {
        // Three bars centred at y 20, 30 and 40, each 8 high, so a gap of 2 separates them.
        for (int k = 0; k < 3; ++k)
            p.Box(32, 20.0f + k * 10, 14, 4, 2, mark, 0.0f);
    } else {
        p.Line(19, 33, 28, 23, 6, mark), p.Line(28, 23, 46, 42, 6, mark);
    }
    return p.Done();
}

// Currencies: 0 vb a gem, 1 kr a silver coin, 2 cr a crown.
std::shared_ptr<Sprite> CoinPicture(int coin) {
    Painter p(64, 64);
    if (coin == 0) {
        p.Ellipse(32, 32, 26, 26, kOutline, 0.0f);
        p.Ellipse(32, 32, 23, 23, Color32(60, 170, 230, 255), 0.4f);
        p.Line(20, 36, 32, 18, 4, Color32(200, 240, 255, 255));
        p.Line(32, 18, 44, 36, 4, Color32(200, 240, 255, 255));
    } else if (coin == 1) {
        p.Ellipse(32, 32, 26, 26, kOutline, 0.0f);
        p.Ellipse(32, 32, 23, 23, Color32(190, 196, 204, 255), 0.4f);
        p.Ring(32, 32, 15, 3, Color32(120, 126, 136, 255));
    } else {
        const Color32 gold(236, 184, 40, 255);
        p.Box(32, 20, 22, 7, 2, kOutline, 0.0f);
        p.Box(32, 20, 20, 5, 2, gold, 0.0f);
        // The prongs lean inwards: one starting at x 12 ends at 22 - 4 = 18, the middle one stays
        // at 32, and the one from 52 ends at 46.
        for (float x : {12.0f, 32.0f, 52.0f})
            p.Line(x, 22, (x + 32) * 0.5f + (x - 32) * 0.2f, 48, 7, gold);
        for (float x : {12.0f, 32.0f, 52.0f})
            p.Ellipse(x, 50, 4, 4, gold, 0.0f);
    }
    return p.Done();
}

// Experience: an orange chevron stack on a dark disc.
std::shared_ptr<Sprite> XpPicture() {
    Painter p(96, 96);
    p.Ellipse(48, 48, 44, 44, kOutline, 0.0f);
    p.Ellipse(48, 48, 40, 40, Color32(40, 46, 58, 255), 0.3f);
    // Chevrons start at y 30, 46 and 62 and peak 12 higher. The last, topmost one takes the accent
    // colour.
    for (int k = 0; k < 3; ++k) {
        const float y = 30.0f + k * 16;
        p.Line(26, y, 48, y + 12, 8, k == 2 ? kAccent : Color32(250, 200, 80, 255));
        p.Line(48, y + 12, 70, y, 8, k == 2 ? kAccent : Color32(250, 200, 80, 255));
    }
    return p.Done();
}

// A soft radial glow, white so a tint gives it its colour.
std::shared_ptr<Sprite> GlowPicture() {
    Painter p(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // d is 0 at the centre and 1 at the middle of each side; the corners lie beyond 1 and
            // are clamped to no cover. Squaring makes the fade gentler towards the rim: at d = 0.5
            // the cover is 0.25 * 0.9 = 0.225, an alpha of 57.
            const float d = std::hypot(x + 0.5f - 64.0f, y + 0.5f - 64.0f) / 64.0f;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            p.Blend(x, y, Color32(255, 255, 255, 255), a * a * 0.9f);
        }
    return p.Done();
}

// The machine: a painted steel cabinet with rivets, worn edges, a glass chamber, a coin slot and
// a marquee of lamps.
std::shared_ptr<Sprite> MachinePicture() {
    Painter p(256, 384);
    const Color32 steel(62, 70, 84, 255), paint(176, 44, 24, 255);
    p.Box(128, 192, 124, 188, 22, kOutline, 0.0f);
    p.Box(128, 192, 120, 184, 20, paint, 0.35f);
    // Brushed steel inner plate with a faint noise grain.
    p.Box(128, 200, 104, 150, 12, steel, 0.3f);
    // The alpha comes from arithmetic on y instead of a random source, so the grain is the same
    // each time. It stays between 4 and 14: y = 56 gives 2072 % 11 + 4 = 8. The half-unit offset
    // centres a one-unit line on a texel row, which keeps it crisp.
    for (int y = 56; y < 348; y += 3)
        p.Line(30, y + 0.5f, 226, y + 0.5f, 1, Color32(255, 255, 255, (y * 37 % 11) + 4));
    // The glass chamber with a highlight.
    p.Box(128, 214, 90, 118, 8, Color32(16, 20, 28, 255), 0.0f);
    // Alpha 200 lets some of the dark box beneath show through, so that box has to be painted
    // first.
    p.Box(128, 214, 86, 114, 6, Color32(40, 70, 96, 200), 0.25f);
    p.Line(62, 300, 92, 130, 6, Color32(255, 255, 255, 40));
    // Marquee lamps.
    for (int i = 0; i < 9; ++i) {
        // Nine lamps from x 40 to 216 in steps of 22, which is symmetrical about the cabinet's
        // centre at 128.
        p.Ellipse(40.0f + i * 22, 356, 7, 7, Color32(255, 214, 90, 255), 0.4f);
        p.Ring(40.0f + i * 22, 356, 7, 2, kOutline);
    }
    // Rivets along the edges, with worn paint showing metal at the corners.
    for (float y = 30; y < 370; y += 34)
        for (float x : {18.0f, 238.0f}) {
            p.Ellipse(x, y, 4, 4, Color32(200, 204, 210, 255), 0.5f);
        }
    for (float x : {18.0f, 238.0f})
        for (float y : {14.0f, 370.0f})
            p.Ellipse(x, y, 12, 10, Color32(150, 156, 164, 180), 0.2f);
    // Coin slot and the tray.
    p.Box(128, 64, 40, 14, 4, kOutline, 0.0f);
    p.Box(128, 64, 36, 10, 3, Color32(20, 22, 26, 255), 0.0f);
    p.Box(128, 30, 70, 12, 5, Color32(120, 126, 136, 255), 0.4f);
    return p.Done();
}

// A glossy loot box: lacquered lid and body with a band, a highlight streak; golden when `gold`.
std::shared_ptr<Sprite> LootPicture(bool gold) {
    Painter p(128, 128);
    const Color32 body = gold ? Color32(236, 176, 36, 255) : Color32(44, 92, 170, 255);
    const Color32 band = gold ? Color32(255, 240, 170, 255) : Color32(255, 68, 0, 255);
    p.Box(64, 60, 56, 44, 10, kOutline, 0.0f);
    p.Box(64, 60, 52, 40, 8, body, 0.45f);
    // The lid is 4 units wider than the body on each side and overlaps its top, so it must come
    // after the body.
    p.Box(64, 100, 60, 14, 6, kOutline, 0.0f);
    p.Box(64, 100, 56, 10, 5, Shade(body, 1.2f), 0.4f);
    p.Box(64, 72, 10, 52, 3, band, 0.2f);
    p.Ellipse(64, 80, 12, 10, Shade(band, 0.8f), 0.3f);
    // Translucent highlights come last because they tint whatever is already painted under them.
    p.Line(26, 84, 46, 40, 6, Color32(255, 255, 255, 90));
    p.Line(34, 106, 60, 106, 4, Color32(255, 255, 255, 120));
    return p.Done();
}

// A round slot lamp: lit (1) or dark (0).
std::shared_ptr<Sprite> LampPicture(bool lit) {
    Painter p(64, 64);
    p.Ellipse(32, 32, 28, 28, kOutline, 0.0f);
    p.Ellipse(32, 32, 24, 24, lit ? Color32(255, 120, 40, 255) : Color32(60, 64, 72, 255), 0.5f);
    p.Ellipse(24, 40, 8, 6, Color32(255, 255, 255, lit ? 150 : 50), 0.0f);
    return p.Done();
}

std::shared_ptr<Sprite> WeaponPicture(int folder, std::string_view file) {
    RegisterWeaponLoader();
    // The name is a weapon number with an optional camouflage after an underscore: "3_5" is weapon
    // 3 with camouflage 5, and "3" alone means camouflage 0. If either piece does not parse, no
    // picture is made.
    const size_t cut = file.find('_');
    auto number = IntText(file.substr(0, cut));
    auto camo =
        cut == std::string_view::npos ? std::optional<int32_t>(0) : IntText(file.substr(cut + 1));
    if (!number || !camo) return nullptr;
    auto weapon = Resources::Load<Weapon>("weapons/" + std::to_string(folder) + "/" +
                                          std::to_string(*number));
    if (!weapon || !weapon->model) return nullptr;
    return RenderWeaponIcon(*weapon->model, 256, 128, static_cast<size_t>(*camo));
}

// The order of the tests matters where shapes of path overlap. A branch that matches but cannot
// read its number returns null at once and does not try the later ones.
std::shared_ptr<Sprite> Draw(std::string_view path) {
    const auto parts = Split(path);
    if (parts.size() == 4 && parts[0] == "sclad" && parts[1] == "skins") {
        // The numbers are parsed to check them and to choose the variant, while the resource path
        // is built from the original text. Skin 5 gets variant 5 % 3 = 2.
        auto cl = IntText(parts[2]), n = IntText(parts[3]);
        if (!cl || !n) return nullptr;
        RegisterSkinLoader();
        auto skin = Resources::Load<SkinContainer>("skins/" + std::string(parts[2]) + "/" +
                                                   std::string(parts[3]));
        return skin ? SkinPicture(skin.get(), *n % 3) : nullptr;
    }
    // Must stand before the three-part weapon test, which would take "skins" for a folder number
    // and give up.
    if (path == "sclad/skins/no") return SkinPicture(nullptr, 0);
    if (parts.size() == 3 && parts[0] == "sclad") {
        auto folder = IntText(parts[1]);
        return folder ? WeaponPicture(*folder, parts[2]) : nullptr;
    }
    if (parts.size() == 2 && parts[0] == "sclad" && parts[1].starts_with("count")) {
        // Skips the five letters of "count", leaving the digits; the currency branch below does
        // the same with the four of "coin".
        auto i = IntText(parts[1].substr(5));
        return i ? CountPicture(*i) : nullptr;
    }
    if (parts.size() == 2 && parts[0] == "shop" && parts[1].starts_with("coin")) {
        auto i = IntText(parts[1].substr(4));
        return i ? CoinPicture(*i) : nullptr;
    }
    if (path == "shop/xp") return XpPicture();
    if (path == "kravix/glow") return GlowPicture();
    if (path == "kravix/machine") return MachinePicture();
    if (path == "kravix/box" || path == "kravix/gold") return LootPicture(path == "kravix/gold");
    if (path == "kravix/lamp0" || path == "kravix/lamp1") return LampPicture(path.back() == '1');
    if (parts.size() == 3 && parts[0] == "shop") {
        auto id = IntText(parts[2]);
        if (!id) return nullptr;
        if (parts[1] == "icon") return BoxPicture(*id);
        if (parts[1] == "keys") return CasePicture(*id);
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Sprite> EconomyPicture(std::string_view path) {
    if (auto found = Resources::Find<Sprite>(path)) return found;
    auto sprite = Draw(path);
    if (!sprite) {
        Log::Warning("no picture " + std::string(path));
        sprite = Sprite::Solid(Color32(40, 42, 48, 255));
    }
    // The fallback tile is registered too, so while it stays there a bad path is not drawn or
    // logged again. A weapon or skin that failed to load once likewise keeps its tile.
    Resources::Register<Sprite>(std::string(path), sprite);
    return sprite;
}

}  // namespace kravix
