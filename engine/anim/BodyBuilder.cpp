/*
 * Turns body data in JSON into checked templates, and templates into object hierarchies. Parse
 * reads the palettes and both builds, then confirms that every colour slot can be resolved, so
 * that building needs no error path for colours. Load runs Parse through the resource loader and
 * logs what it rejects. BuildBody creates the bones first and hangs the parts under them;
 * BuildSoldierBody adds the animator on top.
 */
#include "engine/anim/BodyBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace kravix {
namespace {

using Json = nlohmann::ordered_json;

// Demands exactly `n` numbers. On failure `out` may already hold the first few, so callers read
// into a local array and copy it only on success.
bool ReadNumbers(const Json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ReadVector(const Json& j, Vector3& v) {
    float f[3];
    if (!ReadNumbers(j, 3, f)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

// An empty palette is refused. Colours have three components and get an alpha of 1.
bool ReadPalette(const Json& j, BodyData::Palette& out) {
    if (!j.is_object() || j.empty()) return false;
    for (const auto& [name, value] : j.items()) {
        float c[3];
        if (!ReadNumbers(value, 3, c)) return false;
        out[name] = Color{c[0], c[1], c[2], 1.0f};
    }
    return true;
}

// The name is read first because every later error message quotes it. Missing optional fields keep
// the defaults of BodyPart.
bool ReadPart(const Json& j, BodyData::PartTemplate& out, std::string& error) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = "every body part needs a name";
        return false;
    }
    BodyPart& p = out.part;
    p.name = j["name"].get<std::string>();
    const auto fail = [&](const std::string& why) {
        error = "body part " + p.name + ": " + why;
        return false;
    };
    // A missing bone becomes an empty name, which matches no bone and is reported like an unknown
    // one.
    const auto bone = BoneFromName(j.value("bone", std::string{}));
    if (!bone) return fail("unknown bone");
    p.bone = *bone;
    const std::string shape = j.value("shape", std::string{});
    if (shape == "box")
        p.shape = BodyShape::Box;
    else if (shape == "capsule")
        p.shape = BodyShape::Capsule;
    else if (shape == "sphere")
        p.shape = BodyShape::Sphere;
    else
        return fail("shape is box, capsule or sphere");
    // All shapes need three numbers, even a sphere, which is checked only for a positive first
    // one. A missing size arrives as null and fails the array test.
    if (!ReadVector(j.value("size", Json()), p.size) || p.size.x <= 0.0f)
        return fail("size needs three numbers, the first positive");
    if (p.shape == BodyShape::Box && (p.size.y <= 0.0f || p.size.z <= 0.0f))
        return fail("a box needs a positive size");
    // Equal height and width is accepted, which leaves a capsule with no straight section.
    if (p.shape == BodyShape::Capsule && p.size.y < p.size.x)
        return fail("a capsule is at least as tall as it is wide");
    if (j.contains("center") && !ReadVector(j["center"], p.center)) return fail("bad center");
    Vector3 euler;
    if (j.contains("rot")) {
        if (!ReadVector(j["rot"], euler)) return fail("bad rot");
        p.rotation = Quaternion::Euler(euler);
    }
    if (!j.contains("color") || !j["color"].is_string()) return fail("needs a colour slot");
    out.colorSlot = j["color"].get<std::string>();
    // Leaving the field out means no hit box. Fractions and numbers below -1 are refused; no upper
    // limit is checked here.
    const Json hit = j.value("hit", Json(-1));
    if (!hit.is_number_integer() || hit.get<int>() < -1) return fail("hit is -1 or an index");
    p.hitPart = hit.get<int>();
    return true;
}

bool ReadBuild(const Json& j, const std::string& name, BodyData::Build& out, std::string& error) {
    if (!j.is_object() || !j.contains("bones") || !j["bones"].is_object()) {
        error = "build " + name + " needs bone offsets";
        return false;
    }
    // Collects one bit per bone read, so that a forgotten bone is noticed instead of staying at a
    // zero offset.
    BoneMask seen = 0;
    for (const auto& [boneName, offset] : j["bones"].items()) {
        const auto bone = BoneFromName(boneName);
        if (!bone || !ReadVector(offset, out.boneOffsets[static_cast<int>(*bone)])) {
            error = "build " + name + ": bad bone " + boneName;
            return false;
        }
        seen |= BoneBit(*bone);
    }
    // Equality with the full mask means all 19 bones had an entry, whatever their order in the
    // data.
    if (seen != kAllBones) {
        error = "build " + name + " must place every bone";
        return false;
    }
    if (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty()) {
        error = "build " + name + " needs parts";
        return false;
    }
    for (const auto& pj : j["parts"]) {
        BodyData::PartTemplate entry;
        if (!ReadPart(pj, entry, error)) return false;
        out.parts.push_back(std::move(entry));
    }
    return true;
}

// Every part's colour slot must be given by every team or by every skin.
bool SlotsResolve(const BodyData& d, const BodyData::Build& b, std::string& error) {
    for (const auto& entry : b.parts) {
        const std::string& s = entry.colorSlot;
        bool teams = d.vortane.count(s) && d.grimholde.count(s);
        bool skins = true;
        for (const auto& skin : d.skins)
            skins = skins && skin.count(s);
        if (!teams && !skins) {
            error = "body part " + entry.part.name + ": colour " + s + " is not given everywhere";
            return false;
        }
    }
    return true;
}

// The team's colour wins over the skin's when both give the slot. The last lookup is not tested,
// so the data must have passed SlotsResolve and hold at least one skin.
Color Resolve(const BodyData& d, const BodyLook& look, const std::string& slot) {
    const BodyData::Palette& team = look.isGrimholde ? d.grimholde : d.vortane;
    if (auto it = team.find(slot); it != team.end()) return it->second;
    const int n = static_cast<int>(d.skins.size());
    // The remainder of a negative number can be negative, hence the added `n`: with 3 skins, -1
    // gives 2 and 4 gives 1.
    const BodyData::Palette& skin = d.skins[((look.skin % n) + n) % n];
    return skin.find(slot)->second;
}

}  // namespace

// Returns null at the first problem and leaves its reason in `error`. Nothing half-read gets out,
// because the data is handed over only at the end.
std::shared_ptr<BodyData> BodyData::Parse(const nlohmann::ordered_json& doc, std::string& error) {
    auto d = std::make_shared<BodyData>();
    if (!doc.is_object()) {
        error = "body data must be an object";
        return nullptr;
    }
    const Json teams = doc.value("teams", Json());
    if (!teams.is_object() || !ReadPalette(teams.value("Vortane", Json()), d->vortane) ||
        !ReadPalette(teams.value("Grimholde", Json()), d->grimholde)) {
        error = "body data needs the colours of Vortane and Grimholde";
        return nullptr;
    }
    const Json skins = doc.value("skins", Json());
    if (!skins.is_array() || skins.empty()) {
        error = "body data needs skin variants";
        return nullptr;
    }
    for (const auto& s : skins) {
        Palette p;
        if (!ReadPalette(s, p)) {
            error = "every skin variant lists colours";
            return nullptr;
        }
        d->skins.push_back(std::move(p));
    }
    // When "builds" is missing altogether, the empty object passes the next test and ReadBuild
    // reports the male build as lacking bone offsets.
    const Json builds = doc.value("builds", Json::object());
    if (!builds.is_object()) {
        error = "body data needs a male and a female build";
        return nullptr;
    }
    if (!ReadBuild(builds.value("male", Json()), "male", d->male, error) ||
        !ReadBuild(builds.value("female", Json()), "female", d->female, error))
        return nullptr;
    // This check has to come last, as it compares the parts of both builds with the finished
    // palettes.
    if (!SlotsResolve(*d, d->male, error) || !SlotsResolve(*d, d->female, error)) return nullptr;
    return d;
}

std::shared_ptr<BodyData> BodyData::Load(std::string_view path) {
    // The initialiser of a local static runs once, so the loader is registered by the first call
    // and before the first BodyData is requested.
    static const bool registered = [] {
        Resources::RegisterLoader<BodyData>([](std::string_view p) -> std::shared_ptr<BodyData> {
            auto json = Resources::Load<JsonAsset>(p);
            // No message is logged here for JSON that did not load; only data that fails to parse
            // is reported below.
            if (!json) return nullptr;
            std::string error;
            auto data = Parse(json->data, error);
            if (!data) Log::Error("body data " + std::string(p) + ": " + error);
            return data;
        });
        return true;
    }();
    (void)registered;
    return Resources::Load<BodyData>(path);
}

// `data` must have passed Parse, since colours are resolved without a way to fail. The templates
// are copied, so many bodies can be built from the same data.
GameObject* BuildBody(const BodyData& data, const BodyLook& look, Transform* parent,
                      const BodyPartHook& hook, std::string name) {
    GameObject* root = GameObject::Create(std::move(name), parent);
    const BodyData::Build& build = look.isFemale ? data.female : data.male;
    std::array<Transform*, kHumanBoneCount> bones{};
    // Parents come before their children in bone order.
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const auto bone = static_cast<HumanBodyBones>(i);
        const HumanBodyBones up = BoneParent(bone);
        // Hips has LastBone as its parent and so goes directly under the root object.
        Transform* under =
            up == HumanBodyBones::LastBone ? root->transform() : bones[static_cast<int>(up)];
        GameObject* go = GameObject::Create(std::string(BoneName(bone)), under);
        go->transform()->SetLocalPosition(build.boneOffsets[i]);
        bones[i] = go->transform();
    }
    for (const BodyData::PartTemplate& entry : build.parts) {
        GameObject* go =
            GameObject::Create(entry.part.name, bones[static_cast<int>(entry.part.bone)]);
        go->transform()->SetLocalPosition(entry.part.center);
        go->transform()->SetLocalRotation(entry.part.rotation);
        auto* shape = go->AddComponent<BodyPartShape>();
        shape->part = entry.part;
        shape->part.color = Resolve(data, look, entry.colorSlot);
        // The hook runs last, when the part's transform and colour are final. It receives the
        // component's own copy of the part, and an empty hook is skipped because calling it would
        // throw.
        if (hook) hook(shape->part, *go->transform());
    }
    return root;
}

GameObject* BuildSoldierBody(const BodyLook& look, Transform* parent, const BodyPartHook& hook) {
    auto data = BodyData::Load("anim/body");
    auto controller = AnimatorController::Load("anim/soldier");
    // Both assets are checked before any object is created, so a failure leaves nothing behind in
    // the scene.
    if (!data || !controller) {
        Log::Error("the soldier body cannot be built without anim/body and anim/soldier");
        return nullptr;
    }
    GameObject* body =
        BuildBody(*data, look, parent, hook, look.isFemale ? "Soldier F" : "Soldier");
    body->AddComponent<Animator>()->SetController(controller);
    return body;
}

}  // namespace kravix
