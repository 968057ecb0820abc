/*
 * Supplies the sprites of the controls by resource path, painting an icon in code when no image is
 * found. ControlSprites::Load looks in the resource registry, then for a .png, then asks
 * DrawControlSprite and last DrawHudSprite; a painted sprite is registered, so later requests
 * share it. DrawControlSprite picks a painter by path prefix, and the painters build each icon
 * from small glyph helpers. Coordinates have y pointing up, and later fills land on top of earlier
 * ones, so the order of calls within an icon matters.
 */
#include "game/controls/touch/ControlSprites.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/controls/hud/HudSprites.h"
#include "game/controls/touch/IconPainter.h"

namespace kravix {
namespace {

using namespace shapes;

constexpr int kIcon = 128;
constexpr Vector2 kMid{64.0f, 64.0f};
const Color kWhite = Color::white();
const Color kBackdrop{0.06f, 0.08f, 0.1f, 0.5f};

// Every round button: a dark disc with a light rim, the glyph on top, designed on a 128 grid and
// drawn `size` texels wide, which is also the button's size in the HUD.
IconPainter Round(int size) {
    // The third argument scales the 128 grid to the real size: at 176 texels one grid unit is
    // 1.375 texels, so glyphs can be placed around kMid whatever the button size.
    IconPainter p(size, size, static_cast<float>(size) / kIcon);
    p.Fill(Circle(kMid, 60.0f), kBackdrop);
    p.Fill(Ring(kMid, 58.0f, 4.0f), Color(1.0f, 1.0f, 1.0f, 0.85f));
    return p;
}

// Box takes half extents, so at scale 1.3 the body runs from y 28 to 80, the round tip tops out at
// 94.3 and the rim sits at 22.8. Only x moves the bullet; its height is tied to y 54.
void Bullet(IconPainter& p, float x, float scale, Color c) {
    p.Fill(Box({x, 54.0f}, Vector2{11.0f, 20.0f} * scale), c);
    p.Fill(Circle({x, 54.0f + 20.0f * scale}, 11.0f * scale), c);
    p.Fill(Box({x, 54.0f - 24.0f * scale}, Vector2{13.0f, 3.0f} * scale), c);
}

void Cross(IconPainter& p, Vector2 c, float arm, float thick, Color col) {
    p.Fill(Box(c, {thick, arm}, 3.0f), col);
    p.Fill(Box(c, {arm, thick}, 3.0f), col);
}

void ShieldShape(IconPainter& p, Vector2 c, float s, Color col) {
    p.Fill(Polygon({{c.x, c.y + 34 * s},
                    {c.x + 28 * s, c.y + 24 * s},
                    {c.x + 26 * s, c.y - 6 * s},
                    {c.x, c.y - 36 * s},
                    {c.x - 26 * s, c.y - 6 * s},
                    {c.x - 28 * s, c.y + 24 * s}}),
           col);
}

// Each hair runs from 0.35 to 1.35 of the radius, crossing the ring and leaving the middle open
// for the dot: with r 24 that is 8.4 to 32.4 units from the centre.
void Scope(IconPainter& p, Vector2 c, float r, float w, Color col) {
    p.Fill(Ring(c, r, w), col);
    p.Fill(Line({c.x, c.y + r * 0.35f}, {c.x, c.y + r * 1.35f}, w), col);
    p.Fill(Line({c.x, c.y - r * 0.35f}, {c.x, c.y - r * 1.35f}, w), col);
    p.Fill(Line({c.x + r * 0.35f, c.y}, {c.x + r * 1.35f, c.y}, w), col);
    p.Fill(Line({c.x - r * 0.35f, c.y}, {c.x - r * 1.35f, c.y}, w), col);
    p.Fill(Circle(c, w * 0.8f), col);
}

// The handle rises to the upper right at 45 degrees; the jaw is cut off-centre from the head,
// farther along the same diagonal, so it opens outwards.
void Wrench(IconPainter& p, Vector2 c, float s, Color col) {
    p.Fill(Line({c.x - 22 * s, c.y - 22 * s}, {c.x + 12 * s, c.y + 12 * s}, 12 * s), col);
    p.Fill(Circle({c.x + 18 * s, c.y + 18 * s}, 16 * s), col);
    // The open jaw.
    p.Cut(Circle({c.x + 26 * s, c.y + 26 * s}, 9 * s));
}

void Arrow(IconPainter& p, Vector2 from, Vector2 to, float w, float head, Color c) {
    const Vector2 d = (to - from).normalized();
    const Vector2 n{-d.y, d.x};
    const Vector2 base = to - d * head;
    p.Fill(Line(from, base, w), c);
    p.Fill(Polygon({to, base + n * head * 0.8f, base - n * head * 0.8f}), c);
}

// A positive drop puts the arms below the tip, so the chevron points up; a negative one turns it
// over. The crouch icon passes -24 with its tip at y 48, which puts the arm ends at y 72 and
// points it down.
void Chevron(IconPainter& p, Vector2 tip, float half, float drop, float w, Color c) {
    p.Fill(Line({tip.x - half, tip.y - drop}, tip, w), c);
    p.Fill(Line(tip, {tip.x + half, tip.y - drop}, w), c);
}

void Grenade(IconPainter& p, Vector2 c, float s, Color col) {
    p.Fill(Ellipse({c.x, c.y - 6 * s}, Vector2{24, 28} * s), col);
    p.Fill(Box({c.x, c.y + 26 * s}, Vector2{10, 6} * s, 2), col);
    p.Fill(Line({c.x + 8 * s, c.y + 30 * s}, {c.x + 26 * s, c.y + 14 * s}, 5 * s), col);
    p.Fill(Ring({c.x - 16 * s, c.y + 30 * s}, 7 * s, 4 * s), col);
    // The groove is cut last, because it has to go through the body filled above.
    p.Cut(Line({c.x - 24 * s, c.y - 6 * s}, {c.x + 24 * s, c.y - 6 * s}, 3 * s));
}

void Bomb(IconPainter& p, Vector2 c, float s, Color col) {
    p.Fill(Box(c, Vector2{34, 22} * s, 4 * s), col);
    p.Cut(Box({c.x - 8 * s, c.y + 4 * s}, Vector2{14, 8} * s, 2 * s));
    p.Fill(Circle({c.x + 20 * s, c.y + 6 * s}, 5 * s), Color(0.95f, 0.2f, 0.15f, 1));
    p.Fill(Line({c.x - 26 * s, c.y - 12 * s}, {c.x + 26 * s, c.y - 12 * s}, 3 * s),
           Color(0.95f, 0.2f, 0.15f, 1));
}

using Drawer = std::function<void(IconPainter&)>;

// The glyph is painted after the disc, so it stays on top. It runs before this returns and is not
// kept, which is why callers may capture their local colours by reference.
std::shared_ptr<Sprite> RoundIcon(int size, const Drawer& glyph) {
    IconPainter p = Round(size);
    glyph(p);
    return p.ToSprite();
}

// The class glyphs: 1 assault, 2 medic, 3 engineer, 4 sniper.
void ClassGlyph(IconPainter& p, int gameClass, Color c) {
    switch (gameClass) {
        case 1:
            for (float x : {42.0f, 64.0f, 86.0f})
                Bullet(p, x, 0.8f, c);
            break;
        case 2:
            Cross(p, kMid, 32.0f, 11.0f, c);
            break;
        case 3:
            Wrench(p, kMid, 1.2f, c);
            break;
        // Class 4 comes here, as would any number outside 1 to 3; ClassPath lets only 1 to 4
        // through.
        default:
            Scope(p, kMid, 24.0f, 5.0f, c);
            break;
    }
}

std::shared_ptr<Sprite> ClassIcon(int gameClass, bool active) {
    IconPainter p(kIcon, kIcon);
    const Color back = active ? Color(0.96f, 0.66f, 0.12f, 0.95f) : kBackdrop;
    p.Fill(Box(kMid, {58.0f, 58.0f}, 14.0f), back);
    p.Fill(Outline(Box(kMid, {56.0f, 56.0f}, 12.0f), 4.0f), Color(1, 1, 1, 0.85f));
    ClassGlyph(p, gameClass, active ? Color(0.1f, 0.08f, 0.05f, 1) : kWhite);
    return p.ToSprite();
}

// The small class icons of the plates, the scoreboard and the feed; a dead player's is grey and
// crossed out.
std::shared_ptr<Sprite> TeamIcon(int gameClass, bool dead) {
    IconPainter p(kIcon, kIcon);
    p.Fill(Circle(kMid, 58.0f), Color(0.05f, 0.06f, 0.08f, 0.6f));
    ClassGlyph(p, gameClass, dead ? Color(0.6f, 0.6f, 0.6f, 1) : kWhite);
    if (dead) {
        const Color red{0.94f, 0.16f, 0.15f, 1};
        p.Fill(Line({30, 30}, {98, 98}, 10), red);
        p.Fill(Line({30, 98}, {98, 30}, 10), red);
    }
    auto sprite = p.ToSprite();
    // A larger value makes the sprite smaller: 128 texels at about 266.7 per unit, times the 100
    // reference pixels per unit, gives 48.
    sprite->pixelsPerUnit = 100.0f * kIcon / 48.0f;  // 48 units at native size
    return sprite;
}

// "1", "3activ", "2kill": the class digit and what follows it.
bool ClassPath(std::string_view rest, std::string_view suffix, int& gameClass) {
    // For "3activ" with the suffix "activ" this leaves "3" and sets gameClass to 3. An empty
    // suffix matches any text, but the length check then rejects "3activ", so a plain icon is not
    // confused with an active one. On failure gameClass is left as it was.
    if (!rest.ends_with(suffix)) return false;
    rest.remove_suffix(suffix.size());
    if (rest.size() != 1 || rest[0] < '1' || rest[0] > '4') return false;
    gameClass = rest[0] - '0';
    return true;
}

// The joystick's two wide zones, laid out directly on 200 by 110 texels rather than on the 128
// grid: stacked chevrons for running, a slanted arrow over a ground line for sliding.
std::shared_ptr<Sprite> Zone(bool run) {
    IconPainter p(200, 110);
    p.Fill(Box({100, 55}, {96, 51}, 26), kBackdrop);
    p.Fill(Outline(Box({100, 55}, {94, 49}, 24), 4), Color(1, 1, 1, 0.85f));
    if (run) {
        Chevron(p, {100, 78}, 24, 20, 9, kWhite);
        Chevron(p, {100, 52}, 24, 20, 9, kWhite);
    } else {
        p.Fill(Line({56, 28}, {144, 28}, 6), kWhite);
        Arrow(p, {70, 40}, {130, 80}, 9, 18, kWhite);
    }
    return p.ToSprite();
}

// Takes the name without its "controls/" prefix. The round button sizes are set here, one per
// icon, and an unknown name gives null so that the caller can try elsewhere.
std::shared_ptr<Sprite> Draw(std::string_view name) {
    const Color heal{0.45f, 1.0f, 0.55f, 1};
    const Color armour{0.5f, 0.75f, 1.0f, 1};
    if (name == "fire") return RoundIcon(176, [](IconPainter& p) { Bullet(p, 64, 1.3f, kWhite); });
    if (name == "revive")
        return RoundIcon(176, [](IconPainter& p) {
            p.Fill(Polygon({{74, 104}, {40, 60}, {60, 60}, {50, 22}, {88, 70}, {68, 70}}),
                   Color(1.0f, 0.9f, 0.3f, 1));
        });
    if (name == "heal")
        return RoundIcon(176, [&](IconPainter& p) { Cross(p, kMid, 32, 11, heal); });
    if (name == "armour")
        return RoundIcon(176, [&](IconPainter& p) { ShieldShape(p, kMid, 1.1f, armour); });
    if (name == "mine")
        return RoundIcon(176, [](IconPainter& p) {
            p.Fill(Ellipse({64, 54}, {38, 14}), Color(1.0f, 0.7f, 0.3f, 1));
            p.Fill(Box({64, 66}, {18, 7}, 3), Color(1.0f, 0.7f, 0.3f, 1));
            p.Fill(Circle({64, 78}, 6), Color(1.0f, 0.25f, 0.2f, 1));
        });
    if (name == "grenade")
        return RoundIcon(
            176, [](IconPainter& p) { Grenade(p, kMid, 1.1f, Color(0.75f, 0.9f, 0.5f, 1)); });
    if (name == "aim") return RoundIcon(140, [](IconPainter& p) { Scope(p, kMid, 22, 6, kWhite); });
    if (name == "healSelf")
        return RoundIcon(140, [&](IconPainter& p) {
            Cross(p, kMid, 24, 9, heal);
            p.Fill(Ring(kMid, 42, 5), heal);
        });
    if (name == "armourSelf")
        return RoundIcon(140, [&](IconPainter& p) {
            ShieldShape(p, kMid, 0.8f, armour);
            p.Fill(Ring(kMid, 42, 5), armour);
        });
    if (name == "reload")
        return RoundIcon(128, [](IconPainter& p) {
            // The arrowhead closes one end of the open circle: its base is centred near (87, 83),
            // the point at 40 degrees on the radius 30 circle around kMid. Changing the arc's
            // radius or that angle means moving the three corners too.
            p.Fill(Arc(kMid, 30, 10, 40, 320), kWhite);
            p.Fill(Polygon({{96, 72}, {96.2f, 90.7f}, {77.8f, 75.3f}}), kWhite);
        });
    if (name == "crouch")
        return RoundIcon(120, [](IconPainter& p) {
            Chevron(p, {64, 48}, 24, -24, 10, kWhite);
            p.Fill(Box({64, 34}, {28, 5}, 2), kWhite);
        });
    if (name == "jump")
        return RoundIcon(136, [](IconPainter& p) { Arrow(p, {64, 28}, {64, 98}, 10, 26, kWhite); });
    if (name == "pivot")
        return RoundIcon(100, [](IconPainter& p) {
            Arrow(p, {64, 64}, {102, 64}, 8, 18, kWhite);
            Arrow(p, {64, 64}, {26, 64}, 8, 18, kWhite);
        });
    if (name == "view")
        return RoundIcon(100, [](IconPainter& p) {
            p.Fill(Ellipse(kMid, {42, 24}), kWhite);
            // The smaller ellipse hollows out the eye, leaving an outline; the pupil must be
            // filled after this cut, or it would be removed with the rest.
            p.Cut(Ellipse(kMid, {35, 18}));
            p.Fill(Circle(kMid, 12), kWhite);
        });
    if (name == "tab")
        return RoundIcon(90, [](IconPainter& p) {
            for (float y : {84.0f, 64.0f, 44.0f}) {
                p.Fill(Box({46, y}, {6, 6}, 2), kWhite);
                p.Fill(Box({74, y}, {22, 6}, 2), kWhite);
            }
        });
    if (name == "pause")
        return RoundIcon(90, [](IconPainter& p) {
            p.Fill(Box({50, 64}, {8, 26}, 2), kWhite);
            p.Fill(Box({78, 64}, {8, 26}, 2), kWhite);
        });
    if (name == "bombDrop")
        return RoundIcon(110, [](IconPainter& p) {
            Bomb(p, {64, 78}, 0.7f, kWhite);
            Arrow(p, {64, 58}, {64, 22}, 8, 16, kWhite);
        });
    if (name == "plant") return RoundIcon(160, [](IconPainter& p) { Bomb(p, kMid, 1.0f, kWhite); });
    if (name == "defuse")
        return RoundIcon(160, [&](IconPainter& p) {
            Bomb(p, {64, 74}, 0.7f, kWhite);
            Wrench(p, {64, 44}, 0.8f, armour);
        });
    if (name == "ring") {
        IconPainter p(256, 256);
        p.Fill(Circle({128, 128}, 120), Color(0.05f, 0.06f, 0.08f, 0.25f));
        p.Fill(Ring({128, 128}, 118, 6), Color(1, 1, 1, 0.8f));
        return p.ToSprite();
    }
    if (name == "handle") {
        IconPainter p(kIcon, kIcon);
        p.Fill(Circle(kMid, 58), Color(1, 1, 1, 0.75f));
        p.Fill(Ring(kMid, 56, 4), kWhite);
        return p.ToSprite();
    }
    if (name == "run") return Zone(true);
    if (name == "slide") return Zone(false);
    if (name == "slot") {
        IconPainter p(150, 80);
        p.Fill(Box({75, 40}, {73, 38}, 12), kWhite);
        return p.ToSprite();
    }
    if (name == "bar") {
        IconPainter p(32, 16);
        p.Fill(Box({16, 8}, {15, 7}, 3), kWhite);
        return p.ToSprite();
    }
    if (name == "radial") {
        IconPainter p(kIcon, kIcon);
        p.Fill(Ring(kMid, 54, 10), kWhite);
        return p.ToSprite();
    }
    if (name == "line") {
        IconPainter p(96, 12);
        p.Fill(Box({48, 6}, {46, 4}, 3), Color(0.96f, 0.66f, 0.12f, 1));
        return p.ToSprite();
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Sprite> DrawControlSprite(std::string_view path) {
    constexpr std::string_view kControls = "controls/";
    constexpr std::string_view kClass = "UI/";
    constexpr std::string_view kTeam = "teamIcon/";
    int c = 0;
    if (path.starts_with(kControls)) return Draw(path.substr(kControls.size()));
    if (path.starts_with(kClass)) {
        const std::string_view rest = path.substr(kClass.size());
        // "UI/2activ" gives the highlighted medic tile and "UI/2" the plain one. Anything else
        // after the prefix falls through to null.
        if (ClassPath(rest, "activ", c)) return ClassIcon(c, true);
        if (ClassPath(rest, "", c)) return ClassIcon(c, false);
    }
    if (path.starts_with(kTeam)) {
        const std::string_view rest = path.substr(kTeam.size());
        if (ClassPath(rest, "kill", c)) return TeamIcon(c, true);
        if (ClassPath(rest, "", c)) return TeamIcon(c, false);
    }
    return nullptr;
}

std::shared_ptr<Sprite> ControlSprites::Load(std::string_view path) {
    // Comes first, so an icon that has been painted once is neither searched for on disk nor
    // painted again.
    if (auto known = Resources::Find<Sprite>(path)) return known;
    if (Resources::Locate(path, {".png"})) {
        // The loader has to be known before Load can turn the file into a sprite.
        Sprite::RegisterLoader();
        // Art that fails to load is not the end: the painted version below takes its place.
        if (auto art = Resources::Load<Sprite>(path)) return art;
    }
    std::shared_ptr<Sprite> drawn = DrawControlSprite(path);
    if (!drawn) drawn = DrawHudSprite(path);
    if (!drawn) {
        // Nothing is registered for an unknown path, so each further request searches and warns
        // again.
        Log::Warning("no sprite " + std::string(path));
        return nullptr;
    }
    Resources::Register<Sprite>(std::string(path), drawn);
    return drawn;
}

std::vector<std::shared_ptr<Sprite>> ControlSprites::FireFrames() {
    std::vector<std::shared_ptr<Sprite>> out;
    // The order is the frame number that fireBut::ChangeFrame takes, 0 to 5. A sprite that cannot
    // be had is still added, as null, so the ones after it keep their numbers.
    for (const char* n : {"fire", "revive", "heal", "armour", "mine", "grenade"})
        out.push_back(Load(std::string("controls/") + n));
    return out;
}

std::vector<std::shared_ptr<Sprite>> ControlSprites::AimFrames() {
    std::vector<std::shared_ptr<Sprite>> out;
    // Same rule for aimBut: 0 aim, 1 heal self, 2 armour self.
    for (const char* n : {"aim", "healSelf", "armourSelf"})
        out.push_back(Load(std::string("controls/") + n));
    return out;
}

}  // namespace kravix
