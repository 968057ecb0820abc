/*
 * Builds the mesh of one body part from coloured primitives. BuildPartMesh picks a builder by the
 * part's name, or by its shape when no name matches, and the builder adds pieces to a Kit, which
 * merges them at the end. Positions are in the part's own space, with y up and +z to the front,
 * and are mostly fractions of the part's size, so the worn pieces follow a resized body. The
 * skin's style chooses between variants inside the builders and the team chooses the family of
 * headgear.
 */
#include "game/character/body/BodyKit.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/render/MeshCombiner.h"
#include "engine/render/Meshes.h"

namespace kravix {
namespace {

// Multiplies the colour channels and sets alpha to 1 whatever the input had. A factor below 1
// darkens and one above 1 lightens: a channel of 0.6 becomes 0.75 at 1.25. Nothing is clamped
// here.
Color Shade(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}

// Pieces of one part, each a primitive placed in the part's space with a colour.
class Kit {
  public:
    // Takes shared ownership of the mesh because the combine entry holds just a raw pointer to it.
    // The colour applies to the whole primitive, so a piece with two colours has to be added as
    // two primitives.
    void Add(std::shared_ptr<Mesh> mesh, const Vector3& at, const Color& c,
             const Quaternion& rot = Quaternion::identity(),
             const Vector3& scale = Vector3::one()) {
        meshes_.push_back(std::move(mesh));
        parts_.push_back({meshes_.back().get(), Matrix4x4::TRS(at, rot, scale), c});
    }
    // The limit is exclusive: a radius of 0.012 gets one step, while 0.015 already gets two.
    void Rounded(const Vector3& size, float radius, const Vector3& at, const Color& c,
                 const Quaternion& rot = Quaternion::identity()) {
        // Small roundings read the same with one step as with two.
        Add(Meshes::RoundedBox(size, radius, radius < 0.015f ? 1 : 2), at, c, rot);
    }
    std::shared_ptr<Mesh> Build() const { return CombineMeshes(parts_); }

  private:
    // Keeps the primitives alive until Build has read them through the raw pointers in parts_.
    // Growing this vector moves the shared pointers but not the meshes, so those raw pointers stay
    // valid.
    std::vector<std::shared_ptr<Mesh>> meshes_;
    std::vector<CombineInstance> parts_;
};

// A prefix test, so one name covers the parts of both sides. A name shorter than the prefix simply
// compares unequal, as substr stops at the end of the string.
bool Is(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

void Head(Kit& k, const BodyPart& p, const KitLook& look) {
    // Half the head's width is the unit for nearly everything below, so the face scales with
    // size.x alone; the part's height and depth are not read.
    const float r = p.size.x * 0.5f;
    // A little taller than wide, the jaw narrower than the skull.
    k.Add(Meshes::Sphere(r, 16, 12), {0, 0.01f, 0}, look.skin, Quaternion::identity(),
          {0.92f, 1.06f, 1.0f});
    k.Rounded({r * 1.05f, r * 0.6f, r * 1.1f}, r * 0.28f, {0, -r * 0.55f, r * 0.15f},
              Shade(look.skin, 0.97f));
    const Color dark{0.08f, 0.07f, 0.06f, 1.0f};
    const Color white{0.92f, 0.92f, 0.9f, 1.0f};
    const float front = r * 0.9f;
    for (float side : {-1.0f, 1.0f}) {
        k.Add(Meshes::Sphere(r * 0.16f, 6, 4), {side * r * 0.36f, r * 0.12f, front - r * 0.08f},
              white);
        // The pupil has to break through the white. The white is centred at 0.82r with radius
        // 0.16r and ends at 0.98r; the pupil is centred at 0.94r with radius 0.095r and ends at
        // 1.035r.
        k.Add(Meshes::Sphere(r * 0.095f, 6, 4), {side * r * 0.36f, r * 0.12f, front + r * 0.04f},
              dark);
        // Brows, a shade of the hair.
        k.Rounded({r * 0.38f, r * 0.08f, r * 0.1f}, r * 0.03f,
                  {side * r * 0.36f, r * 0.3f, front - r * 0.02f}, Shade(look.hair, 0.9f));
        // Ears.
        k.Add(Meshes::Sphere(r * 0.16f, 6, 4), {side * r * 0.93f, 0.0f, 0.0f},
              Shade(look.skin, 0.92f), Quaternion::identity(), {0.5f, 1.0f, 0.8f});
    }
    // Nose and mouth.
    k.Rounded({r * 0.22f, r * 0.36f, r * 0.24f}, r * 0.08f, {0, -r * 0.05f, front + r * 0.05f},
              Shade(look.skin, 0.93f));
    k.Rounded({r * 0.4f, r * 0.06f, r * 0.06f}, r * 0.02f, {0, -r * 0.42f, front - r * 0.02f},
              Shade(look.skin, 0.6f));
}

// Here s is the size of the helmet part and up the height at which the headgear is centred. The
// shell and its rim are the same for every variant; the switch adds the accessories.
void Helmet(Kit& k, const Vector3& s, float up, const KitLook& look) {
    const Color dark{0.12f, 0.12f, 0.13f, 1.0f};
    // A rounded combat helmet that comes down over the ears.
    k.Rounded({s.x, s.y * 1.1f, s.z}, s.y * 0.55f, {0, up, 0}, look.gear);
    k.Rounded({s.x * 0.98f, s.y * 0.16f, s.z * 0.98f}, s.y * 0.07f, {0, up - s.y * 0.45f, 0},
              Shade(look.gear, 0.8f));
    // The remainder folds larger numbers back onto the four variants, so 5 gives the headset. The
    // default case takes 3 and also negative remainders, such as -1.
    switch (look.style.headgear % 4) {
        case 0:
            // Goggles strapped on the front.
            k.Rounded({s.x * 0.6f, s.y * 0.2f, s.z * 0.14f}, s.y * 0.08f,
                      {0, up + s.y * 0.12f, s.z * 0.5f}, dark);
            break;
        case 1:
            // A headset's ear cups and a night-sight mount on the brow.
            for (float side : {-1.0f, 1.0f})
                k.Rounded({s.x * 0.16f, s.y * 0.55f, s.z * 0.34f}, s.y * 0.12f,
                          {side * s.x * 0.52f, up - s.y * 0.5f, 0}, dark);
            k.Rounded({s.x * 0.3f, s.y * 0.3f, s.z * 0.16f}, s.y * 0.06f,
                      {0, up + s.y * 0.05f, s.z * 0.52f}, dark);
            break;
        case 2:
            // A face visor folded up over the brow, and a tall crest rail.
            k.Rounded({s.x * 0.92f, s.y * 0.35f, s.z * 0.12f}, s.y * 0.05f,
                      {0, up - s.y * 0.05f, s.z * 0.55f}, Color(0.2f, 0.24f, 0.28f, 1.0f));
            k.Rounded({s.x * 0.14f, s.y * 0.22f, s.z * 0.8f}, s.y * 0.06f, {0, up + s.y * 0.6f, 0},
                      Shade(look.gear, 0.7f));
            break;
        default:
            // A cloth cover with a band and a camouflage net bunched at the back.
            k.Rounded({s.x * 1.04f, s.y * 0.18f, s.z * 1.04f}, s.y * 0.08f,
                      {0, up + s.y * 0.05f, 0}, Shade(look.uniform, 0.8f));
            k.Rounded({s.x * 0.7f, s.y * 0.4f, s.z * 0.3f}, s.y * 0.15f, {0, up, -s.z * 0.55f},
                      Shade(look.uniform, 0.9f));
            break;
    }
}

// The counterpart of Helmet for the other team, with the same arguments and the same numbering.
// Here each variant draws its own crown, as the four share no common shell.
void SoftHeadgear(Kit& k, const Vector3& s, float up, const KitLook& look) {
    switch (look.style.headgear % 4) {
        case 0:
            // A soft cap with a long brim: a flat outline against the other team's domes.
            k.Rounded({s.x * 0.96f, s.y * 0.7f, s.z * 0.96f}, s.y * 0.3f, {0, up - s.y * 0.1f, 0},
                      look.gear);
            k.Rounded({s.x * 0.8f, s.y * 0.1f, s.z * 0.5f}, s.y * 0.04f,
                      {0, up - s.y * 0.4f, s.z * 0.62f}, Shade(look.gear, 0.75f));
            k.Rounded({s.x * 0.3f, s.y * 0.2f, s.z * 0.05f}, s.y * 0.05f, {0, up, s.z * 0.48f},
                      Color(0.9f, 0.85f, 0.7f, 1.0f));
            break;
        case 1:
            // A knitted beanie, taller than the skull, with a folded cuff.
            k.Rounded({s.x * 0.94f, s.y * 1.2f, s.z * 0.94f}, s.y * 0.45f, {0, up + s.y * 0.1f, 0},
                      look.gear);
            k.Rounded({s.x * 0.98f, s.y * 0.3f, s.z * 0.98f}, s.y * 0.12f, {0, up - s.y * 0.38f, 0},
                      Shade(look.gear, 0.8f));
            break;
        case 2:
            // A boonie hat: a low crown and a wide brim all round.
            k.Rounded({s.x * 0.92f, s.y * 0.6f, s.z * 0.92f}, s.y * 0.25f, {0, up - s.y * 0.05f, 0},
                      look.gear);
            // The brim is 1.55 widths across against 0.92 for the crown, so it overhangs by about
            // 0.31 widths on each side.
            k.Rounded({s.x * 1.55f, s.y * 0.07f, s.z * 1.5f}, s.y * 0.03f, {0, up - s.y * 0.35f, 0},
                      Shade(look.gear, 0.85f));
            break;
        default:
            // A beret pulled down to one side, with a badge.
            k.Rounded({s.x * 1.05f, s.y * 0.35f, s.z * 0.98f}, s.y * 0.15f,
                      {s.x * 0.1f, up - s.y * 0.1f, 0}, look.gear,
                      Quaternion::Euler(0.0f, 0.0f, -12.0f));
            // The badge sits on the side away from the beret's shift, which is towards +x.
            k.Rounded({s.x * 0.16f, s.y * 0.18f, s.z * 0.05f}, s.y * 0.04f,
                      {-s.x * 0.22f, up - s.y * 0.1f, s.z * 0.48f}, Color(0.9f, 0.8f, 0.3f, 1.0f));
            break;
    }
}

void Headgear(Kit& k, const BodyPart& p, const KitLook& look) {
    // Sits on the skull, its rim above the brows.
    const float up = p.size.y * 0.3f;
    if (look.grimholde)
        SoftHeadgear(k, p.size, up, look);
    else
        Helmet(k, p.size, up, look);
}

// The front argument is the z of the vest's outer face, which depends on the cut of the vest.
// Pieces on the chest are centred 0.02 to 0.03 beyond it, a little less than half their depth, so
// their backs sink in and leave no gap.
void Pouches(Kit& k, const Vector3& s, const KitLook& look, float front) {
    const Color pouch = Shade(look.gear, 0.78f);
    switch (look.style.pouches) {
        case SkinStyle::Pouches::Magazines:
            // Three magazine pouches across the front.
            for (int i = -1; i <= 1; ++i)
                k.Rounded({s.x * 0.24f, s.y * 0.5f, 0.05f}, 0.012f,
                          {static_cast<float>(i) * s.x * 0.28f, -s.y * 0.2f, front + 0.02f}, pouch);
            break;
        case SkinStyle::Pouches::Grenades:
            // Round grenades in a row, and one big pouch at the side.
            for (int i = -1; i <= 1; ++i)
                k.Add(Meshes::Sphere(0.035f, 8, 6),
                      {static_cast<float>(i) * s.x * 0.26f, -s.y * 0.15f, front + 0.03f},
                      Color(0.2f, 0.24f, 0.16f, 1.0f));
            // This one hangs at the side, so it is placed by the vest's width and does not use
            // front.
            k.Rounded({0.08f, s.y * 0.7f, s.z * 0.5f}, 0.02f, {s.x * 0.56f, -s.y * 0.1f, 0}, pouch);
            break;
        case SkinStyle::Pouches::Radio:
            // A radio on the chest with its antenna up past the shoulder.
            k.Rounded({s.x * 0.36f, s.y * 0.6f, 0.07f}, 0.015f,
                      {-s.x * 0.2f, -s.y * 0.1f, front + 0.03f}, Color(0.15f, 0.15f, 0.14f, 1.0f));
            // The antenna stands behind the middle of the vest, at negative z, so it does not
            // cross the chest or the face.
            k.Add(Meshes::Cylinder(0.008f, 0.36f, 6), {-s.x * 0.32f, s.y * 0.9f, -s.z * 0.3f},
                  Color(0.1f, 0.1f, 0.1f, 1.0f));
            k.Rounded({s.x * 0.22f, s.y * 0.45f, 0.05f}, 0.012f,
                      {s.x * 0.25f, -s.y * 0.2f, front + 0.02f}, pouch);
            break;
        case SkinStyle::Pouches::Medic: {
            // A white pouch with a red cross.
            const Color white{0.86f, 0.86f, 0.82f, 1.0f}, red{0.75f, 0.08f, 0.06f, 1.0f};
            k.Rounded({s.x * 0.4f, s.y * 0.55f, 0.06f}, 0.015f, {0, -s.y * 0.15f, front + 0.025f},
                      white);
            // The cross must stand proud of the pouch or the two faces would flicker against each
            // other. The pouch ends at front + 0.055, and the bars run from front + 0.053 to front
            // + 0.063.
            k.Rounded({s.x * 0.22f, 0.03f, 0.01f}, 0.004f, {0, -s.y * 0.15f, front + 0.058f}, red);
            // The height is taken from s.x, not s.y, so that both bars of the cross are equally
            // long.
            k.Rounded({0.03f, s.x * 0.22f, 0.01f}, 0.004f, {0, -s.y * 0.15f, front + 0.058f}, red);
            break;
        }
    }
}

void Vest(Kit& k, const BodyPart& p, const KitLook& look) {
    const Vector3 s = p.size;
    const Color pouch = Shade(look.gear, 0.78f);
    using V = SkinStyle::Vest;
    // Each case leaves here the z of the surface it drew, for Pouches to build on. The rig's panel
    // is centred at 0.38 depths and 0.3 deep, so its face is at 0.53; the light vest, 0.92 deep,
    // ends at 0.46. A new cut must set this too, or its pouches float or sink.
    float front = s.z * 0.5f;
    switch (look.style.vest) {
        case V::Plate:
            k.Rounded(s, 0.035f, {0, 0, 0}, look.gear);
            // The back plate is 0.06 thick and centred 0.025 behind the vest, so 0.005 of it is
            // sunk into the vest.
            k.Rounded({s.x * 0.4f, s.y * 0.6f, 0.06f}, 0.015f, {0, 0, -s.z * 0.5f - 0.025f}, pouch);
            break;
        case V::Rig:
            // A chest rig: a panel in front and straps, the uniform showing at the sides.
            k.Rounded({s.x * 0.7f, s.y * 0.8f, s.z * 0.3f}, 0.02f, {0, -s.y * 0.1f, s.z * 0.38f},
                      look.gear);
            k.Rounded({s.x * 0.9f, 0.05f, s.z * 1.02f}, 0.015f, {0, -s.y * 0.4f, 0}, pouch);
            front = s.z * 0.53f;
            break;
        case V::Light:
            // A thin vest close to the body.
            k.Rounded({s.x * 0.96f, s.y * 0.9f, s.z * 0.92f}, 0.03f, {0, -s.y * 0.05f, 0},
                      look.gear);
            front = s.z * 0.46f;
            break;
        case V::Heavy:
            // A heavy carrier with a high collar and a groin flap.
            k.Rounded({s.x * 1.08f, s.y * 1.1f, s.z * 1.12f}, 0.04f, {0, 0, 0}, look.gear);
            k.Rounded({s.x * 0.9f, 0.09f, s.z * 1.15f}, 0.03f, {0, s.y * 0.6f, 0},
                      Shade(look.gear, 0.85f));
            // The flap runs from -0.45 to -1.35 heights, and the carrier ends at -0.55, so the two
            // overlap and no gap shows between them.
            k.Rounded({s.x * 0.5f, s.y * 0.9f, 0.04f}, 0.015f, {0, -s.y * 0.9f, s.z * 0.55f},
                      Shade(look.gear, 0.9f));
            front = s.z * 0.56f;
            break;
    }
    Pouches(k, s, look, front);
    // The heavy carrier has its collar at this height already, so the shoulder pieces are left out
    // for it.
    if (look.style.vest != V::Heavy) {
        if (look.grimholde) {
            // A cut-away chest rig: shoulder straps instead of a high collar.
            for (float side : {-1.0f, 1.0f})
                k.Rounded({0.06f, 0.06f, s.z * 1.02f}, 0.02f, {side * s.x * 0.3f, s.y * 0.55f, 0},
                          pouch);
        } else {
            k.Rounded({s.x * 0.8f, 0.05f, s.z * 1.04f}, 0.02f, {0, s.y * 0.52f, 0}, pouch);
        }
    }
    if (look.style.backpack) {
        // The pack is 0.16 deep and centred 0.09 behind the vest's nominal back, so its near face
        // lies 0.01 behind that plane.
        k.Rounded({s.x * 0.75f, s.y * 1.6f, 0.16f}, 0.04f, {0, -s.y * 0.1f, -s.z * 0.5f - 0.09f},
                  Shade(look.uniform, 0.7f));
        // The roll lies on top of the pack, whose upper edge is at 0.7 heights: half of 1.6, less
        // the 0.1 it is lowered.
        k.Rounded({s.x * 0.8f, 0.09f, 0.09f}, 0.04f, {0, s.y * 0.75f, -s.z * 0.5f - 0.08f},
                  Shade(look.uniform, 0.6f));
    }
}

// Darker patches over a uniform part: blotches or stripes, by the skin's pattern.
void UniformPattern(Kit& k, const BodyPart& p, const KitLook& look) {
    const Vector3 s = p.size;
    // Both tones derive from the part's own colour rather than from the look, so the pattern fits
    // whatever colour the part was given.
    const Color dark = Shade(p.color, 0.62f), light = Shade(p.color, 1.25f);
    // A capsule is drawn with a radius from size.x alone, so its depth is size.x too, and size.z
    // counts just for the other shapes.
    const bool round = p.shape == BodyShape::Capsule;
    // Patches are centred 0.004 outside the surface. Being 0.02 thick, they reach 0.014 out and
    // 0.006 in, which keeps them from flickering against the cloth.
    const float rx = s.x * 0.5f + 0.004f, rz = (round ? s.x : s.z) * 0.5f + 0.004f;
    switch (look.style.pattern) {
        case SkinStyle::Pattern::Plain:
            return;
        case SkinStyle::Pattern::Blotches:
            for (int i = 0; i < 3; ++i) {
                // The three rows lie at -0.3, 0 and 0.3 of the height.
                const float y = s.y * (-0.3f + 0.3f * static_cast<float>(i));
                // Gives left, right, left for the rows 0, 1, 2, so the blotches do not line up in
                // a column.
                const float side = i % 2 ? 1.0f : -1.0f;
                k.Rounded({s.x * 0.45f, s.y * 0.22f, 0.02f}, 0.008f, {side * s.x * 0.2f, y, rz},
                          i == 1 ? light : dark);
                k.Rounded({0.02f, s.y * 0.2f, (round ? s.x : s.z) * 0.4f}, 0.008f,
                          {side * rx, y + s.y * 0.1f, 0}, dark);
            }
            return;
        case SkinStyle::Pattern::Stripes:
            for (int i = 0; i < 3; ++i) {
                const float y = s.y * (-0.3f + 0.3f * static_cast<float>(i));
                // Each stripe is a tilted band around the whole part, 4 percent wider than it, so
                // it shows by 0.02 widths on either side.
                k.Rounded({s.x * 1.04f, s.y * 0.07f, (round ? s.x : s.z) * 1.04f}, 0.01f, {0, y, 0},
                          dark, Quaternion::Euler(0.0f, 0.0f, 18.0f));
            }
            return;
    }
}

// Draws an upper arm or a forearm. Rolled and short sleeves both bare the forearm; short ones also
// add a hem on the upper arm. A long-sleeved forearm gets the capsule alone, with no pattern.
void Arm(Kit& k, const BodyPart& p, const KitLook& look, bool forearm) {
    using S = SkinStyle::Sleeves;
    const S sleeves = look.style.sleeves;
    const bool bare = forearm && sleeves != S::Long;
    // A copy, because the part is const and a bare forearm needs the skin's colour in place of its
    // own.
    BodyPart shown = p;
    if (bare) shown.color = look.skin;
    k.Add(Meshes::Capsule(p.size.x * 0.5f, p.size.y, 12, 4), {0, 0, 0}, shown.color);
    // The elbow end of the part is the one nearer its bone.
    const Vector3 toBone = Quaternion::Inverse(p.rotation) * (-p.center);
    // The part's centre is given relative to its bone, so turning its negative into the part's
    // space points back at the bone. With a centre of (0, -0.13, 0) and no rotation, y is 0.13,
    // the sign is +1, and the rolled cuff lands at +0.4 heights.
    const float elbow = toBone.y >= 0.0f ? 1.0f : -1.0f;
    if (bare) {
        // A sleeve rolled to above the elbow.
        k.Rounded({p.size.x * 1.2f, p.size.y * 0.16f, p.size.x * 1.2f}, p.size.x * 0.3f,
                  {0, elbow * p.size.y * 0.4f, 0}, Shade(look.uniform, 0.9f));
    } else if (!forearm) {
        UniformPattern(k, p, look);
        if (sleeves == S::Short)
            k.Rounded({p.size.x * 1.15f, p.size.y * 0.14f, p.size.x * 1.15f}, p.size.x * 0.3f,
                      {0, -elbow * p.size.y * 0.25f, 0}, Shade(look.uniform, 0.85f));
        if (look.style.shoulderPads)
            k.Rounded({p.size.x * 1.35f, p.size.y * 0.45f, p.size.x * 1.35f}, p.size.x * 0.4f,
                      {0, -elbow * p.size.y * 0.22f, 0}, Shade(look.gear, 0.9f));
    }
}

void Pelvis(Kit& k, const BodyPart& p, const KitLook& look) {
    const Vector3 s = p.size;
    k.Rounded(s, 0.04f, {0, 0, 0}, look.uniform);
    const Color belt{0.13f, 0.12f, 0.1f, 1.0f};
    k.Rounded({s.x * 1.04f, 0.045f, s.z * 1.06f}, 0.015f, {0, s.y * 0.38f, 0}, belt);
    // The belt's front is at 0.53 depths. The buckle, 0.015 thick and centred 0.005 beyond that,
    // sinks 0.0025 into it and stands 0.0125 out.
    k.Rounded({0.05f, 0.04f, 0.015f}, 0.005f, {0, s.y * 0.38f, s.z * 0.53f + 0.005f},
              Color(0.7f, 0.66f, 0.5f, 1.0f));
    for (float side : {-1.0f, 1.0f})
        k.Rounded({0.06f, 0.09f, 0.1f}, 0.015f, {side * (s.x * 0.5f + 0.02f), s.y * 0.1f, 0},
                  Shade(look.gear, 0.8f));
}

// Takes no look: the gloves have one fixed colour, so neither the skin tone nor the team shows on
// the hands.
void Hand(Kit& k, const BodyPart& p) {
    const Vector3 s = p.size;
    const Color glove{0.14f, 0.13f, 0.12f, 1.0f};
    // Fingers grouped into a mitt that curls, and a thumb.
    k.Rounded({s.x, s.y * 1.2f, s.z}, s.y * 0.5f, {0, 0, 0}, glove);
    // The sign of the centre's x mirrors the curled fingers between the left and right hands; a
    // centre of exactly 0 counts as positive.
    k.Rounded({s.x * 0.5f, s.y * 1.1f, s.z * 0.9f}, s.y * 0.45f,
              {(p.center.x < 0 ? -1.0f : 1.0f) * s.x * 0.45f, -s.y * 0.4f, 0}, glove);
    k.Rounded({s.x * 0.35f, s.y, s.z * 0.35f}, s.y * 0.4f, {0, -s.y * 0.2f, s.z * 0.5f},
              Shade(glove, 1.2f));
}

void Boot(Kit& k, const BodyPart& p, const KitLook& look) {
    const Vector3 s = p.size;
    k.Rounded({s.x, s.y, s.z}, s.y * 0.4f, {0, 0.01f, 0}, look.boots);
    // The sole reaches down to -0.55 heights, below the boot's own lower edge, and juts out a
    // little all round.
    k.Rounded({s.x * 1.06f, s.y * 0.3f, s.z * 1.04f}, s.y * 0.12f, {0, -s.y * 0.4f, 0},
              Color(0.07f, 0.07f, 0.07f, 1.0f));
    k.Rounded({s.x * 0.95f, s.y * 0.9f, s.z * 0.4f}, s.y * 0.35f, {0, s.y * 0.5f, -s.z * 0.25f},
              look.boots);
}

// Draws the shin, and also any capsule part that no name in BuildPartMesh claims.
void Limb(Kit& k, const BodyPart& p, const KitLook& look, bool shin) {
    k.Add(Meshes::Capsule(p.size.x * 0.5f, p.size.y, 12, 4), {0, 0, 0}, p.color);
    if (!shin) {
        // Thighs arrive here through the shape fallback, so a thigh gets its pattern only while
        // its shape is a capsule. Other unnamed capsules stay plain.
        if (Is(p.name, "thigh")) UniformPattern(k, p, look);
        return;
    }
    // A knee pad on the front of the knee.
    k.Rounded({p.size.x * 0.9f, p.size.y * 0.22f, 0.05f}, 0.02f,
              {0, p.size.y * 0.36f, p.size.z * 0.5f}, Shade(look.gear, 0.85f));
}

}  // namespace

// Names are matched against the body data, some exactly and some by prefix. A renamed part raises
// no error: it falls through to the bare shape and loses what is worn on it.
std::shared_ptr<Mesh> BuildPartMesh(const BodyPart& part, const KitLook& look) {
    Kit k;
    const std::string_view n = part.name;
    if (n == "head") {
        Head(k, part, look);
    } else if (n == "helmet") {
        Headgear(k, part, look);
    } else if (n == "vest") {
        Vest(k, part, look);
    } else if (n == "pelvis") {
        Pelvis(k, part, look);
    } else if (Is(n, "hand")) {
        Hand(k, part);
    } else if (Is(n, "boot")) {
        Boot(k, part, look);
    } else if (Is(n, "shin")) {
        Limb(k, part, look, true);
    } else if (Is(n, "upper arm") || Is(n, "forearm")) {
        Arm(k, part, look, Is(n, "forearm"));
    } else if (n == "chest" || n == "belly") {
        // A quarter of the thinnest side stays below half of it, so flat faces remain between the
        // roundings: a size of 0.36 by 0.3 by 0.2 gives a radius of 0.05.
        k.Rounded(part.size, std::min({part.size.x, part.size.y, part.size.z}) * 0.25f, {0, 0, 0},
                  part.color);
        UniformPattern(k, part, look);
    } else if (n == "hair") {
        // Hair gathered into a bun at the back, below the helmet's rim.
        k.Rounded(part.size, part.size.z * 0.45f, {0, 0, 0}, part.color);
        k.Add(Meshes::Sphere(part.size.z * 0.55f, 10, 8),
              {0, -part.size.y * 0.25f, -part.size.z * 0.5f}, Shade(part.color, 0.9f));
    } else {
        // Parts without a branch of their own keep their plain shape and colour, so the body data
        // can gain parts without a change here.
        switch (part.shape) {
            case BodyShape::Capsule:
                Limb(k, part, look, false);
                break;
            case BodyShape::Sphere:
                k.Add(Meshes::Sphere(part.size.x * 0.5f, 12, 8), {0, 0, 0}, part.color);
                break;
            case BodyShape::Box:
                k.Rounded(part.size, std::min({part.size.x, part.size.y, part.size.z}) * 0.25f,
                          {0, 0, 0}, part.color);
                break;
        }
    }
    return k.Build();
}

}  // namespace kravix
