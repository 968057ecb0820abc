/*
 * Assembles a soldier from the shared body data, the animator controller and a skin. The skin's
 * colours are laid over a copy of the body data, BuildBody creates the transforms and calls back
 * for each part to draw, and the part meshes are merged into one skinned mesh with a bone per
 * part. The Animator follows, since the ragdoll, the hit boxes and the camera anchor all find
 * their bones through it; a preview stops before those.
 */
#include "game/character/body/SoldierModel.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/BodyBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Ragdoll.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCombiner.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/character/body/BodyKit.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/looks/Footsteps.h"
#include "game/character/weapons/WeaponHook.h"

namespace kravix {
namespace {

// A soldier with kit weighs about this much; the ragdoll spreads it over its bones.
constexpr float kBodyMass = 80.0f;
// Eye height above the head bone, and a little forward.
constexpr Vector3 kEyes{0.0f, 0.1f, 0.09f};

// Returns a copy, so the result does not depend on how long the palette or a temporary fallback
// lives.
Color Slot(const BodyData::Palette& p, const char* slot, const Color& fallback) {
    const auto it = p.find(slot);
    return it == p.end() ? fallback : it->second;
}

// Fills in the colours and the team; the style is not part of the body data, so the caller sets it
// afterwards.
KitLook KitFor(const BodyData& data, const BodyLook& look) {
    const BodyData::Palette& team = look.isGrimholde ? data.grimholde : data.vortane;
    KitLook k;
    k.grimholde = look.isGrimholde;
    k.female = look.isFemale;
    k.uniform = Slot(team, "uniform", Color::gray());
    k.gear = Slot(team, "gear", Color::gray());
    k.boots = Slot(team, "boots", Color::black());
    if (!data.skins.empty()) {
        const int n = static_cast<int>(data.skins.size());
        // Wraps any tone number into the list, negative ones included. With 4 tones, 5 gives 1,
        // and -1 gives -1 % 4 = -1, then 3.
        const BodyData::Palette& skin = data.skins[static_cast<size_t>(((look.skin % n) + n) % n)];
        k.skin = Slot(skin, "skin", Color(0.8f, 0.6f, 0.5f, 1.0f));
        k.hair = Slot(skin, "hair", Color(0.2f, 0.15f, 0.1f, 1.0f));
    }
    return k;
}

// A joint is the bone that starts at it, so the knees and elbows take the lower leg and lower arm
// bones.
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

GameObject* BuildSoldierModel(const SkinContainer& skin, bool grimholde, Transform* parent,
                              SoldierUse use) {
    auto base = BodyData::Load("anim/body");
    auto controller = AnimatorController::Load("anim/soldier");
    if (!base || !controller) {
        Log::Error("a soldier model needs the body data anim/body and the animator anim/soldier");
        return nullptr;
    }
    // A copy, so that this skin's colours do not leak into the loaded body data other soldiers are
    // built from.
    BodyData data = *base;
    // Overlaid slot by slot: a skin that names just "gear" keeps the base uniform and boots.
    for (const auto& [slot, colour] : skin.vortane)
        data.vortane[slot] = colour;
    for (const auto& [slot, colour] : skin.grimholde)
        data.grimholde[slot] = colour;
    const BodyLook look{grimholde, skin.skinTone, skin.isFemale};
    const std::string name = skin.skinName + (grimholde ? " (Grimholde)" : " (Vortane)");
    // Every part follows its own transform; the whole body is one skinned draw.
    KitLook kit = KitFor(data, look);
    kit.style = skin.style;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<Ref<Transform>> bones;
    // Collects a mesh and a transform for each part while BuildBody runs. The two lists grow
    // together, so an index means the same part in both.
    const auto drawPart = [&](const BodyPart& part, Transform& t) {
        // Parts beyond the renderer's limit are left undrawn; returning before either push keeps
        // the lists in step.
        if (bones.size() >= SkinnedMeshRenderer::kMaxBones) return;
        meshes.push_back(BuildPartMesh(part, kit));
        bones.emplace_back(&t);
    };
    GameObject* body = BuildBody(data, look, parent, drawPart, name);
    // The index ties each part's vertices to the transform at the same place in bones. The
    // identity matrix fits because a part's mesh is already in its own space, and white leaves the
    // colours baked by BuildPartMesh unchanged.
    std::vector<CombineInstance> parts;
    for (size_t i = 0; i < meshes.size(); ++i)
        parts.push_back(
            {meshes[i].get(), Matrix4x4::identity(), Color::white(), static_cast<int>(i)});
    auto* drawn = body->AddComponent<SkinnedMeshRenderer>();
    // The entries hold raw pointers into meshes, which therefore has to live until this call is
    // done.
    drawn->mesh = CombineMeshes(parts);
    drawn->material = std::make_shared<Material>();
    drawn->material->roughness = 0.75f;
    drawn->bones = std::move(bones);
    auto* anim = body->AddComponent<Animator>();
    anim->SetController(controller);
    // A preview has no footsteps, ragdoll, hit boxes or camera anchor, so code handed one must not
    // look for them.
    if (use == SoldierUse::Preview) return body;
    body->AddComponent<Footsteps>();
    RagdollSettings ragdoll;
    ragdoll.totalMass = kBodyMass;
    ragdoll.triggers = true;
    ragdoll.drag = 1.0f;
    Ragdoll::Build(body, BonesOf(*anim), ragdoll);
    // A bone this body does not have is passed over. The number stored is the part index from 0 to
    // 3, not a factor to multiply by.
    for (const auto& [bone, part] : skin.hitBoxes)
        if (Transform* t = anim->GetBoneTransform(bone))
            t->gameObject()->AddComponent<HitPosition>()->damageMultiply = part;
    // Being a child of the head bone, the anchor follows the head through every animation.
    GameObject* eyes =
        GameObject::Create(kCameraAnchorName, anim->GetBoneTransform(HumanBodyBones::Head));
    eyes->transform()->SetLocalPosition(kEyes);
    return body;
}

}  // namespace kravix
