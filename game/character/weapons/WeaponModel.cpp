/*
 * Turns a weapon's data into a drawable model and builds game objects from it. Parse reads the
 * sight, then the kit and listed parts, then the camouflages, and merges the parts into one mesh
 * per paint. RegisterWeaponTemplates later stores a builder per camouflage, which calls
 * BuildWeaponModel with the shared model. Reading problems gather in the DataReader and are
 * checked once near the end of Parse, so helpers may carry on with placeholder values. The order
 * matters: camouflages are checked against the paints of the finished part list, and drawing
 * relies on that check.
 */
#include "game/character/weapons/WeaponModel.h"

#include <nlohmann/json.hpp>

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/weapons/WeaponHook.h"
#include "game/character/weapons/WeaponKit.h"

namespace kravix {
namespace {

// The part's own mesh in its own frame: the unit cylinder stands along y and is laid along z.
std::shared_ptr<Mesh> PartMesh(const WeaponModelPart& part, Matrix4x4& local) {
    const Quaternion rot = Quaternion::Euler(part.rot);
    switch (part.shape) {
        case WeaponModelPart::Shape::Cylinder:
            // Scaling comes before rotation, so the mesh's own y takes the length and its z the
            // height. A size of 0.02 wide, 0.03 high and 0.4 long gives the scale 0.02, 0.4, 0.03.
            // The part's own rotation applies after the cylinder has been laid down.
            local = Matrix4x4::TRS(part.center, rot * Quaternion::Euler(90.0f, 0.0f, 0.0f),
                                   {part.size.x, part.size.z, part.size.y});
            return Meshes::Cylinder(0.5f, 1.0f, 12);
        case WeaponModelPart::Shape::Rounded: {
            // The size goes into the mesh instead of the matrix, since an uneven scale would
            // stretch the rounded corners.
            local = Matrix4x4::TRS(part.center, rot, Vector3::one());
            // The smallest side sets the radius, and at 0.3 of it two opposite corners cannot
            // meet. A side of 0.01 gives 0.003 and the lower last argument of 1; a side of 0.04
            // gives 0.012 and 2.
            const float r = std::min({part.size.x, part.size.y, part.size.z}) * 0.3f;
            return Meshes::RoundedBox(part.size, r, r < 0.006f ? 1 : 2);
        }
        case WeaponModelPart::Shape::Box:
            break;
    }
    local = Matrix4x4::TRS(part.center, rot, part.size);
    return Meshes::Box();
}

// Every paint's parts as one mesh: a weapon of thirty parts costs a draw per paint.
void MergeByPaint(WeaponModel& m) {
    std::map<std::string, std::vector<CombineInstance>, std::less<>> byPaint;
    // The combine entries hold raw pointers, so this list must own the meshes until the merging
    // loop below has finished.
    std::vector<std::shared_ptr<Mesh>> keep;
    for (const WeaponModelPart& part : m.parts) {
        Matrix4x4 local;
        keep.push_back(PartMesh(part, local));
        byPaint[part.paint].push_back({keep.back().get(), local});
    }
    for (const auto& [paint, list] : byPaint)
        m.paintMeshes[paint] = CombineMeshes(list);
}

// A key that is present yields a value even if reading it went wrong; Parse relies on the reader's
// final check to reject that.
std::optional<Vector3> ReadOptionalVec3(const DataJson& o, const char* key, DataReader& r) {
    if (!o.contains(key)) return std::nullopt;
    Vector3 v;
    r.Vec3(o, key, v, true);
    return v;
}

// Appends to whatever the kit has already built. A bad part is reported and still added, so one
// pass can go on to the remaining parts.
void ReadParts(const DataJson& list, DataReader& r, WeaponModel& m) {
    for (const DataJson& p : list) {
        WeaponModelPart part;
        std::string shape = "box";
        r.Text(p, "shape", shape);
        if (shape == "cylinder") {
            part.shape = WeaponModelPart::Shape::Cylinder;
        } else if (shape == "rounded") {
            part.shape = WeaponModelPart::Shape::Rounded;
        } else if (shape != "box") {
            r.Fail("parts", "has a shape that is neither box, rounded nor cylinder");
        }
        r.Vec3(p, "size", part.size, true);
        r.Vec3(p, "center", part.center);
        r.Vec3(p, "rot", part.rot);
        r.Text(p, "paint", part.paint, true);
        if (part.size.x <= 0.0f || part.size.y <= 0.0f || part.size.z <= 0.0f)
            r.Fail("parts", "has a part without a positive size");
        m.parts.push_back(std::move(part));
    }
    // Tests the combined list, not the one just read: an empty "parts" array passes when the kit
    // supplied some.
    if (m.parts.empty()) r.Fail("parts", "is empty");
}

// Paints that carry the camouflage's pattern; metal, grips and optics stay as they are.
bool Patterned(std::string_view paint) {
    return paint == "body" || paint == "accent";
}

// The pattern a camouflage names, or by its place in the list: the factory finish plain, then
// woodland, digital, splinter, tiger, carbon and a fade.
CamoPattern PatternOf(const std::string& name, size_t index, DataReader& r) {
    static const std::pair<const char*, CamoPattern> names[] = {
        {"plain", CamoPattern::Plain},     {"woodland", CamoPattern::Woodland},
        {"digital", CamoPattern::Digital}, {"splinter", CamoPattern::Splinter},
        {"tiger", CamoPattern::Tiger},     {"carbon", CamoPattern::Carbon},
        {"fade", CamoPattern::Fade},
    };
    // The index wraps round the seven patterns: the eighth unnamed camouflage (index 7) is plain
    // again and the ninth is woodland.
    if (name.empty()) return names[index % std::size(names)].second;
    for (const auto& [n, p] : names)
        if (name == n) return p;
    r.Fail("camouflages", "names a pattern that does not exist: " + name);
    return CamoPattern::Plain;
}

// The pattern multiplies the paint: white where the paint shows, darker and tinted shapes.
std::shared_ptr<const SurfaceLook> CamoLook(CamoPattern pattern, uint32_t seed) {
    SurfaceLookDesc d;
    d.recipe = SurfaceRecipe::Camouflage;
    d.pattern = pattern;
    // White leaves the paint unchanged when multiplied, while the second colour roughly halves it:
    // a red of 0.4 becomes 0.2. The third keeps more red than blue, giving a warmer shade.
    d.base = Color::white();
    d.second = Color(0.5f, 0.52f, 0.5f, 1.0f);
    d.third = Color(0.82f, 0.74f, 0.62f, 1.0f);
    d.tile = 0.25f;
    d.bump = 0.0f;
    d.seed = seed;
    return std::make_shared<SurfaceLook>(d);
}

// Must run after the parts are complete, because each camouflage is checked against their paints.
void ReadCamos(const DataJson& list, DataReader& r, WeaponModel& m) {
    for (const DataJson& c : list) {
        WeaponCamo camo;
        r.Text(c, "name", camo.name, true);
        std::string patternName;
        r.Text(c, "pattern", patternName);
        // The camouflage is appended at the end of the loop body, so the current count is its own
        // index. The seed is that index plus one, so the first camouflage would use 1.
        const CamoPattern pattern = PatternOf(patternName, m.camos.size(), r);
        const auto look = pattern == CamoPattern::Plain
                              ? nullptr
                              : CamoLook(pattern, static_cast<uint32_t>(m.camos.size() + 1));
        const DataJson* paints = r.Object(c, "paints", true);
        if (!paints) return;
        for (auto it = paints->begin(); it != paints->end(); ++it) {
            auto colour = DataReader::AsRgb(it.value());
            if (!colour) return r.Fail("paints", "holds a colour that is not three numbers 0..1");
            auto material = std::make_shared<Material>();
            material->color = *colour;
            // In a plain camouflage the look is null, so "body" and "accent" keep the material's
            // default roughness. One look is shared by both paints of a patterned camouflage.
            if (look && Patterned(it.key())) {
                material->surface = look;
                material->objectMapping = true;
                material->roughness = 0.6f;
            } else if (it.key() == "metal") {
                material->roughness = 0.3f;
            }
            camo.paints.emplace(it.key(), std::move(material));
        }
        // Guarantees the paint lookup that DrawWeaponPaints makes without a test. Extra paints
        // that no part uses are accepted.
        for (const WeaponModelPart& part : m.parts)
            if (!camo.paints.contains(part.paint))
                return r.Fail("camouflages", "lack the paint \"" + part.paint + "\"");
        m.camos.push_back(std::move(camo));
    }
    // DrawWeaponPaints falls back to entry 0, so a parsed model needs at least one camouflage.
    if (m.camos.empty()) r.Fail("camouflages", "is empty");
}

GameObject* Child(const std::string& name, Transform* parent, const Vector3& pos,
                  const Vector3& euler = Vector3::zero()) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(euler);
    return go;
}

void AddMuzzleFlash(GameObject* go) {
    auto* ps = go->AddComponent<ParticleSystem>();
    // Three frames of a bright star a hand across, thinning as it flies.
    ps->burstCount = 14;
    // At 3 units a second, 0.05 seconds carries a particle about 0.15 units from the muzzle.
    ps->startLifetime = 0.05f;
    ps->startSpeed = 3.0f;
    ps->startSize = 0.2f;
    ps->endSize = 0.04f;
    // A puff all round the muzzle, whichever way the effect faces.
    ps->spreadAngle = 180.0f;
    ps->startColor = Color(1.0f, 0.85f, 0.45f, 1.0f);
    ps->endColor = Color(1.0f, 0.45f, 0.1f, 0.0f);
    ps->additive = true;
    // Lights the hands, the weapon and the walls near by for a frame or two.
    ps->lightRange = 4.0f;
    ps->lightTime = 0.035f;
    ps->lightIntensity = 2.5f;
}

// A glowing streak flying along the barrel at a bullet's pace, a few metres long.
ParticleSystem* AddTracer(GameObject* go) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 1;
    // At 300 units a second this lets the streak cover about 42 units before it disappears.
    ps->startLifetime = 0.14f;
    ps->startSpeed = 300.0f;
    ps->randomness = 0.05f;
    ps->spreadAngle = 0.0f;
    ps->startSize = 0.05f;
    ps->endSize = 0.04f;
    ps->stretch = 0.016f;
    ps->startColor = Color(1.0f, 0.9f, 0.55f, 1.0f);
    ps->endColor = Color(1.0f, 0.6f, 0.25f, 0.6f);
    ps->additive = true;
    return ps;
}

void AddShellEjection(GameObject* go) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 1;
    // A case travels about 1.5 units at its starting speed in this time, besides its fall. Start
    // and end size and colour match, so it vanishes without shrinking or fading.
    ps->startLifetime = 0.6f;
    ps->startSpeed = 2.5f;
    ps->startSize = 0.02f;
    ps->endSize = 0.02f;
    ps->spreadAngle = 20.0f;
    ps->gravityModifier = 1.0f;
    ps->startColor = Color(0.85f, 0.65f, 0.25f, 1.0f);
    ps->endColor = Color(0.85f, 0.65f, 0.25f, 1.0f);
}

}  // namespace

// `required` applies to the object itself; once it is present, "pos" is needed and "rot" may be
// left out.
IKPosition ReadPose(const DataJson& o, const char* key, DataReader& r, bool required) {
    IKPosition pose;
    if (const DataJson* p = r.Object(o, key, required)) {
        r.Vec3(*p, "pos", pose.pos, true);
        r.Vec3(*p, "rot", pose.rot);
    }
    return pose;
}

std::shared_ptr<WeaponModel> WeaponModel::Parse(const DataJson& doc, DataReader& r) {
    auto m = std::make_shared<WeaponModel>();
    const DataJson* model = r.Object(doc, "model", true);
    if (!model) return nullptr;
    // The sight is read before the kit because its height fixes the line the kit's sights stand
    // on. An eye position with y of -0.12 gives a line at 0.12; without a sight the line is at
    // 0.1.
    if (const DataJson* s = r.Object(*model, "sight")) {
        WeaponSight sight;
        sight.camPos = ReadPose(*s, "camPos", r, true);
        r.Int(*s, "FOV", sight.FOV, true, 1, 179);
        r.Bool(*s, "sniper", sight.sniper);
        r.Int(*s, "scopeId", sight.scopeId, false, 0, 15);
        m->sight = sight;
    }
    // The aiming pose puts the eye this far above the grip: the sights stand on that line.
    const float sightLine = m->sight ? -m->sight->camPos.pos.y : 0.1f;
    const DataJson* kit = r.Object(*model, "kit");
    WeaponKitAnchors anchors;
    if (kit) anchors = ExpandWeaponKit(*kit, sightLine, r, m->parts);
    // Listed parts are required when there is no kit, and otherwise add to it.
    if (const DataJson* parts = r.Array(*model, "parts", !kit)) ReadParts(*parts, r, *m);
    m->muzzle = anchors.muzzle;
    m->upright = anchors.upright;
    // The kit's muzzle is already in place, so a "muzzle" in the file overrides it; without a kit
    // the file must give one.
    r.Vec3(*model, "muzzle", m->muzzle, !kit);
    m->shells = model->contains("shells") ? ReadOptionalVec3(*model, "shells", r) : anchors.shells;
    if (const DataJson* lh = r.Object(*model, "leftHand")) {
        r.Text(*lh, "animId", m->leftHandAnim, true);
        // The file's own pose wins over the kit's anchor, which has a position alone and so gets a
        // fixed -90 degree roll. The anchor counts only if the file has a "leftHand" object; with
        // neither position, just the animation is set.
        if (lh->contains("pos"))
            m->leftHand = ReadPose(*model, "leftHand", r, true);
        else if (anchors.leftHand)
            m->leftHand = IKPosition{*anchors.leftHand, {0.0f, 0.0f, -90.0f}};
    }
    m->slide = ReadOptionalVec3(*model, "slide", r);
    if (const DataJson* camos = r.Array(doc, "camouflages", true)) ReadCamos(*camos, r, *m);
    // Merging waits for this check, so a description with reported errors yields null and no
    // merged meshes.
    if (!r.ok()) return nullptr;
    MergeByPaint(*m);
    return m;
}

void DrawWeaponPaints(const WeaponModel& model, size_t camo, Transform* parent,
                      const Vector3& offset) {
    // An index past the end shows the first camouflage: with three of them, index 5 draws number
    // 0.
    const WeaponCamo& look = model.camos[camo < model.camos.size() ? camo : 0];
    for (const auto& [paint, mesh] : model.paintMeshes)
        Child(paint, parent, offset)
            ->AddComponent<MeshRenderer>(mesh, look.paints.find(paint)->second);
}

GameObject* BuildWeaponModel(const WeaponModel& model, size_t camo, const std::string& name,
                             Transform* parent) {
    GameObject* root = GameObject::Create(name, parent);
    auto* hook = root->AddComponent<WeaponHook>();
    // The muzzle comes first so that its effect is the first one found under the model. Its right
    // axis runs along the barrel: shots are traced from half a metre behind it along that axis.
    AddMuzzleFlash(Child("muzzle", root->transform(), model.muzzle, {0, -90, 0}));
    // The ejection point also decides whether there is a tracer, so a model without one, such as a
    // blade, gets neither. The tracer keeps the model's axes and flies along z; the cases' 90
    // degree yaw turns that direction to the right.
    if (model.shells) {
        AddShellEjection(Child("shells", root->transform(), *model.shells, {0, 90, 0}));
        hook->tracer = AddTracer(Child("tracer", root->transform(), model.muzzle));
    }
    DrawWeaponPaints(model, camo, root->transform(), Vector3::zero());
    // Added even when the model has no left hand pose, since the animation name is still needed;
    // its position is then not set here.
    auto* grip = root->AddComponent<WeaponLeftHand>();
    grip->animId = model.leftHandAnim;
    if (model.leftHand)
        grip->pos = Child("left hand", root->transform(), model.leftHand->pos, model.leftHand->rot)
                        ->transform();
    hook->leftHandIK = grip;
    if (model.slide)
        hook->leftHandSlide = Child("slide", root->transform(), *model.slide)->transform();
    if (model.sight) {
        auto* sight = root->AddComponent<WeaponPricel>();
        sight->camPos = model.sight->camPos;
        sight->FOV = model.sight->FOV;
        sight->sniper = model.sight->sniper;
        sight->scopeId = model.sight->scopeId;
        hook->w_scope = sight;
    }
    return root;
}

void RegisterWeaponTemplates(const std::shared_ptr<WeaponModel>& model, const std::string& base,
                             const std::string& name) {
    // Registering the same model again replaces the stored paths instead of appending duplicates.
    model->templates.clear();
    for (size_t k = 0; k < model->camos.size(); ++k) {
        std::string path = base + "/kamo" + std::to_string(k);
        std::string instanceName = name + " (" + model->camos[k].name + ")";
        // The builder holds a shared pointer, so the model stays alive as long as the registered
        // template does, even if the caller drops its own.
        std::shared_ptr<const WeaponModel> built = model;
        Templates::Register(path, [built, k, instanceName](Transform* parent) {
            return BuildWeaponModel(*built, k, instanceName, parent);
        });
        // The path is moved away here, so this has to follow the registration that uses it.
        model->templates.push_back(std::move(path));
    }
}

}  // namespace kravix
