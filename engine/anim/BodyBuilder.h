#pragma once
// Rigged soldier bodies made of simple shapes. The data file gives each build (male, female) its
// bone offsets and body parts, and the colours of the teams and skin variants. Every part gets its
// own object under its bone with a BodyPartShape describing it, so that the drawing and physics
// code can attach a mesh and a hit-box collider to it (at once through the hook, or later by
// looking the shapes up).
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"

namespace kravix {

class GameObject;

enum class BodyShape { Box, Capsule, Sphere };

struct BodyPart {
    std::string name;
    HumanBodyBones bone = HumanBodyBones::Hips;
    BodyShape shape = BodyShape::Box;
    // Box: full extents. Capsule: x the diameter, y the height along the part's up. Sphere: x the
    // diameter.
    Vector3 size;
    Vector3 center;       // local to the bone
    Quaternion rotation;  // of the part relative to its bone
    Color color;
    // Index of the damage multiplier of the part's hit box (3 the head); -1 has no hit box.
    int hitPart = -1;
};

class BodyPartShape : public Component {
  public:
    BodyPart part;
};

struct BodyLook {
    bool isGrimholde = false;
    int skin = 0;
    bool isFemale = false;
};

struct BodyData {
    struct PartTemplate {
        BodyPart part;
        std::string colorSlot;
    };
    struct Build {
        std::array<Vector3, kHumanBoneCount> boneOffsets{};
        std::vector<PartTemplate> parts;
    };
    // Colour slots by name: a team gives "uniform", "gear", "boots"; a skin "skin", "hair".
    using Palette = std::map<std::string, Color, std::less<>>;

    Palette vortane;
    Palette grimholde;
    std::vector<Palette> skins;
    Build male;
    Build female;

    static std::shared_ptr<BodyData> Parse(const nlohmann::ordered_json& doc, std::string& error);
    // Through Resources, e.g. "anim/body".
    static std::shared_ptr<BodyData> Load(std::string_view path);
};

// Called for every part right after its object exists.
using BodyPartHook = std::function<void(const BodyPart& part, Transform& partTransform)>;

// A new body object (named `name`) under `parent` in its rest pose (a T-pose), facing +z. Skin
// numbers outside the data's range wrap around.
GameObject* BuildBody(const BodyData& data, const BodyLook& look, Transform* parent,
                      const BodyPartHook& hook = {}, std::string name = "Body");

// The soldier: the body from "anim/body" with an Animator running "anim/soldier". Null (and a
// log line) when the data cannot be loaded.
GameObject* BuildSoldierBody(const BodyLook& look, Transform* parent,
                             const BodyPartHook& hook = {});

}  // namespace kravix
