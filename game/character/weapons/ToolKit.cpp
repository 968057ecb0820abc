#include "game/character/weapons/ToolKit.h"

#include <cmath>

#include "game/character/weapons/KitParts.h"

namespace kravix {
namespace {

constexpr float kPi = 3.14159265f;

// What the hand closes on, under the tool.
void Hold(Parts& p) {
    p.Round({0.03f, 0.08f, 0.04f}, {0, -0.04f, 0}, "grip");
}

// A carrying handle across x, `width` wide, on two posts below `top`.
void CarryHandle(Parts& p, const Vector3& top, float width, const char* paint) {
    p.Tube(0.014f, width, top, paint, {0, 90, 0});
    for (float side : {-1.0f, 1.0f})
        p.Box({0.012f, 0.022f, 0.014f}, top + Vector3{side * (width * 0.5f - 0.005f), -0.01f, 0},
              "metal");
}

// A cable sagging between two points in `pieces` straight stretches.
void Cable(Parts& p, const Vector3& from, const Vector3& to, float sag, int pieces) {
    Vector3 last = from;
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        const Vector3 at = from + (to - from) * t + Vector3{0, -sag * 4.0f * t * (1.0f - t), 0};
        p.Span(0.009f, last, at, "grip");
        last = at;
    }
}

// A ring of `pieces` short bars round `centre` in the x-y plane.
void Ring(Parts& p, const Vector3& centre, float radius, float bar, int pieces) {
    const float side = 2.0f * radius * std::tan(kPi / static_cast<float>(pieces)) + bar * 0.5f;
    for (int i = 0; i < pieces; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(pieces);
        p.Box({side, bar, bar}, centre + Vector3{std::sin(a) * radius, std::cos(a) * radius, 0},
              "metal", {0, 0, -a * Mathf::Rad2Deg});
    }
}

// One paddle: a handle in the fist, a head with the electrode facing forward, a button under
// the thumb; returns where its cable leaves.
Vector3 Paddle(Parts& p, float x) {
    p.Round({0.032f, 0.09f, 0.036f}, {x, 0.0f, 0.0f}, "grip");
    p.Round({0.078f, 0.055f, 0.06f}, {x, 0.07f, 0.02f}, "body");
    p.Box({0.066f, 0.042f, 0.006f}, {x, 0.07f, 0.052f}, "metal");
    p.Box({0.014f, 0.007f, 0.014f}, {x, 0.1f, 0.0f}, "mark");
    p.Round({0.036f, 0.014f, 0.04f}, {x, -0.05f, 0.0f}, "body");
    return {x, -0.058f, 0.0f};
}

WeaponKitAnchors Defibrillator(Parts& p) {
    const Vector3 right = Paddle(p, 0.0f), left = Paddle(p, -0.13f);
    // The unit hangs below the paddles: a case with a screen, a dial and a carrying handle.
    const Vector3 unit{-0.065f, -0.2f, -0.02f};
    p.Round({0.17f, 0.11f, 0.07f}, unit, "body");
    p.Box({0.075f, 0.045f, 0.006f}, unit + Vector3{-0.03f, 0.012f, 0.036f}, "optic");
    p.Box({0.06f, 0.006f, 0.007f}, unit + Vector3{-0.03f, 0.008f, 0.038f}, "accent");
    p.Tube(0.026f, 0.012f, unit + Vector3{0.05f, 0.015f, 0.038f}, "mark");
    p.Box({0.02f, 0.012f, 0.008f}, unit + Vector3{0.05f, -0.03f, 0.037f}, "metal");
    CarryHandle(p, unit + Vector3{0, 0.07f, 0}, 0.09f, "grip");
    const Vector3 socket = unit + Vector3{0, 0.055f, -0.03f};
    Cable(p, right, socket + Vector3{0.02f, 0, 0}, 0.03f, 3);
    Cable(p, left, socket - Vector3{0.02f, 0, 0}, 0.03f, 3);
    WeaponKitAnchors a;
    // The spark jumps between the electrodes.
    a.muzzle = {-0.065f, 0.07f, 0.06f};
    return a;
}

WeaponKitAnchors Medkit(Parts& p) {
    Hold(p);
    const Vector3 c{0, 0.05f, 0.06f};
    p.Round({0.2f, 0.13f, 0.075f}, c, "body");
    // The lid's seam and its two latches.
    p.Box({0.204f, 0.008f, 0.079f}, c + Vector3{0, 0.035f, 0}, "accent");
    for (float side : {-1.0f, 1.0f})
        p.Box({0.022f, 0.02f, 0.084f}, c + Vector3{side * 0.06f, 0.035f, 0}, "metal");
    // The red cross on both faces.
    for (float face : {-1.0f, 1.0f}) {
        const Vector3 f = c + Vector3{0, -0.008f, face * 0.039f};
        p.Box({0.07f, 0.022f, 0.004f}, f, "mark");
        p.Box({0.022f, 0.07f, 0.004f}, f, "mark");
    }
    CarryHandle(p, c + Vector3{0, 0.078f, 0}, 0.08f, "grip");
    WeaponKitAnchors a;
    a.muzzle = c + Vector3{0, 0.0f, 0.06f};
    return a;
}

WeaponKitAnchors RepairKit(Parts& p) {
    Hold(p);
    const Vector3 c{0, 0.03f, 0.06f};
    p.Round({0.2f, 0.09f, 0.1f}, c, "body");
    p.Round({0.21f, 0.03f, 0.106f}, c + Vector3{0, 0.055f, 0}, "accent");
    // The carrying handle and the front latches.
    CarryHandle(p, c + Vector3{0, 0.095f, 0}, 0.09f, "metal");
    for (float side : {-1.0f, 1.0f})
        p.Box({0.024f, 0.026f, 0.008f}, c + Vector3{side * 0.06f, 0.035f, 0.053f}, "metal");
    // A spanner held along the box, its open jaw ahead.
    const Vector3 s{0.07f, 0.04f, 0.2f};
    p.Box({0.02f, 0.008f, 0.16f}, s, "metal");
    p.Round({0.046f, 0.011f, 0.036f}, s + Vector3{0, 0, 0.09f}, "metal");
    p.Box({0.016f, 0.013f, 0.022f}, s + Vector3{0, 0, 0.1f}, "optic");
    p.Tube(0.032f, 0.011f, s + Vector3{0, 0, -0.08f}, "metal", {90, 0, 0});
    // A screwdriver on the other side.
    const Vector3 d{-0.07f, 0.04f, 0.17f};
    p.Round({0.026f, 0.026f, 0.07f}, d, "mark");
    p.Tube(0.007f, 0.08f, d + Vector3{0, 0, 0.075f}, "metal");
    WeaponKitAnchors a;
    a.muzzle = s + Vector3{0, 0, 0.11f};
    return a;
}

WeaponKitAnchors Mine(Parts& p) {
    Hold(p);
    const Vector3 c{0, 0.03f, 0.08f};
    const Vector3 flat{90, 0, 0};
    p.Tube(0.2f, 0.05f, c, "body", flat);
    p.Tube(0.21f, 0.012f, c + Vector3{0, -0.02f, 0}, "metal", flat);
    // The pressure plate on top with its cap, ringed by warning marks.
    p.Tube(0.09f, 0.014f, c + Vector3{0, 0.03f, 0}, "accent", flat);
    p.Tube(0.034f, 0.01f, c + Vector3{0, 0.041f, 0}, "metal", flat);
    for (int i = 0; i < 6; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
        p.Box({0.03f, 0.004f, 0.012f},
              c + Vector3{std::sin(a) * 0.072f, 0.026f, std::cos(a) * 0.072f}, "mark",
              {0, a * Mathf::Rad2Deg + 90.0f, 0});
    }
    // The fuse well and a carrying loop on the rim.
    p.Box({0.03f, 0.02f, 0.02f}, c + Vector3{0.085f, 0.005f, 0}, "metal");
    p.Box({0.05f, 0.01f, 0.012f}, c + Vector3{0, 0.0f, -0.105f}, "grip");
    WeaponKitAnchors a;
    a.muzzle = c + Vector3{0, 0.05f, 0};
    return a;
}

WeaponKitAnchors Grenade(Parts& p) {
    const Vector3 c{0, 0.06f, 0};
    const Vector3 upright{90, 0, 0};
    p.Round({0.058f, 0.085f, 0.058f}, c, "body");
    // The segments: grooves round the body and a seam down it.
    for (float dy : {-0.022f, 0.0f, 0.022f})
        p.Tube(0.061f, 0.005f, c + Vector3{0, dy, 0}, "optic", upright);
    for (float turn : {-45.0f, 45.0f})
        p.Box({0.005f, 0.07f, 0.061f}, c, "optic", {0, turn, 0});
    // The fuse on top, the lever down the side, the pin through the fuse and its ring.
    const Vector3 top = c + Vector3{0, 0.05f, 0};
    p.Tube(0.026f, 0.022f, top, "metal", upright);
    p.Box({0.014f, 0.012f, 0.02f}, top + Vector3{0.018f, 0.004f, 0}, "metal");
    p.Box({0.012f, 0.075f, 0.006f}, c + Vector3{0.033f, 0.008f, 0}, "accent", {0, 0, 6});
    p.Tube(0.004f, 0.04f, top + Vector3{-0.005f, 0, 0}, "metal", {0, 90, 0});
    Ring(p, top + Vector3{-0.042f, -0.004f, 0}, 0.016f, 0.004f, 8);
    WeaponKitAnchors a;
    a.muzzle = top;
    return a;
}

}  // namespace

std::optional<WeaponKitAnchors> ExpandToolKit(const std::string& type, Parts& p) {
    WeaponKitAnchors a;
    if (type == "defibrillator") {
        a = Defibrillator(p);
    } else if (type == "medkit") {
        a = Medkit(p);
    } else if (type == "repairkit") {
        a = RepairKit(p);
    } else if (type == "grenade") {
        a = Grenade(p);
    } else if (type == "mine") {
        // Pictured from above: the plate and its marks.
        return Mine(p);
    } else {
        return std::nullopt;
    }
    a.upright = true;
    return a;
}

}  // namespace kravix
