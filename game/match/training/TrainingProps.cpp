/*
 * Assembles the training ground's objects from primitives. Mines, grenades and their screen
 * markers are registered as templates, whose factories build a new object under the parent they
 * are given; dummies and the moving platform are built directly by their callers. Small helpers
 * supply what these share: painted meshes, particle bursts and the blast that both explosives
 * carry.
 */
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

// A new material on each call, so changing one object's colour later leaves the others alone.
std::shared_ptr<Material> Paint(const Color& c, bool lit = true) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->lit = lit;
    return m;
}

void Draw(GameObject* go, std::shared_ptr<Mesh> mesh, const Color& c, bool lit = true) {
    go->AddComponent<MeshRenderer>(std::move(mesh), Paint(c, lit));
}

// Sets the values that the bursts have in common and takes the rest as arguments. The system sits
// on a child object of its own, and the pointer is returned for extras such as the flash's light.
ParticleSystem* Burst(GameObject* parent, const char* name, int count, float life, float speed,
                      float size0, float size1, const Color& from, const Color& to, float gravity,
                      bool additive) {
    auto* ps = GameObject::Create(name, parent->transform())->AddComponent<ParticleSystem>();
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

// The blast, hidden until the explosion: a white flash, a fireball that grows and cools from
// yellow to dark red, a column of smoke, flying debris and sparks, and a scorch on the ground.
GameObject* Blast(Transform* parent) {
    // Each burst's end colour has alpha 0, so its particles fade out instead of popping away. The
    // lifetimes stagger the effect: the flash is gone after 0.12 seconds, the fireball after 0.8,
    // and the smoke lingers for 3.5.
    GameObject* exp = GameObject::Create("exp", parent);
    ParticleSystem* flash =
        Burst(exp, "flash", 3, 0.12f, 0.0f, 2.5f, 4.0f, Color(1.0f, 0.95f, 0.8f, 1.0f),
              Color(1.0f, 0.8f, 0.5f, 0.0f), 0.0f, true);
    // The flash lights the yard round it for a few frames.
    flash->lightRange = 14.0f;
    flash->lightTime = 0.15f;
    flash->lightIntensity = 4.0f;
    // Negative gravity makes the fireball and the smoke rise, while the debris and sparks below
    // have positive values and fall.
    Burst(exp, "fireball", 32, 0.8f, 2.6f, 1.0f, 3.0f, Color(1.0f, 0.8f, 0.3f, 1.0f),
          Color(0.45f, 0.06f, 0.02f, 0.0f), -0.3f, true);
    // Not additive, like the debris: additive blending can only brighten what is behind it, so
    // dark particles would hardly show.
    Burst(exp, "smoke", 24, 3.5f, 1.4f, 1.2f, 4.0f, Color(0.22f, 0.2f, 0.19f, 0.75f),
          Color(0.35f, 0.34f, 0.33f, 0.0f), -0.15f, false);
    Burst(exp, "debris", 24, 1.2f, 7.0f, 0.05f, 0.04f, Color(0.16f, 0.14f, 0.12f, 1.0f),
          Color(0.16f, 0.14f, 0.12f, 0.0f), 1.0f, false);
    Burst(exp, "sparks", 30, 0.5f, 9.0f, 0.04f, 0.01f, Color(1.0f, 0.8f, 0.3f, 1.0f),
          Color(1.0f, 0.4f, 0.1f, 0.0f), 0.8f, true);
    GameObject* scorch = GameObject::Create("scorch", exp->transform());
    // Raised a little so that the mark does not flicker against ground at the same height.
    scorch->transform()->SetLocalPosition({0, 0.02f, 0});
    scorch->transform()->SetLocalRotation(Quaternion::Euler(90.0f, 0, 0));  // the quad faces up
    scorch->transform()->SetLocalScale({1.6f, 1.6f, 1.6f});
    // Made without Draw, because this material also needs a texture and its shadow turned off.
    auto mark = Paint(Color(0.05f, 0.045f, 0.04f, 0.7f));
    mark->castShadows = false;
    mark->mainTexture = ParticleSystem::DefaultTexture();
    scorch->AddComponent<MeshRenderer>(Meshes::Quad(), std::move(mark));
    // Switched off last and at the top, so activating this one object brings out the whole blast.
    exp->SetActive(false);
    return exp;
}

// Root with collider and sound source; body (with the state) first, blast second.
GameObject* Explosive(const char* name, Transform* parent, bool grenade) {
    GameObject* root = GameObject::Create(name, parent);
    root->layer = kExplosiveLayer;
    root->AddComponent<AudioSource>();
    if (grenade) {
        // The grenade is moved by physics, so its collider and rigidbody share the root and the
        // body only carries the mesh. The mine has no rigidbody.
        root->AddComponent<SphereCollider>(0.08f);
        root->AddComponent<Rigidbody>()->SetMass(0.4f);
    } else {
        // The trigger is larger than the solid box on the mine's body, so whatever comes near
        // enters it before touching the body.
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
    // The blast hangs beside the body, under the root, so hiding the body does not hide the blast.
    m->exp = Blast(root->transform());
    return root;
}

GameObject* Marker(const char* name, Transform* parent, const Color& c) {
    RectTransform* rt = UiFactory::CreateRect(name, parent, Vector2::zero(), {40, 40});
    // The image is a separate child, so it can be switched off while the holder with the component
    // stays active.
    rt->gameObject()->AddComponent<WayPoints>()->child =
        UiFactory::CreateImage("child", rt->transform(), Vector2::zero(), {28, 28}, nullptr, c)
            ->gameObject();
    rt->gameObject()->GetComponent<WayPoints>()->offset = Vector3(0, 0.4f, 0);
    return rt->gameObject();
}

}  // namespace

void RegisterTrainingTemplates() {
    Physics::SetLayerName(kExplosiveLayer, "Explosive");
    // This covers the solid parts of both explosives, since root and body are each put on
    // kExplosiveLayer.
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
    // Raised by half its height so that the torso stands on the body's origin: a full dummy has
    // its centre at 0.9 and reaches from 0 to 1.8. DummyAnimation turns the body about that
    // origin, so the dummy tips over at its feet.
    torso->transform()->SetLocalPosition({0, h * 0.5f, 0});
    torso->AddComponent<BoxCollider>(Vector3(0.6f, h, 0.3f));
    Draw(torso, Meshes::Box({0.6f, h, 0.3f}), Color(0.78f, 0.62f, 0.38f));
    GameObject* ring = GameObject::Create("target", torso->transform());
    // The target is 0.02 thick and centred at -0.16, so its back touches the torso's front face at
    // -0.15. As the torso's child it tips over with it.
    ring->transform()->SetLocalPosition({0, h * 0.2f, -0.16f});
    Draw(ring, Meshes::Box({0.3f, 0.3f, 0.02f}), Color(0.85f, 0.15f, 0.12f));
    auto* pm = root->AddComponent<PolygonManager>();
    pm->mini = mini;
    // A mini dummy leaves anim empty, which PolygonManager allows for by testing both mini and
    // anim.
    if (!mini) {
        auto* a = root->AddComponent<DummyAnimation>();
        a->body = body->transform();
        pm->anim = a;
    }
    return pm;
}

MovePlatform* BuildMovingPlatform(Transform* parent, float y, float z) {
    GameObject* go = GameObject::Create("moving platform", parent);
    // Midway between MovePlatform's default stops of 561 and 581. At speed 5, with its right axis
    // along world x, it first turns after 2 seconds and then needs 4 for each crossing.
    go->transform()->SetPosition({571.0f, y, z});
    go->AddComponent<BoxCollider>(Vector3(2.0f, 0.2f, 2.0f));
    Draw(go, Meshes::Box({2.0f, 0.2f, 2.0f}), Color(0.4f, 0.42f, 0.48f));
    auto* mp = go->AddComponent<MovePlatform>();
    mp->trans = go->transform();
    // BuildDummy takes a world position, hence the platform's own is added; 0.1 is half the slab's
    // thickness, which puts the feet on its top. Being a child, the dummy rides along.
    BuildDummy(go->transform(), go->transform()->position() + Vector3(0, 0.1f, 0), true);
    return mp;
}

}  // namespace kravix
