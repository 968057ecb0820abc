#include "game/explosives/mina.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraShake.h"
#include "game/explosives/WayPoints.h"

namespace kravix {

GameObject* mina::root() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject() : gameObject();
}

void mina::Init(bool mine, bool isMina) {
    GameObject* r = root();
    if (isMina && (mine || !damage)) {
        if (Collider* c = r->GetComponent<Collider>()) c->SetEnabled(false);
    }
    if (WayPoints* w = wp.get()) w->SetTarget(r->transform());
}

void mina::ExplodeHere() {
    if (end) return;
    end = true;
    Explode();
}

void mina::Explode() {
    GameObject* r = root();
    if (WayPoints* w = wp.get()) Object::Destroy(w->gameObject());
    if (GameObject* e = exp.get()) e->SetActive(true);
    // Cameras near by shake, hard up close and fading out by 30 m.
    CameraShake::At(r->transform()->position(), 1.0f, 30.0f);
    gameObject()->SetActive(false);
    if (Rigidbody* rb = r->GetComponent<Rigidbody>()) Object::Destroy(rb);
    if (Collider* c = r->GetComponent<Collider>()) c->SetEnabled(false);
    if (AudioSource* a = r->GetComponent<AudioSource>()) {
        if (auto clip = expSound.clip()) a->PlayOneShot(clip);
    }
    Object::Destroy(r, kRemainsTime);
}

Transform* ShowBlast(std::string_view prefab, const Vector3& at) {
    const std::string path(prefab);
    if (path.empty() || !Templates::Has(path)) return nullptr;
    GameObject* g = Instantiate(path, at, Quaternion::identity(), nullptr);
    if (!g) return nullptr;
    Transform* blast = g->transform()->childCount() > 1 ? g->transform()->GetChild(1) : nullptr;
    if (blast) {
        blast->SetParent(nullptr, true);
        blast->gameObject()->SetActive(true);
        Object::Destroy(blast->gameObject(), mina::kRemainsTime);
    }
    Object::Destroy(g);
    return blast;
}

}  // namespace kravix
