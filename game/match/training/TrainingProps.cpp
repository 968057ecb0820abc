#include "game/match/training/TrainingProps.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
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

}  // namespace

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
