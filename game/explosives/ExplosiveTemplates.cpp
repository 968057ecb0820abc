#include "game/explosives/ExplosiveTemplates.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/character/weapons/Weapon.h"
#include "game/character/weapons/WeaponModel.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/explosives/ExplosivePool.h"
#include "game/explosives/WayPoints.h"
#include "game/explosives/mina.h"

namespace kravix {
namespace {

// The class tool whose model the explosive wears: the one the soldier held.
struct ToolId {
    int32_t id, mode;
};
constexpr ToolId kMineTool{4, 7};
constexpr ToolId kGrenadeTool{5, 7};

// The tool's model without the hand's grip, centred on the body's origin where the collider is.
void DrawTool(GameObject* body, ToolId tool) {
    const std::shared_ptr<const Weapon> w = ResourcesManager().GetWeapon(tool.id, tool.mode);
    if (!w || !w->model) return;
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& [paint, mesh] : w->model->paintMeshes) {
        if (paint == "grip") continue;
        lo = Vector3::Min(lo, mesh->bounds().min());
        hi = Vector3::Max(hi, mesh->bounds().max());
    }
    DrawWeaponPaints(*w->model, 0, body->transform(), (lo + hi) * -0.5f);
}

// The blast, hidden until the explosion: a white flash, a fireball that grows and cools from
// yellow to dark red, a column of smoke, flying debris and sparks, and a scorch on the ground.
GameObject* Blast(Transform* parent) {
    GameObject* exp = GameObject::Create("exp", parent);
    ParticleSystem* flash =
        Burst(exp->transform(), "flash", 3, 0.12f, 0.0f, 2.5f, 4.0f, Color(1.0f, 0.95f, 0.8f, 1.0f),
              Color(1.0f, 0.8f, 0.5f, 0.0f), 0.0f, true);
    // The flash lights the ground round it for a few frames.
    flash->lightRange = 14.0f;
    flash->lightTime = 0.15f;
    flash->lightIntensity = 4.0f;
    Burst(exp->transform(), "fireball", 32, 0.8f, 2.6f, 1.0f, 3.0f, Color(1.0f, 0.8f, 0.3f, 1.0f),
          Color(0.45f, 0.06f, 0.02f, 0.0f), -0.3f, true);
    Burst(exp->transform(), "smoke", 24, 3.5f, 1.4f, 1.2f, 4.0f, Color(0.22f, 0.2f, 0.19f, 0.75f),
          Color(0.35f, 0.34f, 0.33f, 0.0f), -0.15f, false);
    Burst(exp->transform(), "debris", 24, 1.2f, 7.0f, 0.05f, 0.04f,
          Color(0.16f, 0.14f, 0.12f, 1.0f), Color(0.16f, 0.14f, 0.12f, 0.0f), 1.0f, false);
    Burst(exp->transform(), "sparks", 30, 0.5f, 9.0f, 0.04f, 0.01f, Color(1.0f, 0.8f, 0.3f, 1.0f),
          Color(1.0f, 0.4f, 0.1f, 0.0f), 0.8f, true);
    GameObject* scorch = GameObject::Create("scorch", exp->transform());
    scorch->transform()->SetLocalPosition({0, 0.02f, 0});
    scorch->transform()->SetLocalRotation(Quaternion::Euler(90.0f, 0, 0));  // the quad faces up
    scorch->transform()->SetLocalScale({1.6f, 1.6f, 1.6f});
    auto mark = std::make_shared<Material>();
    mark->color = Color(0.05f, 0.045f, 0.04f, 0.7f);
    mark->castShadows = false;
    mark->mainTexture = ParticleSystem::DefaultTexture();
    scorch->AddComponent<MeshRenderer>(Meshes::Quad(), std::move(mark));
    exp->SetActive(false);
    return exp;
}

// Root with collider and sound source; body (with the state) first, blast second.
GameObject* Explosive(const char* name, Transform* parent, bool grenade) {
    GameObject* root = GameObject::Create(name, parent);
    root->layer = kExplosiveLayer;
    auto* source = root->AddComponent<AudioSource>();
    // A mine clicks when stepped on, a second before it goes off.
    if (!grenade) source->clip = AudioClip::Load(kMineClickSound);
    if (grenade) {
        root->AddComponent<SphereCollider>(0.08f);
        root->AddComponent<Rigidbody>()->SetMass(0.4f);
    } else {
        root->AddComponent<BoxCollider>(Vector3(0.5f, 0.2f, 0.5f))->SetTrigger(true);
    }
    GameObject* body = GameObject::Create("body", root->transform());
    body->layer = kExplosiveLayer;
    DrawTool(body, grenade ? kGrenadeTool : kMineTool);
    if (!grenade) {
        // What a soldier steps on.
        body->tag = "mina";
        body->AddComponent<BoxCollider>(Vector3(0.4f, 0.1f, 0.4f));
    }
    auto* m = body->AddComponent<mina>();
    m->exp = Blast(root->transform());
    return root;
}

GameObject* Marker(const char* name, Transform* parent, const Color& c) {
    RectTransform* rt = UiFactory::CreateRect(name, parent, Vector2::zero(), {40, 40});
    rt->gameObject()->AddComponent<WayPoints>()->child =
        UiFactory::CreateImage("child", rt->transform(), Vector2::zero(), {28, 28}, nullptr, c)
            ->gameObject();
    rt->gameObject()->GetComponent<WayPoints>()->offset = Vector3(0, 0.4f, 0);
    return rt->gameObject();
}

}  // namespace

ParticleSystem* Burst(Transform* parent, const char* name, int count, float life, float speed,
                      float size0, float size1, const Color& from, const Color& to, float gravity,
                      bool additive) {
    auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
    ps->playOnAwake = true;
    ps->burstCount = count;
    ps->startLifetime = life;
    ps->startSpeed = speed;
    ps->randomness = 0.5f;
    ps->startSize = size0;
    ps->endSize = size1;
    ps->startColor = from;
    ps->endColor = to;
    ps->spreadAngle = 180.0f;
    ps->gravityModifier = gravity;
    ps->additive = additive;
    return ps;
}

void RegisterExplosiveTemplates() {
    Physics::SetLayerName(kExplosiveLayer, "Explosive");
    Physics::IgnoreLayerCollision(kExplosiveLayer, 8);
    // Explosives pass through each other: a grenade is not stopped by a mine or another grenade.
    Physics::IgnoreLayerCollision(kExplosiveLayer, kExplosiveLayer);
    Templates::Register(std::string(kMinaTemplate),
                        [](Transform* p) { return Explosive("mina", p, false); });
    Templates::Register(std::string(kGrenadeTemplate),
                        [](Transform* p) { return Explosive("grenade", p, true); });
    Templates::Register(std::string(kMinaMarkerTemplate), [](Transform* p) {
        return Marker("minaWayPoint", p, Color(1.0f, 0.85f, 0.2f, 0.9f));
    });
    Templates::Register(std::string(kGrenadeMarkerTemplate), [](Transform* p) {
        return Marker("grenadeWayPoint", p, Color(1.0f, 0.35f, 0.2f, 0.9f));
    });
}

void UseExplosiveTemplates(MultiplayerRoomState& room) {
    RegisterExplosiveTemplates();
    room.minaPrefab = std::string(kMinaTemplate);
    room.grenadePrefab = std::string(kGrenadeTemplate);
    room.minaWayPoint = std::string(kMinaMarkerTemplate);
    room.grenadeWayPoint = std::string(kGrenadeMarkerTemplate);
    AudioClip::Load(kExplosionSound);
    PrewarmExplosives(room);
}

}  // namespace kravix
