#include "game/character/body/SoldierModel.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Ragdoll.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/looks/Footsteps.h"
#include "game/character/weapons/WeaponHook.h"

namespace kravix {
namespace {

// A soldier with kit weighs about this much; the ragdoll spreads it over its bones.
constexpr float kBodyMass = 80.0f;
// Eye height above the head bone, and a little forward.
constexpr Vector3 kEyes{0.0f, 0.1f, 0.09f};

std::shared_ptr<Mesh> PartMesh(const BodyPart& part) {
    switch (part.shape) {
        case BodyShape::Capsule:
            return Meshes::Capsule(part.size.x * 0.5f, part.size.y, 12, 4);
        case BodyShape::Sphere:
            return Meshes::Sphere(part.size.x * 0.5f, 12, 8);
        case BodyShape::Box:
            break;
    }
    return Meshes::Box(part.size);
}

void AddPartRenderer(const BodyPart& part, Transform& t) {
    auto material = std::make_shared<Material>();
    material->color = part.color;
    t.gameObject()->AddComponent<MeshRenderer>(PartMesh(part), std::move(material));
}

RagdollBones BonesOf(Animator& a) {
    auto b = [&](HumanBodyBones bone) { return a.GetBoneTransform(bone); };
    RagdollBones r;
    r.pelvis = b(HumanBodyBones::Hips);
    r.leftHips = b(HumanBodyBones::LeftUpperLeg);
    r.leftKnee = b(HumanBodyBones::LeftLowerLeg);
    r.leftFoot = b(HumanBodyBones::LeftFoot);
    r.rightHips = b(HumanBodyBones::RightUpperLeg);
    r.rightKnee = b(HumanBodyBones::RightLowerLeg);
    r.rightFoot = b(HumanBodyBones::RightFoot);
    r.leftArm = b(HumanBodyBones::LeftUpperArm);
    r.leftElbow = b(HumanBodyBones::LeftLowerArm);
    r.leftHand = b(HumanBodyBones::LeftHand);
    r.rightArm = b(HumanBodyBones::RightUpperArm);
    r.rightElbow = b(HumanBodyBones::RightLowerArm);
    r.rightHand = b(HumanBodyBones::RightHand);
    r.middleSpine = b(HumanBodyBones::Chest);
    r.head = b(HumanBodyBones::Head);
    return r;
}

}  // namespace

GameObject* BuildSoldierModel(const SkinContainer& skin, bool grimholde, Transform* parent) {
    auto base = BodyData::Load("anim/body");
    auto controller = AnimatorController::Load("anim/soldier");
    if (!base || !controller) {
        Log::Error("a soldier model needs the body data anim/body and the animator anim/soldier");
        return nullptr;
    }
    BodyData data = *base;
    for (const auto& [slot, colour] : skin.vortane)
        data.vortane[slot] = colour;
    for (const auto& [slot, colour] : skin.grimholde)
        data.grimholde[slot] = colour;
    const BodyLook look{grimholde, skin.skinTone, skin.isFemale};
    const std::string name = skin.skinName + (grimholde ? " (Grimholde)" : " (Vortane)");
    GameObject* body = BuildBody(data, look, parent, AddPartRenderer, name);
    auto* anim = body->AddComponent<Animator>();
    anim->SetController(controller);
    body->AddComponent<Footsteps>();
    RagdollSettings ragdoll;
    ragdoll.totalMass = kBodyMass;
    ragdoll.triggers = true;
    ragdoll.drag = 1.0f;
    Ragdoll::Build(body, BonesOf(*anim), ragdoll);
    for (const auto& [bone, part] : skin.hitBoxes)
        if (Transform* t = anim->GetBoneTransform(bone))
            t->gameObject()->AddComponent<HitPosition>()->damageMultiply = part;
    GameObject* eyes =
        GameObject::Create(kCameraAnchorName, anim->GetBoneTransform(HumanBodyBones::Head));
    eyes->transform()->SetLocalPosition(kEyes);
    return body;
}

}  // namespace kravix
