#pragma once
// Weapon models are assemblies of boxes, rounded boxes and cylinders whose paints change per
// camouflage. The description comes with the weapon's data file (a kit of receiver, barrel,
// stock, magazine and sights, and parts of its own); each camouflage is a template that builds the
// model with its hook, grip, slide, sight and muzzle effect, one merged mesh per paint.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/character/weapons/DataReader.h"

namespace kravix {

class GameObject;
class Transform;
struct Material;
class Mesh;

// A hand target pose: local position and local Euler angles.
struct IKPosition {
    Vector3 pos;
    Vector3 rot;
};

struct WeaponModelPart {
    enum class Shape { Box, Rounded, Cylinder };
    Shape shape = Shape::Box;
    // Width, height and length in the weapon's frame (x right, y up, z along the barrel);
    // cylinders lie along z.
    Vector3 size;
    Vector3 center;
    Vector3 rot;
    std::string paint;
};

struct WeaponCamo {
    std::string name;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> paints;
};

struct WeaponSight {
    IKPosition camPos;
    int32_t FOV = 60;
    bool sniper = false;
    int32_t scopeId = 0;
};

struct WeaponModel {
    std::vector<WeaponModelPart> parts;
    // The parts of each paint merged into one mesh, in the model's frame.
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> paintMeshes;
    // Where shots leave, and the muzzle flash; also the first particle effect of the model.
    Vector3 muzzle;
    // Where spent cases fly out, for firearms.
    std::optional<Vector3> shells;
    // Its icon keeps y up.
    bool upright = false;
    std::string leftHandAnim;
    std::optional<IKPosition> leftHand;
    std::optional<Vector3> slide;
    std::optional<WeaponSight> sight;
    std::vector<WeaponCamo> camos;
    // Templates paths, one per camouflage, as Weapon::modelPrefab lists them.
    std::vector<std::string> templates;

    // Reads "model" and "camouflages" of a weapon file; paints used by parts must exist in every
    // camouflage. What the kit builds comes first, then the listed parts.
    static std::shared_ptr<WeaponModel> Parse(const DataJson& doc, DataReader& r);
};

IKPosition ReadPose(const DataJson& o, const char* key, DataReader& r, bool required);

// Registers one template per camouflage under base + "/kamo" + k and stores their paths.
void RegisterWeaponTemplates(const std::shared_ptr<WeaponModel>& model, const std::string& base,
                             const std::string& name);

// The model's meshes in camouflage `camo` alone, one child per paint moved by `offset`: the look
// of a weapon without its hook, hands and effects.
void DrawWeaponPaints(const WeaponModel& model, size_t camo, Transform* parent,
                      const Vector3& offset);

// Builds camouflage `camo` of the model under `parent`; the root is named `name`.
GameObject* BuildWeaponModel(const WeaponModel& model, size_t camo, const std::string& name,
                             Transform* parent);

}  // namespace kravix
