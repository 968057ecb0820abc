/*
 * Places and shows one bomb whose first child is the visible model and whose second is the blast.
 * BuildBomb creates them in that order and the helpers find them by index, so the order must hold.
 * A pickup hides the model, a drop or restart detaches the root, poses it and shows the model
 * again, and Explode swaps the model for the blast until Restart hides that.
 */
#include "game/match/mode/bomb.h"

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/state/StatesManager.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/explosives/ExplosiveTemplates.h"
#include "game/match/room/MultiplayerGameMode.h"

namespace kravix {
namespace {

// Everything but the soldiers' and the explosives' layers (8 to 11).
constexpr uint32_t kGroundMask = ~0xF00u;

// Each part gets a material of its own, so its colour touches no other part. `lit` is false for
// the timer's screen alone, which keeps its red in the dark.
void Part(Transform* parent, const char* name, std::shared_ptr<Mesh> mesh, const Vector3& at,
          const Color& c, bool lit = true) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto m = std::make_shared<Material>();
    m->color = c;
    m->lit = lit;
    go->AddComponent<MeshRenderer>(std::move(mesh), std::move(m));
}

GameObject* Model(const bomb& b) {
    Transform* t = b.transform();
    return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

GameObject* Blast(const bomb& b) {
    Transform* t = b.transform();
    return t->childCount() > 1 ? t->GetChild(1)->gameObject() : nullptr;
}

}  // namespace

// Only the model is switched off; the root stays active, so the bomb can still be moved and asked
// for its state.
void bomb::BombPickup() {
    if (GameObject* m = Model(*this)) m->SetActive(false);
}

void bomb::Restart() {
    // Detached first, so the pose and scale that follow are the world's and not relative to a
    // former parent.
    transform()->SetParent(nullptr);
    transform()->SetPositionAndRotation(restartPos, Quaternion::Euler(restartEuler));
    transform()->SetLocalScale(Vector3::one());
    if (GameObject* m = Model(*this)) m->SetActive(true);
    if (GameObject* x = Blast(*this)) x->SetActive(false);
}

void bomb::BombDrop(const Vector3& p, const Vector3& a) {
    transform()->SetParent(nullptr);
    // Only the position is brought down to the ground; the angles are used as they came.
    transform()->SetPositionAndRotation(BombDown(p), Quaternion::Euler(a));
    transform()->SetLocalScale(Vector3::one());
    if (GameObject* m = Model(*this)) m->SetActive(true);
}

Vector3 bomb::BombDown(const Vector3& pos) {
    RaycastHit hit;
    // The ray starts one unit above `pos`, so a point level with the floor or slightly under it
    // still finds the surface. From a height of 0.2 it runs from 1.2 down to -48.8.
    if (Physics::Raycast(pos + Vector3(0.0f, 1.0f, 0.0f), Vector3::down(), hit, 50.0f,
                         LayerMask(kGroundMask), QueryTriggerInteraction::Ignore))
        return hit.point;
    return pos;
}

void bomb::Explode() {
    if (GameObject* m = Model(*this)) m->SetActive(false);
    if (GameObject* x = Blast(*this)) {
        // The bomb may lie tilted, as its start pose does by -90 degrees, so the blast is turned
        // upright in the world.
        x->transform()->SetRotation(Quaternion::identity());
        // Switched off and on again, so that a blast still active from before is activated anew.
        x->SetActive(false);
        x->SetActive(true);
    }
    // The source sits on the root, so hiding the model does not silence it.
    if (auto* s = gameObject()->GetComponent<AudioSource>(); s && s->clip) s->Play();
}

bool bomb::shown() const {
    const GameObject* m = Model(*this);
    // Counts the parents too: an active model under an inactive object is not shown.
    return m && m->activeInHierarchy();
}

bomb* BuildBomb(Transform* parent) {
    GameObject* root = GameObject::Create("bomb", parent);
    root->tag = "bomb";
    GameObject* model = GameObject::Create("model", root->transform());
    Transform* m = model->transform();
    // Three charges taped together, a timer box with its red screen and two wires.
    const Color charge(0.72f, 0.55f, 0.32f, 1.0f);
    // The offsets are -0.09, 0 and 0.09, which keeps all three centres within the 0.3 width of the
    // tape.
    for (int i = -1; i <= 1; ++i)
        Part(m, "charge", Meshes::Cylinder(0.045f, 0.3f), {0.09f * static_cast<float>(i), 0, 0},
             charge);
    Part(m, "tape", Meshes::Box({0.3f, 0.1f, 0.05f}), {0, 0, 0}, Color(0.15f, 0.15f, 0.17f, 1));
    Part(m, "timer", Meshes::RoundedBox({0.14f, 0.05f, 0.09f}, 0.01f), {0, 0.06f, 0},
         Color(0.1f, 0.1f, 0.1f, 1));
    Part(m, "screen", Meshes::Box({0.09f, 0.01f, 0.04f}), {0, 0.09f, 0}, Color(1, 0.1f, 0.05f, 1),
         false);
    Part(m, "wireR", Meshes::Cylinder(0.006f, 0.16f), {0.05f, 0.07f, 0.05f}, Color(0.9f, 0, 0, 1));
    Part(m, "wireB", Meshes::Cylinder(0.006f, 0.16f), {-0.05f, 0.07f, 0.05f},
         Color(0.1f, 0.3f, 0.9f, 1));
    GameObject* blast = GameObject::Create("blast", root->transform());
    Burst(blast->transform(), "flash", 1, 0.15f, 0.0f, 6.0f, 9.0f, Color(1, 1, 0.9f, 1),
          Color(1, 0.9f, 0.6f, 0), 0.0f, true);
    Burst(blast->transform(), "fireball", 60, 1.2f, 6.0f, 1.2f, 3.5f, Color(1, 0.85f, 0.2f, 1),
          Color(0.4f, 0.05f, 0.0f, 0), -0.1f, true);
    Burst(blast->transform(), "smoke", 40, 4.0f, 2.5f, 2.0f, 6.0f, Color(0.25f, 0.22f, 0.2f, 0.8f),
          Color(0.1f, 0.1f, 0.1f, 0), -0.05f, false);
    Burst(blast->transform(), "debris", 50, 1.6f, 12.0f, 0.12f, 0.05f, Color(0.4f, 0.3f, 0.2f, 1),
          Color(0.2f, 0.15f, 0.1f, 1), 1.0f, false);
    // Switched off once its four bursts are in place, to wait for Explode.
    blast->SetActive(false);
    auto* sound = root->AddComponent<AudioSource>();
    sound->clip = AudioClip::Load("sounds/world/explosion");
    sound->spatialBlend = 1.0f;
    return root->AddComponent<bomb>();
}

}  // namespace kravix
