/*
 * Paints the HUD's pictures in code from simple shapes on small canvases whose y axis points up.
 * DrawHudSprite passes the rest of a "hud/" path to Draw, and a rank path through RankNumber to
 * RankBadge; other paths give null. Shapes are laid back to front, so a dark outline has to be
 * filled before the lighter body over it. Nothing is kept here: each call that finds a picture
 * paints it anew.
 */
#include "game/controls/hud/HudSprites.h"

#include <charconv>
#include <cmath>

#include "game/controls/touch/IconPainter.h"

namespace kravix {
namespace {

using namespace shapes;

const Color kWhite = Color::white();
const Color kRed{0.94f, 0.16f, 0.15f, 1.0f};
const Color kGold{1.0f, 0.78f, 0.2f, 1.0f};
const Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
// The accent of the whole game, the lobby's orange.
const Color kAccent{1.0f, 68.0f / 255.0f, 0.0f, 1.0f};

// All offsets scale with s around c, which is not the middle of the height: the skull reaches 38 *
// s up, 34 * s down and 30 * s to either side. At s = 1.4 and c = (64, 64) it spans y from 16.4 to
// 117.2, inside a 128 canvas.
void Skull(IconPainter& p, Vector2 c, float s, Color col) {
    p.Fill(Circle({c.x, c.y + 8 * s}, 30 * s), col);
    p.Fill(Box({c.x, c.y - 22 * s}, Vector2{17, 12} * s, 4 * s), col);
    // The eyes, nose and teeth must come after both fills, because they are holes in what is
    // already painted.
    p.Cut(Circle({c.x - 12 * s, c.y + 6 * s}, 8 * s));
    p.Cut(Circle({c.x + 12 * s, c.y + 6 * s}, 8 * s));
    p.Cut(Polygon({{c.x, c.y - 2 * s}, {c.x - 5 * s, c.y - 12 * s}, {c.x + 5 * s, c.y - 12 * s}}));
    for (float x : {-8.0f, 0.0f, 8.0f})
        p.Cut(Line({c.x + x * s, c.y - 30 * s}, {c.x + x * s, c.y - 22 * s}, 2.5f * s));
}

void Arrow(IconPainter& p, Vector2 from, Vector2 to, float w, float head, Color c) {
    const Vector2 d = (to - from).normalized();
    const Vector2 n{-d.y, d.x};
    // The shaft ends where the tip begins, so the point lands exactly on `to`. The tip is `head`
    // long and 1.6 * head wide: 20 gives a width of 32. The two ends must differ, or there is no
    // direction to build it from.
    const Vector2 base = to - d * head;
    p.Fill(Line(from, base, w), c);
    p.Fill(Polygon({to, base + n * head * 0.8f, base - n * head * 0.8f}), c);
}

void SlideMark(IconPainter& p, Color c) {
    p.Fill(Line({14, 22}, {114, 22}, 7), c);
    Arrow(p, {24, 40}, {108, 40}, 9, 20, c);
}

std::shared_ptr<Sprite> KillKind(bool slide, bool jump, bool head) {
    IconPainter p(128, 128);
    if (slide) SlideMark(p, kGold);
    // A head shot moves the arrow from x 64 to x 24 to make room for the skull. The tip then
    // reaches x 44.8 and the skull, centred at 76 with scale 1, begins at 46.
    if (jump) Arrow(p, {head ? 24.0f : 64.0f, 14}, {head ? 24.0f : 64.0f, 112}, 10, 26, kGold);
    if (head) {
        const bool alone = !slide && !jump;
        Skull(p, alone ? Vector2{64, 64} : Vector2{76, 76}, alone ? 1.4f : 1.0f, kWhite);
    }
    return p.ToSprite();
}

// A shape whose "distance" hands the painter a coverage directly (0.5 - alpha).
Shape Gradient(int w, int h, float inner) {
    return {[w, h, inner](Vector2 q) {
                const float x = (q.x / static_cast<float>(w)) * 2.0f - 1.0f;
                const float y = (q.y / static_cast<float>(h)) * 2.0f - 1.0f;
                // Dividing by the root of 2 makes r 1 in the corners; it is 0 in the middle and
                // about 0.71 halfway along an edge.
                const float r = std::sqrt(x * x + y * y) / std::sqrt(2.0f);
                const float t = Mathf::Clamp01((r - inner) / (1.0f - inner));
                // A smooth step from 0.5 (clear) up to `inner` down to -0.5 (full) in the corners.
                // With inner 0.3, an r of 0.65 gives t = 0.5 and half coverage. `inner` must stay
                // below 1, as the line above divides by 1 - inner.
                return 0.5f - t * t * (3.0f - 2.0f * t);
            },
            {0, 0, static_cast<float>(w), static_cast<float>(h)}};
}

// Tiers of five ranks change the badge's colour; within a tier, one to five chevrons.
std::shared_ptr<Sprite> RankBadge(int rank) {
    static constexpr Color kTiers[] = {{0.55f, 0.6f, 0.65f, 1},  {0.45f, 0.7f, 0.4f, 1},
                                       {0.3f, 0.6f, 0.85f, 1},   {0.55f, 0.4f, 0.85f, 1},
                                       {0.85f, 0.55f, 0.25f, 1}, {0.85f, 0.3f, 0.3f, 1},
                                       {0.95f, 0.8f, 0.25f, 1}};
    // The seven colours last for 35 ranks and then repeat with a star. Rank 38 gives 37 / 5 = 7,
    // so tier 0 again, with 37 % 5 + 1 = 3 chevrons and the star. RankNumber admits only 1 to 90,
    // which keeps the index inside the table.
    const int tier = ((rank - 1) / 5) % 7;
    const int chevrons = (rank - 1) % 5 + 1;
    const bool starred = (rank - 1) / 35 > 0;
    IconPainter p(128, 128);
    p.Fill(Polygon({{64, 122}, {116, 100}, {112, 40}, {64, 6}, {16, 40}, {12, 100}}), kShade);
    p.Fill(Polygon({{64, 116}, {110, 96}, {106, 42}, {64, 12}, {22, 42}, {18, 96}}), kTiers[tier]);
    for (int i = 0; i < chevrons; ++i) {
        // Chevrons stack downwards with their points down. The fifth starts at y 36 and dips to
        // 24, still above the badge's lower tip at 12.
        const float y = 92.0f - static_cast<float>(i) * 14.0f;
        p.Fill(Line({38, y}, {64, y - 12}, 7), kWhite);
        p.Fill(Line({64, y - 12}, {90, y}, 7), kWhite);
    }
    if (starred) p.Fill(Circle({64, 104}, 6), kWhite);
    auto sprite = p.ToSprite();
    // About 266.7, so the 128 pixels span 0.48 units, as much as 48 pixels would at 100 per unit.
    // The badge is drawn finer without becoming larger.
    sprite->pixelsPerUnit = 100.0f * 128.0f / 48.0f;
    return sprite;
}

bool RankNumber(std::string_view digits, int& rank) {
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), rank);
    // The whole text must be a number: "7a" stops before the end, an empty text sets an error and
    // "91" is out of range. `rank` may have been written even when the result is false.
    return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && rank >= 1 && rank <= 90;
}

std::shared_ptr<Sprite> Draw(std::string_view name) {
    if (name == "stroke") {
        IconPainter p(10, 28);
        // Box takes half sizes, so this one fills the 10 by 28 canvas and the white one leaves a
        // dark rim 2 pixels wide.
        p.Fill(Box({5, 14}, {5, 14}, 1), kShade);
        p.Fill(Box({5, 14}, {3, 12}, 1), kWhite);
        return p.ToSprite();
    }
    if (name == "hit") {
        IconPainter p(40, 40);
        p.Fill(Line({6, 6}, {34, 34}, 7), kShade);
        p.Fill(Line({7, 7}, {33, 33}, 4.5f), kWhite);
        return p.ToSprite();
    }
    if (name == "head") return KillKind(false, false, true);
    if (name == "slide") return KillKind(true, false, false);
    if (name == "slideHead") return KillKind(true, false, true);
    if (name == "jump") return KillKind(false, true, false);
    if (name == "jumpHead") return KillKind(false, true, true);
    if (name == "headshot") {
        IconPainter p(64, 64);
        // The centre sits a little low because the skull reaches further up than down: at 0.8 it
        // spans y from 2.8 to 60.4.
        Skull(p, {32, 30}, 0.8f, kWhite);
        return p.ToSprite();
    }
    // The feed's mark of a death with no weapon (a fall): a skull over a drop.
    if (name == "suicide") {
        IconPainter p(64, 64);
        // The skull's jaw ends at y 17.6, which leaves the space beneath it for the arrow from 16
        // down to 1.
        Skull(p, {32, 38}, 0.6f, kWhite);
        Arrow(p, {32, 16}, {32, 1}, 4, 8, kGold);
        return p.ToSprite();
    }
    // The feed's mark of a revive: a medic's cross.
    if (name == "revive") {
        IconPainter p(64, 64);
        p.Fill(Circle({32, 32}, 29), kShade);
        p.Fill(Box({32, 32}, {22, 7}, 2), Color(0.3f, 0.85f, 0.4f, 1.0f));
        p.Fill(Box({32, 32}, {7, 22}, 2), Color(0.3f, 0.85f, 0.4f, 1.0f));
        return p.ToSprite();
    }
    if (name == "arrow") {
        IconPainter p(96, 64);
        // Pointing down: the arrow sits below the centre and the marker turns it round.
        p.Fill(Polygon({{48, 2}, {92, 56}, {48, 42}, {4, 56}}), Color(0.94f, 0.16f, 0.15f, 0.85f));
        return p.ToSprite();
    }
    // The bomb marker: a round charge with its burning fuse on a dark disc ringed in the accent.
    if (name == "bomb") {
        IconPainter p(96, 96);
        p.Fill(Circle({48, 48}, 46), Color(0.0f, 0.0f, 0.0f, 0.6f));
        p.Fill(Ring({48, 48}, 41, 5), kAccent);
        p.Fill(Circle({43, 41}, 20), kWhite);
        p.Fill(Polygon({{50, 57}, {58, 49}, {65, 56}, {57, 64}}), kWhite);
        p.Fill(Line({61, 60}, {67, 70}, 3.5f), Color(0.85f, 0.8f, 0.7f, 1.0f));
        p.Fill(Circle({69, 73}, 7), kAccent);
        p.Fill(Circle({69, 73}, 3.5f), kGold);
        // A glint that gives the body its roundness.
        p.Fill(Circle({36, 49}, 5), Color(0.8f, 0.82f, 0.86f, 1.0f));
        return p.ToSprite();
    }
    // The bomb marker's pointer at the screen's edge, pointing up.
    if (name == "edge") {
        IconPainter p(48, 36);
        p.Fill(Polygon({{24, 35}, {47, 3}, {24, 12}, {1, 3}}), Color(0.0f, 0.0f, 0.0f, 0.55f));
        p.Fill(Polygon({{24, 31}, {42, 6}, {24, 14}, {6, 6}}), kAccent);
        return p.ToSprite();
    }
    if (name == "shade") {
        IconPainter p(256, 144);
        p.Fill(Gradient(256, 144, 0.3f), Color(0.0f, 0.0f, 0.0f, 0.42f));
        return p.ToSprite();
    }
    if (name == "vignette") {
        IconPainter p(256, 144);
        // The red begins at 0.55 of the way to the corners, against 0.3 for the shade, so more of
        // the view's middle stays clear.
        p.Fill(Gradient(256, 144, 0.55f), Color(kRed.r, kRed.g, kRed.b, 0.7f));
        return p.ToSprite();
    }
    if (name == "bar") {
        IconPainter p(32, 16);
        p.Fill(Box({16, 8}, {15, 7}, 3), kWhite);
        return p.ToSprite();
    }
    if (name == "row") {
        IconPainter p(32, 16);
        p.Fill(Box({16, 8}, {16, 8}, 3), Color(0.05f, 0.06f, 0.08f, 0.55f));
        return p.ToSprite();
    }
    if (name == "local") {
        IconPainter p(32, 16);
        p.Fill(Box({16, 8}, {16, 8}, 3), Color(0.26f, 0.59f, 0.77f, 0.6f));
        return p.ToSprite();
    }
    if (name == "killer") {
        IconPainter p(48, 48);
        p.Fill(Polygon({{24, 4}, {44, 40}, {4, 40}}), kRed);
        Skull(p, {24, 30}, 0.3f, kWhite);
        return p.ToSprite();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Sprite> DrawHudSprite(std::string_view path) {
    constexpr std::string_view kHud = "hud/";
    constexpr std::string_view kRank = "rank/Rank";
    if (path.starts_with(kHud)) return Draw(path.substr(kHud.size()));
    int rank = 0;
    if (path.starts_with(kRank) && RankNumber(path.substr(kRank.size()), rank))
        return RankBadge(rank);
    return nullptr;
}

}  // namespace kravix
