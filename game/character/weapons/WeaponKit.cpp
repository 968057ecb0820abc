/*
 * Expands a short kit description into the boxes, rounded blocks and tubes of a weapon model.
 * ExpandWeaponKit reads the type and hands over to one builder, which reads its measures through
 * the DataReader, appends parts and returns anchors such as the muzzle. All builders share one
 * frame: the hand is near the origin, z runs forward, y up and x to the right. Neighbouring parts
 * are placed by repeating the same offsets in several functions, so a changed measure often has a
 * partner elsewhere that must follow.
 */
#include "game/character/weapons/WeaponKit.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/math/Mathf.h"
#include "game/character/weapons/KitParts.h"
#include "game/character/weapons/ToolKit.h"
#include "game/character/weapons/WeaponModel.h"

namespace kravix {
namespace {

// The x rotation that swings a part's downward axis forward by `degrees` (a magazine's rake, a
// grip's slant back is negative).
Vector3 RakeForward(float degrees) {
    return {-degrees, 0.0f, 0.0f};
}

// Where a part of `length` hanging from `top` at `degrees` forward has its centre, and its end.
Vector3 HangCentre(const Vector3& top, float length, float degrees) {
    // The same turn as RakeForward gives, so a part needs the same degrees in both calls or it
    // comes away from its top. The long grip, 0.105 at -15 degrees from (0, -0.005, 0.005), gets
    // its centre at about (0, -0.056, -0.009). Passing twice the length gives the far end instead
    // of the centre.
    const float a = degrees * Mathf::Deg2Rad;
    return top + Vector3{0.0f, -std::cos(a), std::sin(a)} * (length * 0.5f);
}

// The measures of a long gun, with the values that stand when a kit leaves them out. The receiver
// runs from `back` for `length`, so by default its front is at -0.05 + 0.36 = 0.31 and the barrel
// ends at 0.65. `magAt` is a z position counted from the origin, not from the receiver.
struct Long {
    float back = -0.05f, length = 0.36f, height = 0.085f, width = 0.055f;
    float barrel = 0.34f, bore = 0.022f;
    std::string muzzle = "none";
    std::string handguard = "rail";
    float guard = 0.22f;
    std::string stock = "fixed";
    float stockLength = 0.26f;
    std::string magazine = "straight";
    float magLength = 0.17f, magAt = 0.16f;
    std::string sight = "iron";
    bool bolt = false, bipod = false;
};

constexpr float kBore = 0.06f;  // the barrel's height above the grip
constexpr float kMid = 0.045f;  // the receiver's middle

// Reports a kind outside the list but leaves the text as it was read, so the caller goes on with
// it. The match is exact, including upper and lower case. A kind added to a list also needs its
// branch in the function that draws it.
void OneOf(DataReader& r, const char* member, const std::string& v,
           std::initializer_list<std::string_view> allowed) {
    if (std::find(allowed.begin(), allowed.end(), v) == allowed.end())
        r.Fail(member, "names a kind that does not exist: " + v);
}

// A group for which r.Object gives null is passed over and keeps the defaults of Long. The kinds
// are checked outside the groups, so a default is checked as well and has to be in its list.
Long ReadLong(const DataJson& k, DataReader& r) {
    Long l;
    if (const DataJson* o = r.Object(k, "receiver")) {
        r.Float(*o, "back", l.back, false, -0.5f, 0.5f);
        r.Float(*o, "length", l.length, false, 0.05f, 1.0f);
        r.Float(*o, "height", l.height, false, 0.02f, 0.2f);
        r.Float(*o, "width", l.width, false, 0.02f, 0.12f);
    }
    if (const DataJson* o = r.Object(k, "barrel")) {
        r.Float(*o, "length", l.barrel, false, 0.02f, 1.2f);
        r.Float(*o, "bore", l.bore, false, 0.005f, 0.06f);
    }
    r.Text(k, "muzzle", l.muzzle);
    OneOf(r, "muzzle", l.muzzle, {"none", "brake", "flash", "suppressor", "compensator", "choke"});
    if (const DataJson* o = r.Object(k, "handguard")) {
        r.Text(*o, "style", l.handguard);
        r.Float(*o, "length", l.guard, false, 0.0f, 0.8f);
    }
    OneOf(r, "handguard", l.handguard, {"none", "rail", "wood", "slim", "pump", "vent"});
    if (const DataJson* o = r.Object(k, "stock")) {
        r.Text(*o, "style", l.stock);
        r.Float(*o, "length", l.stockLength, false, 0.0f, 0.6f);
    }
    OneOf(r, "stock", l.stock, {"none", "fixed", "skeleton", "folding", "tube", "precision"});
    if (const DataJson* o = r.Object(k, "magazine")) {
        r.Text(*o, "shape", l.magazine);
        r.Float(*o, "length", l.magLength, false, 0.0f, 0.6f);
        r.Float(*o, "at", l.magAt, false, -0.3f, 0.8f);
    }
    OneOf(r, "magazine", l.magazine, {"none", "straight", "curved", "drum", "box", "tube"});
    r.Text(k, "sight", l.sight);
    OneOf(r, "sight", l.sight, {"none", "iron", "dot", "holo", "scope"});
    r.Bool(k, "bolt", l.bolt);
    r.Bool(k, "bipod", l.bipod);
    return l;
}

// Takes no measures: the grip and trigger sit at the same place on each long gun, whatever the
// receiver looks like. The guard's lower bar reaches from z 0.0125 to 0.0875, and the upright at
// 0.085 closes its front end.
void Grip(Parts& p) {
    p.Round({0.032f, 0.105f, 0.044f}, HangCentre({0, -0.005f, 0.005f}, 0.105f, -15.0f), "grip",
            RakeForward(-15.0f));
    // The trigger in its guard, just ahead of the grip.
    p.Box({0.008f, 0.007f, 0.075f}, {0, -0.03f, 0.05f}, "metal");
    p.Box({0.008f, 0.032f, 0.008f}, {0, -0.015f, 0.085f}, "metal");
    p.Box({0.006f, 0.024f, 0.008f}, {0, -0.008f, 0.045f}, "metal", RakeForward(-20.0f));
}

void Receiver(Parts& p, const Long& l) {
    const float z = l.back + l.length * 0.5f;
    // The two halves overlap so that no gap shows: the lower one reaches 0.055 heights above kMid
    // and the upper one starts 0.01 below it. Together they span almost exactly `height` around
    // kMid. The upper half is narrower, which leaves a step along the side.
    p.Round({l.width, l.height * 0.55f, l.length}, {0, kMid - l.height * 0.22f, z}, "body");
    p.Round({l.width * 0.86f, l.height * 0.5f, l.length * 0.97f},
            {0, kMid + l.height * 0.24f, z - l.length * 0.01f}, "body");
    // The ejection port and the charging handle on the right side.
    p.Box({0.006f, l.height * 0.25f, l.length * 0.22f},
          {l.width * 0.43f + 0.002f, kMid + l.height * 0.18f, l.back + l.length * 0.42f}, "optic");
    p.Box({0.02f, 0.012f, 0.03f},
          {l.width * 0.5f + 0.008f, kMid + l.height * 0.18f, l.back + l.length * 0.62f}, "metal");
    // A rail for the sights that stand on one. Its upper face lies 0.012 above the receiver, the
    // same height Optic adds to its `top`; change both together or the sight floats or sinks.
    if (l.sight == "dot" || l.sight == "holo" || l.sight == "scope")
        p.Box({l.width * 0.5f, 0.012f, l.length * 0.85f}, {0, kMid + l.height * 0.5f + 0.006f, z},
              "metal");
}

float MuzzleDevice(Parts& p, const Long& l, float z) {
    const float b = l.bore;
    if (l.muzzle == "brake") {
        p.Tube(b * 2.0f, 0.065f, {0, kBore, z + 0.0325f}, "metal");
        for (int i = 0; i < 2; ++i)
            p.Box({b * 2.1f, 0.008f, 0.012f},
                  {0, kBore + b * 0.55f, z + 0.018f + 0.022f * static_cast<float>(i)}, "optic");
        return z + 0.065f;
    }
    if (l.muzzle == "flash") {
        // The narrow neck fills the first 0.02 and the wider cage the next 0.04, which adds up to
        // the 0.06 returned.
        p.Tube(b * 1.3f, 0.02f, {0, kBore, z + 0.01f}, "metal");
        p.Tube(b * 1.7f, 0.04f, {0, kBore, z + 0.04f}, "metal");
        return z + 0.06f;
    }
    if (l.muzzle == "suppressor") {
        p.Tube(b * 2.8f, 0.18f, {0, kBore, z + 0.09f}, "metal");
        p.Tube(b * 2.3f, 0.012f, {0, kBore, z + 0.186f}, "optic");
        return z + 0.19f;
    }
    if (l.muzzle == "compensator") {
        p.Round({b * 1.9f, b * 1.9f, 0.055f}, {0, kBore, z + 0.0275f}, "metal");
        p.Box({b * 0.8f, 0.01f, 0.03f}, {0, kBore + b * 0.9f, z + 0.03f}, "optic");
        return z + 0.055f;
    }
    if (l.muzzle == "choke") {
        p.Tube(b * 1.3f, 0.035f, {0, kBore, z + 0.0175f}, "metal");
        return z + 0.035f;
    }
    return z;
}

// Returns where the supporting hand holds.
Vector3 Handguard(Parts& p, const Long& l, float front) {
    // The hold is a quarter of the way along, at z 0.365 with the default measures. It is returned
    // for "none" as well, where no part is drawn, so `guard` still places the hand there.
    const float g = l.guard, z = front + g * 0.5f;
    const Vector3 hold{0, 0.0f, front + g * 0.25f};
    if (l.handguard == "rail") {
        p.Round({l.width * 1.05f, l.height * 0.85f, g}, {0, kBore - 0.005f, z}, "accent");
        p.Box({l.width * 0.45f, 0.012f, g}, {0, kBore - 0.005f + l.height * 0.425f + 0.005f, z},
              "metal");
        for (float side : {-1.0f, 1.0f})
            p.Box({0.008f, 0.012f, g * 0.7f}, {side * l.width * 0.53f, kBore - 0.005f, z}, "metal");
        // Cooling slots along the sides.
        for (int i = 0; i < 3; ++i)
            p.Box({l.width * 1.07f, l.height * 0.16f, g * 0.12f},
                  {0, kBore - 0.005f - l.height * 0.24f,
                   front + g * (0.25f + 0.22f * static_cast<float>(i))},
                  "optic");
    } else if (l.handguard == "wood") {
        p.Round({l.width * 1.0f, l.height * 0.75f, g}, {0, kMid + 0.002f, z}, "accent");
        p.Round({l.width * 0.62f, l.height * 0.32f, g * 0.75f},
                {0, kBore + l.height * 0.3f, front + g * 0.375f}, "accent");
    } else if (l.handguard == "slim") {
        p.Tube(l.bore * 2.9f, g, {0, kBore, z}, "accent");
        p.Box({l.width * 0.4f, 0.02f, g * 0.8f}, {0, kBore - l.bore * 1.5f, z}, "accent");
    } else if (l.handguard == "pump") {
        // The pump slides on the tube under the barrel; the slide anchor is its pulled back place.
        const float pz = front + g * 0.55f;
        // The height 0.02 is also that of the tube in Magazine, so the pump encloses the tube it
        // slides on. The ribs are slightly larger than the pump body and stand out all round.
        p.Round({0.052f, 0.046f, g * 0.6f}, {0, 0.02f, pz}, "grip");
        for (int i = -1; i <= 1; ++i)
            p.Box({0.056f, 0.05f, 0.008f}, {0, 0.02f, pz + g * 0.16f * static_cast<float>(i)},
                  "metal");
        // The hand goes to the middle of the pump instead of the usual quarter: z 0.431 by
        // default.
        return {0, 0.0f, pz};
    } else if (l.handguard == "vent") {
        // The slots are 2.6 bores wide against the tube's 2.5, so a single box shows on both
        // sides.
        p.Tube(l.bore * 2.5f, g, {0, kBore, z}, "metal");
        for (int i = 0; i < 4; ++i)
            p.Box({l.bore * 2.6f, l.bore * 0.6f, g * 0.1f},
                  {0, kBore, front + g * (0.15f + 0.23f * static_cast<float>(i))}, "optic");
    }
    return hold;
}

void Stock(Parts& p, const Long& l) {
    // The stock grows backwards from the receiver, which is why each centre subtracts from z. With
    // the defaults the fixed stock ends at -0.05 - 0.26 = -0.31, where its butt pad begins to
    // cover it.
    const float s = l.stockLength, z = l.back;
    if (l.stock == "fixed") {
        p.Round({0.04f, 0.045f, s}, {0, 0.055f, z - s * 0.5f}, "grip");
        // On a part lying along z, RakeForward lifts the front end and lowers the back one, so
        // this lower piece drops towards the butt and the stock gets deeper there. The lower
        // struts of the skeleton and folding stocks use the same turn.
        p.Round({0.04f, 0.06f, s * 0.75f}, {0, 0.01f, z - s * 0.58f}, "grip", RakeForward(10.0f));
        p.Box({0.044f, 0.12f, 0.016f}, {0, 0.025f, z - s - 0.006f}, "optic");
    } else if (l.stock == "skeleton") {
        p.Box({0.02f, 0.02f, s}, {0, 0.068f, z - s * 0.5f}, "metal");
        p.Box({0.02f, 0.02f, s * 1.01f}, {0, 0.002f, z - s * 0.5f}, "metal", RakeForward(12.0f));
        p.Round({0.036f, 0.115f, 0.025f}, {0, 0.03f, z - s}, "grip");
    } else if (l.stock == "folding") {
        for (float side : {-1.0f, 1.0f})
            p.Tube(0.011f, s, {side * 0.014f, 0.062f, z - s * 0.5f}, "metal");
        p.Tube(0.011f, s, {0, 0.012f, z - s * 0.5f}, "metal", RakeForward(12.0f));
        p.Round({0.04f, 0.1f, 0.018f}, {0, 0.035f, z - s}, "metal");
    } else if (l.stock == "tube") {
        // The rear body covers the stretch from 0.47 to 0.97 of the length, so the bare tube shows
        // in front of it.
        p.Tube(0.03f, s * 0.9f, {0, 0.055f, z - s * 0.45f}, "metal");
        p.Round({0.042f, 0.075f, s * 0.5f}, {0, 0.04f, z - s * 0.72f}, "grip");
        p.Round({0.044f, 0.11f, 0.02f}, {0, 0.03f, z - s}, "optic");
    } else if (l.stock == "precision") {
        p.Round({0.046f, 0.05f, s}, {0, 0.055f, z - s * 0.5f}, "body");
        p.Round({0.04f, 0.03f, s * 0.5f}, {0, 0.092f, z - s * 0.58f}, "grip");
        // A thumbhole: the lower edge meets the top only at the butt.
        p.Round({0.046f, 0.05f, s * 0.45f}, {0, -0.03f, z - s * 0.75f}, "body");
        p.Round({0.05f, 0.15f, 0.03f}, {0, 0.025f, z - s}, "grip");
    } else {
        // Reached by "none": a thin plate closes the back of the receiver.
        p.Round({l.width * 0.9f, l.height * 0.8f, 0.02f}, {0, kMid, z - 0.01f}, "metal");
    }
}

void Magazine(Parts& p, const Long& l, float front) {
    // `top` is the underside of the receiver, 0.0025 with the default height. The well reaches
    // 0.005 above it and 0.025 below, and the straight and curved magazines start 0.02 below,
    // inside the well, so no seam opens.
    const float top = kMid - l.height * 0.5f, m = l.magLength, z = l.magAt;
    if (l.magazine != "tube" && l.magazine != "none")
        p.Round({l.width * 0.85f, 0.03f, 0.085f}, {0, top - 0.01f, z}, "body");
    const Vector3 start{0, top - 0.02f, z};
    if (l.magazine == "straight") {
        p.Round({0.028f, m, 0.062f}, HangCentre(start, m, 8.0f), "metal", RakeForward(8.0f));
    } else if (l.magazine == "curved") {
        // Three sections, each bent further forward: the banana.
        Vector3 at = start;
        // With m = 0.17 each section is about 0.067 long and they lean 10, 24 and 38 degrees.
        for (int i = 0; i < 3; ++i) {
            const float a = 10.0f + 14.0f * static_cast<float>(i);
            const float len = m / 3.0f + 0.01f;
            p.Round({0.03f, len, 0.07f}, HangCentre(at, len, a), "metal", RakeForward(a));
            // Moves on by m / 3, that is 0.01 less than the section's length; the doubling cancels
            // the half in HangCentre. The overlap of 0.01 closes the joints where the angle
            // changes.
            at = HangCentre(at, (len - 0.01f) * 2.0f, a);
        }
    } else if (l.magazine == "drum") {
        p.Box({0.03f, 0.03f, 0.055f}, {0, top - 0.035f, z}, "metal");
        // Here `m` is the distance across the drum, and the turn about y lays its axis across the
        // gun, so it looks round from the side. The accent hub is 0.006 longer and stands out
        // 0.003 at each face.
        p.Tube(m, 0.07f, {0, top - 0.04f - m * 0.5f, z + 0.01f}, "metal", {0, 90, 0});
        p.Tube(m * 0.4f, 0.076f, {0, top - 0.04f - m * 0.5f, z + 0.01f}, "accent", {0, 90, 0});
    } else if (l.magazine == "box") {
        p.Round({0.04f, m, 0.1f}, {0, top - 0.015f - m * 0.5f, z}, "metal");
        p.Box({0.044f, 0.01f, 0.104f}, {0, top - 0.015f - m, z}, "grip");
    } else if (l.magazine == "tube") {
        // Follows the barrel and ignores `magLength` and `magAt`: a barrel of 0.34 gives 0.272,
        // and a very short one still gets 0.05.
        const float len = std::max(0.05f, l.barrel * 0.8f);
        p.Tube(0.03f, len, {0, 0.02f, front + len * 0.5f}, "metal");
        p.Tube(0.034f, 0.02f, {0, 0.02f, front + len}, "metal");
    }
}

void IronSights(Parts& p, const Long& l, float sight, float front) {
    // Iron sights stand on the bare receiver, so this `top` lacks the 0.012 of rail that Optic
    // counts in.
    const float top = kMid + l.height * 0.5f;
    // The rear notch: two ears on a base.
    const float rz = l.back + std::min(0.08f, l.length * 0.3f);
    // The base fills the space from the receiver to just under the sight line. The lower limit of
    // 0.006 keeps it a real box when the line runs close to the metal.
    p.Box({0.03f, std::max(0.006f, sight - 0.008f - top), 0.025f},
          {0, (top + sight - 0.008f) * 0.5f, rz}, "metal");
    for (float side : {-1.0f, 1.0f})
        p.Box({0.007f, 0.018f, 0.012f}, {side * 0.009f, sight - 0.003f, rz}, "metal");
    // The front post in its hood on the barrel.
    const float fz = front + l.barrel - 0.04f;
    p.Box({0.022f, std::max(0.006f, sight - 0.015f - kBore), 0.022f},
          {0, (kBore + sight - 0.015f) * 0.5f, fz}, "metal");
    // The post is 0.005 wide and the rear ears leave 0.011 between them, so it shows in the notch
    // with light on both sides. Its tip is 0.002 above the sight line.
    p.Box({0.005f, 0.02f, 0.005f}, {0, sight - 0.008f, fz}, "metal");
    for (float side : {-1.0f, 1.0f})
        p.Box({0.004f, 0.026f, 0.014f}, {side * 0.011f, sight - 0.008f, fz}, "metal");
}

// An open frame around the line of sight, so the eye looks through it.
void Window(Parts& p, float sight, float z, float w, float h, float depth, float frame) {
    // The bars are centred on the edges of w by h, so the clear opening is one `frame` smaller
    // each way: 0.034 with a frame of 0.006 leaves 0.028.
    p.Box({w, frame, depth}, {0, sight + h * 0.5f, z}, "optic");
    p.Box({w, frame, depth}, {0, sight - h * 0.5f, z}, "optic");
    for (float side : {-1.0f, 1.0f})
        p.Box({frame, h, depth}, {side * w * 0.5f, sight, z}, "optic");
}

void Optic(Parts& p, const Long& l, float sight, float front) {
    // The upper face of the rail that Receiver lays for these sights. The mounts below fill the
    // space from here to the optic, so they count on a sight line well above it: with the default
    // receiver `top` is 0.0995 and the dot's mount has height from 0.1175 up.
    const float top = kMid + l.height * 0.5f + 0.012f;
    const float z = l.back + l.length * 0.55f;
    if (l.sight == "iron") return IronSights(p, l, sight, front);
    if (l.sight == "dot") {
        p.Box({0.03f, sight - 0.018f - top, 0.04f}, {0, (top + sight - 0.018f) * 0.5f, z}, "metal");
        Window(p, sight, z, 0.034f, 0.034f, 0.045f, 0.006f);
        p.Tube(0.012f, 0.014f, {0.023f, sight, z}, "metal", {0, 90, 0});
    } else if (l.sight == "holo") {
        p.Round({0.036f, sight - 0.02f - top, 0.07f}, {0, (top + sight - 0.02f) * 0.5f, z},
                "optic");
        Window(p, sight + 0.004f, z + 0.02f, 0.04f, 0.034f, 0.012f, 0.005f);
        p.Box({0.008f, 0.034f, 0.04f}, {0.022f, sight, z - 0.008f}, "optic");
    } else if (l.sight == "scope") {
        // The tube follows the receiver within limits: 0.36 gives 0.306, while 0.2 would give 0.17
        // and is raised to 0.18. The wider end pieces reach a little way over the tube, so they
        // join it at any length.
        const float len = std::clamp(l.length * 0.85f, 0.18f, 0.32f), c = l.back + l.length * 0.5f;
        p.Tube(0.03f, len, {0, sight, c}, "optic");
        p.Tube(0.05f, 0.075f, {0, sight, c + len * 0.5f + 0.03f}, "optic");
        p.Tube(0.042f, 0.05f, {0, sight, c - len * 0.5f - 0.02f}, "optic");
        // Tubes lie along z unless turned: 90 degrees about x stands this turret upright, and 90
        // about y points the next one to the right.
        p.Tube(0.02f, 0.025f, {0, sight + 0.025f, c}, "metal", {90, 0, 0});
        p.Tube(0.02f, 0.025f, {0.025f, sight, c}, "metal", {0, 90, 0});
        for (float dz : {-0.3f, 0.3f}) {
            p.Box({0.02f, sight - top, 0.018f}, {0, (top + sight) * 0.5f, c + dz * len}, "metal");
            p.Tube(0.036f, 0.02f, {0, sight, c + dz * len}, "metal");
        }
    }
}

void Bolt(Parts& p, const Long& l) {
    const float z = l.back + l.length * 0.3f;
    // The handle begins 0.005 inside the receiver's right side and ends at the centre of the knob,
    // so both offsets from the half width belong together.
    p.Tube(0.01f, 0.06f, {l.width * 0.5f + 0.025f, kMid + l.height * 0.2f, z}, "metal", {0, 90, 0});
    p.Round({0.02f, 0.02f, 0.02f}, {l.width * 0.5f + 0.055f, kMid + l.height * 0.1f, z}, "metal");
}

void Bipod(Parts& p, float front, float guard) {
    // The legs are folded: they lie along z and run back 0.2 from the hinge under the handguard,
    // from 0.486 to 0.286 with the default measures.
    const float z = front + guard * 0.8f;
    p.Box({0.03f, 0.02f, 0.03f}, {0, 0.015f, z}, "metal");
    for (float side : {-1.0f, 1.0f})
        p.Tube(0.01f, 0.2f, {side * 0.012f, 0.005f, z - 0.1f}, "metal");
}

// Reads all measures first, then lets each function place its parts from the receiver's back or
// from `front`. Handguard and MuzzleDevice both draw and return an anchor value, so they must run
// even where their kind is "none".
WeaponKitAnchors BuildLong(const DataJson& k, float sight, DataReader& r, Parts& p) {
    const Long l = ReadLong(k, r);
    const float front = l.back + l.length;
    Grip(p);
    Receiver(p, l);
    p.Tube(l.bore, l.barrel, {0, kBore, front + l.barrel * 0.5f}, "metal");
    WeaponKitAnchors a;
    a.leftHand = Handguard(p, l, front);
    // The block needs bare barrel in front of the handguard. The defaults leave 0.34 - 0.22 =
    // 0.12, more than the 0.06 asked for, and put it at z 0.55.
    if (l.handguard != "none" && l.barrel > l.guard + 0.06f) {
        // The gas block where the handguard ends.
        p.Box({0.028f, 0.034f, 0.03f}, {0, kBore + 0.008f, front + l.guard + 0.02f}, "metal");
    }
    a.muzzle = {0, kBore, MuzzleDevice(p, l, front + l.barrel) + 0.02f};
    Stock(p, l);
    Magazine(p, l, front);
    Optic(p, l, sight, front);
    if (l.bolt) Bolt(p, l);
    if (l.bipod) Bipod(p, front, l.guard);
    // Sling points under the stock and the handguard.
    p.Box({0.01f, 0.02f, 0.012f}, {0, -0.005f, l.back - 0.03f}, "metal");
    // The same 0.18 of the height and 0.42 of the length as the ejection port in Receiver, moved
    // just outside the side wall; a port that moves has to take this point along.
    a.shells = Vector3{l.width * 0.5f + 0.01f, kMid + l.height * 0.18f, l.back + l.length * 0.42f};
    return a;
}

// Its measures stand directly in the kit, not in groups, and the sights follow the slide's height,
// so no sight line is passed in. `leftHand` is not set and stays as WeaponKitAnchors makes it.
WeaponKitAnchors BuildPistol(const DataJson& k, DataReader& r, Parts& p) {
    float length = 0.17f, height = 0.035f, mag = 0.0f;
    bool compensator = false;
    r.Float(k, "slide", length, false, 0.08f, 0.35f);
    r.Float(k, "height", height, false, 0.02f, 0.06f);
    r.Float(k, "magazine", mag, false, 0.0f, 0.25f);
    r.Bool(k, "compensator", compensator);
    const float z0 = -0.03f, y = 0.06f, front = z0 + length;
    p.Round({0.03f, height, length}, {0, y, z0 + length * 0.5f}, "body");
    for (int i = 0; i < 4; ++i)
        p.Box({0.032f, height * 0.6f, 0.004f}, {0, y, z0 + 0.012f + 0.009f * static_cast<float>(i)},
              "metal");
    p.Box({0.006f, height * 0.45f, length * 0.25f},
          {0.014f, y + height * 0.15f, z0 + length * 0.45f}, "optic");
    p.Tube(0.013f, 0.012f, {0, y, front + 0.004f}, "metal");
    p.Round({0.028f, 0.024f, length * 0.82f}, {0, y - height * 0.5f - 0.01f, z0 + length * 0.47f},
            "accent");
    p.Box({0.02f, 0.008f, length * 0.3f}, {0, y - height * 0.5f - 0.024f, z0 + length * 0.7f},
          "accent");
    // The grip is 0.11 long, so asking HangCentre for 0.22 from this point gives its lower end,
    // where the magazine base starts.
    const Vector3 gripTop{0, y - height * 0.5f - 0.012f, 0.0f};
    p.Round({0.031f, 0.11f, 0.046f}, HangCentre(gripTop, 0.11f, -12.0f), "grip",
            RakeForward(-12.0f));
    // The magazine's base under the grip, longer for a machine pistol's.
    const Vector3 bottom = HangCentre(gripTop, 0.22f, -12.0f);
    // With no magazine length given, a plate of 0.01 remains; a longer one continues the grip's
    // slant.
    const float base = std::max(0.01f, mag);
    p.Round({0.03f, base, 0.044f}, HangCentre(bottom, base, -12.0f), "metal", RakeForward(-12.0f));
    p.Box({0.008f, 0.006f, 0.05f}, {0, y - height * 0.5f - 0.045f, 0.04f}, "metal");
    p.Box({0.008f, 0.03f, 0.008f}, {0, y - height * 0.5f - 0.03f, 0.065f}, "metal");
    p.Box({0.006f, 0.022f, 0.007f}, {0, y - height * 0.5f - 0.028f, 0.035f}, "metal",
          RakeForward(-20.0f));
    // The sights: a post at the front, a notch at the back.
    const float sightTop = y + height * 0.5f;
    p.Box({0.006f, 0.01f, 0.008f}, {0, sightTop + 0.005f, front - 0.012f}, "metal");
    for (float side : {-1.0f, 1.0f})
        p.Box({0.007f, 0.01f, 0.01f}, {side * 0.007f, sightTop + 0.005f, z0 + 0.008f}, "metal");
    p.Box({0.01f, 0.018f, 0.012f}, {0, y - 0.004f, z0 - 0.006f}, "metal", RakeForward(-25.0f));
    WeaponKitAnchors a;
    a.muzzle = {0, y, front + 0.01f};
    if (compensator) {
        p.Round({0.03f, height * 0.9f, 0.035f}, {0, y, front + 0.0175f}, "metal");
        // The compensator is 0.035 long, so the anchor moves by as much and stays 0.01 ahead of
        // the metal.
        a.muzzle.z += 0.035f;
    }
    a.shells = Vector3{0.02f, y + 0.01f, z0 + length * 0.45f};
    return a;
}

// The kit sets the barrel length alone; frame, cylinder and grip are fixed. The barrel starts at z
// 0.08, so the default 0.16 ends at 0.24 and the muzzle anchor sits at 0.25. `leftHand` and
// `shells` are not set.
WeaponKitAnchors BuildRevolver(const DataJson& k, DataReader& r, Parts& p) {
    float barrel = 0.16f;
    r.Float(k, "barrel", barrel, false, 0.04f, 0.4f);
    const float y = 0.055f;
    p.Round({0.03f, 0.055f, 0.09f}, {0, 0.045f, 0.035f}, "body");
    p.Tube(0.056f, 0.05f, {0, y - 0.002f, 0.05f}, "metal");
    for (float dy : {-1.0f, 1.0f})
        p.Box({0.058f, 0.008f, 0.04f}, {0, y - 0.002f + dy * 0.012f, 0.05f}, "optic");
    p.Tube(0.02f, barrel, {0, y + 0.01f, 0.08f + barrel * 0.5f}, "metal");
    p.Box({0.012f, 0.012f, barrel}, {0, y + 0.024f, 0.08f + barrel * 0.5f}, "body");
    p.Round({0.018f, 0.02f, barrel * 0.75f}, {0, y - 0.012f, 0.08f + barrel * 0.375f}, "body");
    p.Box({0.004f, 0.012f, 0.012f}, {0, y + 0.034f, 0.07f + barrel}, "metal");
    p.Box({0.014f, 0.008f, 0.014f}, {0, y + 0.032f, 0.0f}, "metal");
    p.Box({0.01f, 0.024f, 0.014f}, {0, y + 0.02f, -0.02f}, "metal", RakeForward(-30.0f));
    const Vector3 gripTop{0, 0.02f, -0.005f};
    p.Round({0.034f, 0.115f, 0.048f}, HangCentre(gripTop, 0.115f, -18.0f), "grip",
            RakeForward(-18.0f));
    p.Box({0.008f, 0.006f, 0.045f}, {0, -0.005f, 0.04f}, "metal");
    p.Box({0.008f, 0.03f, 0.008f}, {0, 0.01f, 0.062f}, "metal");
    p.Box({0.006f, 0.022f, 0.007f}, {0, 0.01f, 0.035f}, "metal", RakeForward(-20.0f));
    WeaponKitAnchors a;
    a.muzzle = {0, y + 0.01f, 0.09f + barrel};
    return a;
}

// Blades stand along y from the hand.
WeaponKitAnchors BuildBlade(const std::string& type, const DataJson& k, DataReader& r, Parts& p) {
    // The handle hangs down from y 0.04, so a longer one grows away from the blade and leaves the
    // hand's place alone. For these weapons `muzzle` marks the region of the tip.
    float length = 0.16f, width = 0.025f, handle = 0.1f;
    r.Float(k, "blade", length, false, 0.05f, 0.6f);
    r.Float(k, "width", width, false, 0.01f, 0.25f);
    r.Float(k, "handle", handle, false, 0.05f, 0.6f);
    WeaponKitAnchors a;
    if (type == "shovel") {
        p.Round({0.03f, handle, 0.03f}, {0, 0.04f - handle * 0.5f, 0}, "grip");
        p.Round({0.036f, 0.05f, 0.02f}, {0, 0.05f, 0}, "metal");
        p.Round({width, length * 0.8f, 0.01f}, {0, 0.075f + length * 0.4f, 0}, "metal");
        // A square of 0.71 widths turned by 45 degrees measures one width from corner to corner,
        // so its lower half hides in the blade and the upper half forms a point as wide as the
        // blade.
        p.Box({width * 0.71f, width * 0.71f, 0.009f}, {0, 0.075f + length * 0.8f, 0}, "metal",
              {0, 0, 45});
        p.Box({width * 0.6f, length * 0.55f, 0.012f}, {0, 0.07f + length * 0.35f, 0}, "accent");
        p.Round({0.06f, 0.02f, 0.032f}, {0, 0.04f - handle, 0}, "grip");
        a.muzzle = {0, 0.075f + length * 1.05f, 0};
        return a;
    }
    const bool machete = type == "machete";
    p.Round({0.028f, handle, 0.034f}, {0, 0.04f - handle * 0.5f, 0}, "grip");
    for (int i = 1; i <= 2; ++i)
        p.Box({0.03f, 0.006f, 0.036f}, {0, 0.04f - handle * 0.33f * static_cast<float>(i), 0},
              "metal");
    p.Round({0.032f, 0.016f, 0.038f}, {0, 0.035f - handle, 0}, "metal");
    p.Round({machete ? 0.05f : 0.07f, 0.014f, 0.024f}, {0, 0.047f, 0}, "metal");
    // The body takes part of the length and leaves the rest to the point. A knife of 0.16 has a
    // body of 0.115, the point centred at y 0.170 and the anchor at 0.181.
    const float base = 0.055f, body = length * (machete ? 0.82f : 0.72f);
    p.Box({width, body, 0.006f}, {0, base + body * 0.5f, 0}, "metal");
    // The point: a square turned half a right angle, pushed to the spine for a clip point.
    const float tip = width * 0.72f;
    p.Box({tip, tip, 0.005f}, {width * 0.12f, base + body, 0}, "metal",
          {0.0f, 0.0f, machete ? 30.0f : 45.0f});
    // The accent strip is moved towards -x, away from the spine, which is the side with the teeth.
    p.Box({width * 0.35f, body * 0.7f, 0.0075f}, {-width * 0.1f, base + body * 0.45f, 0}, "accent");
    if (!machete) {
        // Saw teeth along the spine.
        for (int i = 0; i < 4; ++i)
            p.Box({0.006f, 0.006f, 0.005f},
                  {width * 0.5f, base + 0.015f + 0.012f * static_cast<float>(i), 0}, "metal",
                  {0, 0, 45});
    }
    a.muzzle = {0, base + body + tip * 0.6f, 0};
    return a;
}

}  // namespace

// Appends to `parts` through the Parts helper. `sightLine` matters to the long type alone. When
// the type is unknown the failure goes to `r` and the anchors come back as default values, so the
// caller has to look at the reader and not at the result.
WeaponKitAnchors ExpandWeaponKit(const DataJson& kit, float sightLine, DataReader& r,
                                 std::vector<WeaponModelPart>& parts) {
    Parts p(parts);
    std::string type;
    r.Text(kit, "type", type, true);
    if (type == "long") return BuildLong(kit, sightLine, r, p);
    if (type == "pistol") return BuildPistol(kit, r, p);
    if (type == "revolver") return BuildRevolver(kit, r, p);
    if (type == "knife" || type == "machete" || type == "shovel")
        return BuildBlade(type, kit, r, p);
    // Tried after the built-in types, so a tool with one of their names would not be reached; a
    // type unknown here too, even an empty one, falls through to the failure.
    if (auto tool = ExpandToolKit(type, p)) return *tool;
    r.Fail("kit", "names a type that does not exist: " + type);
    return {};
}

}  // namespace kravix
