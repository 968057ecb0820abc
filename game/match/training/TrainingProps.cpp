#include "game/match/training/TrainingProps.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/controls/input/WayPoints.h"
#include "game/controls/input/mina.h"
#include "game/match/training/MovePlatform.h"
#include "game/match/training/PolygonManager.h"

namespace kravix {
namespace {

std::shared_ptr<Material> Paint(const Color& c, bool lit = true) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->lit = lit;
    return m;
}

void Draw(GameObject* go, std::shared_ptr<Mesh> mesh, const Color& c, bool lit = true) {
    go->AddComponent<MeshRenderer>(std::move(mesh), Paint(c, lit));
}

// The blast: a bright ball and sparks, hidden until the explosion.
GameObject* Blast(Transform* parent) {
    GameObject* exp = GameObject::Create("exp", parent);
    Draw(exp, Meshes::Sphere(1.2f), Color(1.0f, 0.55f, 0.1f, 0.6f), false);
    auto* sparks = exp->AddComponent<ParticleSystem>();
    sparks->playOnAwake = true;
    sparks->startColor = Color(1.0f, 0.8f, 0.3f, 1.0f);
    sparks->startSpeed = 8.0f;
    sparks->spreadAngle = 180.0f;
    exp->SetActive(false);
    return exp;
}

// Root with collider and sound source; body (with the state) first, blast second.
GameObject* Explosive(const char* name, Transform* parent, bool grenade) {
    GameObject* root = GameObject::Create(name, parent);
    root->layer = kExplosiveLayer;
    root->AddComponent<AudioSource>();
    if (grenade) {
        root->AddComponent<SphereCollider>(0.08f);
        root->AddComponent<Rigidbody>()->SetMass(0.4f);
    } else {
        root->AddComponent<BoxCollider>(Vector3(0.5f, 0.2f, 0.5f))->SetTrigger(true);
    }
    GameObject* body = GameObject::Create("body", root->transform());
    body->layer = kExplosiveLayer;
    if (grenade) {
        Draw(body, Meshes::Sphere(0.08f), Color(0.25f, 0.32f, 0.2f));
    } else {
        Draw(body, Meshes::Cylinder(0.2f, 0.08f), Color(0.3f, 0.3f, 0.28f));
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

void RegisterTrainingTemplates() {
    Physics::SetLayerName(kExplosiveLayer, "Explosive");
    Physics::IgnoreLayerCollision(kExplosiveLayer, 8);
    Templates::Register(std::string(kTrainingMine),
                        [](Transform* p) { return Explosive("mina", p, false); });
    Templates::Register(std::string(kTrainingGrenade),
                        [](Transform* p) { return Explosive("grenade", p, true); });
    Templates::Register(std::string(kTrainingMineMarker), [](Transform* p) {
        return Marker("minaWayPoint", p, Color(1.0f, 0.85f, 0.2f, 0.9f));
    });
    Templates::Register(std::string(kTrainingGrenadeMarker), [](Transform* p) {
        return Marker("grenadeWayPoint", p, Color(1.0f, 0.35f, 0.2f, 0.9f));
    });
}

PolygonManager* BuildDummy(Transform* parent, const Vector3& at, bool mini) {
    const float h = mini ? 0.9f : 1.8f;
    GameObject* root = GameObject::Create(mini ? "mini dummy" : "dummy", parent);
    root->transform()->SetPosition(at);
    GameObject* body = GameObject::Create("body", root->transform());
    GameObject* torso = GameObject::Create("torso", body->transform());
    torso->transform()->SetLocalPosition({0, h * 0.5f, 0});
    torso->AddComponent<BoxCollider>(Vector3(0.6f, h, 0.3f));
    Draw(torso, Meshes::Box({0.6f, h, 0.3f}), Color(0.78f, 0.62f, 0.38f));
    GameObject* ring = GameObject::Create("target", torso->transform());
    ring->transform()->SetLocalPosition({0, h * 0.2f, -0.16f});
    Draw(ring, Meshes::Box({0.3f, 0.3f, 0.02f}), Color(0.85f, 0.15f, 0.12f));
    auto* pm = root->AddComponent<PolygonManager>();
    pm->mini = mini;
    if (!mini) {
        auto* a = root->AddComponent<DummyAnimation>();
        a->body = body->transform();
        pm->anim = a;
    }
    return pm;
}

MovePlatform* BuildMovingPlatform(Transform* parent, float y, float z) {
    GameObject* go = GameObject::Create("moving platform", parent);
    go->transform()->SetPosition({571.0f, y, z});
    go->AddComponent<BoxCollider>(Vector3(2.0f, 0.2f, 2.0f));
    Draw(go, Meshes::Box({2.0f, 0.2f, 2.0f}), Color(0.4f, 0.42f, 0.48f));
    auto* mp = go->AddComponent<MovePlatform>();
    mp->trans = go->transform();
    BuildDummy(go->transform(), go->transform()->position() + Vector3(0, 0.1f, 0), true);
    return mp;
}

}  // namespace kravix
