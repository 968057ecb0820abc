#include "game/character/body/BodyKit.h"

#include <string_view>
#include <vector>

#include "engine/render/MeshCombiner.h"
#include "engine/render/Meshes.h"

namespace kravix {
namespace {

Color Shade(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}

// Pieces of one part, each a primitive placed in the part's space with a colour.
class Kit {
  public:
    void Add(std::shared_ptr<Mesh> mesh, const Vector3& at, const Color& c,
             const Quaternion& rot = Quaternion::identity(),
             const Vector3& scale = Vector3::one()) {
        meshes_.push_back(std::move(mesh));
        parts_.push_back({meshes_.back().get(), Matrix4x4::TRS(at, rot, scale), c});
    }
    void Rounded(const Vector3& size, float radius, const Vector3& at, const Color& c,
                 const Quaternion& rot = Quaternion::identity()) {
        // Small roundings read the same with one step as with two.
        Add(Meshes::RoundedBox(size, radius, radius < 0.015f ? 1 : 2), at, c, rot);
    }
    std::shared_ptr<Mesh> Build() const { return CombineMeshes(parts_); }

  private:
    std::vector<std::shared_ptr<Mesh>> meshes_;
    std::vector<CombineInstance> parts_;
};

bool Is(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

void Head(Kit& k, const BodyPart& p, const KitLook& look) {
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

void Headgear(Kit& k, const BodyPart& p, const KitLook& look) {
    const Vector3 s = p.size;
    // Sits on the skull, its rim above the brows.
    const float up = s.y * 0.3f;
    if (!look.grimholde) {
        // A rounded combat helmet that comes down over the ears, with goggles strapped on.
        k.Rounded({s.x, s.y * 1.1f, s.z}, s.y * 0.55f, {0, up, 0}, look.gear);
        k.Rounded({s.x * 0.98f, s.y * 0.16f, s.z * 0.98f}, s.y * 0.07f, {0, up - s.y * 0.45f, 0},
                  Shade(look.gear, 0.8f));
        k.Rounded({s.x * 0.6f, s.y * 0.2f, s.z * 0.14f}, s.y * 0.08f,
                  {0, up + s.y * 0.12f, s.z * 0.5f}, Color(0.12f, 0.12f, 0.13f, 1.0f));
        return;
    }
    // A soft cap with a long brim: a flat outline against the other team's domes.
    k.Rounded({s.x * 0.96f, s.y * 0.7f, s.z * 0.96f}, s.y * 0.3f, {0, up - s.y * 0.1f, 0},
              look.gear);
    k.Rounded({s.x * 0.8f, s.y * 0.1f, s.z * 0.5f}, s.y * 0.04f, {0, up - s.y * 0.4f, s.z * 0.62f},
              Shade(look.gear, 0.75f));
    k.Rounded({s.x * 0.3f, s.y * 0.2f, s.z * 0.05f}, s.y * 0.05f, {0, up, s.z * 0.48f},
              Color(0.9f, 0.85f, 0.7f, 1.0f));
}

void Vest(Kit& k, const BodyPart& p, const KitLook& look) {
    const Vector3 s = p.size;
    k.Rounded(s, 0.035f, {0, 0, 0}, look.gear);
    const Color pouch = Shade(look.gear, 0.78f);
    // Three magazine pouches across the front, a radio pouch on the back.
    for (int i = -1; i <= 1; ++i)
        k.Rounded({s.x * 0.24f, s.y * 0.5f, 0.05f}, 0.012f,
                  {static_cast<float>(i) * s.x * 0.28f, -s.y * 0.2f, s.z * 0.5f + 0.02f}, pouch);
    k.Rounded({s.x * 0.4f, s.y * 0.6f, 0.06f}, 0.015f, {0, 0, -s.z * 0.5f - 0.025f}, pouch);
    if (look.grimholde) {
        // A cut-away chest rig: shoulder straps instead of a high collar.
        for (float side : {-1.0f, 1.0f})
            k.Rounded({0.06f, 0.06f, s.z * 1.02f}, 0.02f, {side * s.x * 0.3f, s.y * 0.55f, 0},
                      pouch);
    } else {
        k.Rounded({s.x * 0.8f, 0.05f, s.z * 1.04f}, 0.02f, {0, s.y * 0.52f, 0}, pouch);
    }
}

void Pelvis(Kit& k, const BodyPart& p, const KitLook& look) {
    const Vector3 s = p.size;
    k.Rounded(s, 0.04f, {0, 0, 0}, look.uniform);
    const Color belt{0.13f, 0.12f, 0.1f, 1.0f};
    k.Rounded({s.x * 1.04f, 0.045f, s.z * 1.06f}, 0.015f, {0, s.y * 0.38f, 0}, belt);
    k.Rounded({0.05f, 0.04f, 0.015f}, 0.005f, {0, s.y * 0.38f, s.z * 0.53f + 0.005f},
              Color(0.7f, 0.66f, 0.5f, 1.0f));
    for (float side : {-1.0f, 1.0f})
        k.Rounded({0.06f, 0.09f, 0.1f}, 0.015f, {side * (s.x * 0.5f + 0.02f), s.y * 0.1f, 0},
                  Shade(look.gear, 0.8f));
}

void Hand(Kit& k, const BodyPart& p) {
    const Vector3 s = p.size;
    const Color glove{0.14f, 0.13f, 0.12f, 1.0f};
    // Fingers grouped into a mitt that curls, and a thumb.
    k.Rounded({s.x, s.y * 1.2f, s.z}, s.y * 0.5f, {0, 0, 0}, glove);
    k.Rounded({s.x * 0.5f, s.y * 1.1f, s.z * 0.9f}, s.y * 0.45f,
              {(p.center.x < 0 ? -1.0f : 1.0f) * s.x * 0.45f, -s.y * 0.4f, 0}, glove);
    k.Rounded({s.x * 0.35f, s.y, s.z * 0.35f}, s.y * 0.4f, {0, -s.y * 0.2f, s.z * 0.5f},
              Shade(glove, 1.2f));
}

void Boot(Kit& k, const BodyPart& p, const KitLook& look) {
    const Vector3 s = p.size;
    k.Rounded({s.x, s.y, s.z}, s.y * 0.4f, {0, 0.01f, 0}, look.boots);
    k.Rounded({s.x * 1.06f, s.y * 0.3f, s.z * 1.04f}, s.y * 0.12f, {0, -s.y * 0.4f, 0},
              Color(0.07f, 0.07f, 0.07f, 1.0f));
    k.Rounded({s.x * 0.95f, s.y * 0.9f, s.z * 0.4f}, s.y * 0.35f, {0, s.y * 0.5f, -s.z * 0.25f},
              look.boots);
}

void Limb(Kit& k, const BodyPart& p, const KitLook& look, bool shin) {
    k.Add(Meshes::Capsule(p.size.x * 0.5f, p.size.y, 12, 4), {0, 0, 0}, p.color);
    if (!shin) return;
    // A knee pad on the front of the knee.
    k.Rounded({p.size.x * 0.9f, p.size.y * 0.22f, 0.05f}, 0.02f,
              {0, p.size.y * 0.36f, p.size.z * 0.5f}, Shade(look.gear, 0.85f));
}

}  // namespace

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
    } else if (n == "hair") {
        // Hair gathered into a bun at the back, below the helmet's rim.
        k.Rounded(part.size, part.size.z * 0.45f, {0, 0, 0}, part.color);
        k.Add(Meshes::Sphere(part.size.z * 0.55f, 10, 8),
              {0, -part.size.y * 0.25f, -part.size.z * 0.5f}, Shade(part.color, 0.9f));
    } else {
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
