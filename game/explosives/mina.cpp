/*
 * Takes one mine or grenade from reuse to removal. Ready resets the object, Init settles its
 * collider and marker, and Explode drops the marker, shakes the cameras, plays the sound and
 * leaves the rest to ShowRemains, while PutAway skips the blast. In the end the root goes back to
 * the pool, or is destroyed when there is none.
 */
#include "game/explosives/mina.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraShake.h"
#include "game/explosives/ExplosivePool.h"
#include "game/explosives/WayPoints.h"

namespace kravix {
namespace {

void GiveBack(const Ref<ExplosivePool>& pool, GameObject* go, float delay) {
    if (ExplosivePool* p = pool.get())
        p->Give(go, delay);
    else
        Object::Destroy(go, delay);
}

}  // namespace

GameObject* mina::root() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject() : gameObject();
}

void mina::Ready() {
    GameObject* r = root();
    end = false;
    damage = false;
    playerId = 0;
    minaId = 0;
    // Only forgets the marker; giving one back is DropMarker's work.
    wp = nullptr;
    gameObject()->SetActive(true);
    if (GameObject* e = exp.get()) e->SetActive(false);
    if (Collider* c = r->GetComponent<Collider>()) c->SetEnabled(true);
    if (Rigidbody* rb = r->GetComponent<Rigidbody>()) {
        rb->SetVelocity(Vector3::zero());
        rb->SetAngularVelocity(Vector3::zero());
        rb->SetEnabled(true);
    }
    if (AudioSource* a = r->GetComponent<AudioSource>()) a->Stop();
}

void mina::Init(bool mine, bool isMina) {
    GameObject* r = root();
    // Ready leaves `damage` false, so it has to be set before this call: another player's mine
    // with `damage` still false loses its collider.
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

void mina::DropMarker() {
    if (WayPoints* w = wp.get()) GiveBack(pool, w->gameObject(), 0.0f);
    wp = nullptr;
}

void mina::Explode() {
    GameObject* r = root();
    DropMarker();
    // Cameras near by shake, hard up close and fading out by 30 m.
    CameraShake::At(r->transform()->position(), 1.0f, 30.0f);
    // The source sits on the root, which stays active, so the sound goes on after ShowRemains
    // hides the body.
    if (AudioSource* a = r->GetComponent<AudioSource>()) {
        if (auto clip = expSound.clip()) a->PlayOneShot(clip);
    }
    ShowRemains();
}

void mina::PutAway() {
    DropMarker();
    GiveBack(pool, root(), 0.0f);
}

void mina::ShowRemains() {
    GameObject* r = root();
    if (GameObject* e = exp.get()) e->SetActive(true);
    gameObject()->SetActive(false);
    // Collider first: a body leaving hands an enabled collider to the world on its own.
    if (Collider* c = r->GetComponent<Collider>()) c->SetEnabled(false);
    if (Rigidbody* rb = r->GetComponent<Rigidbody>()) rb->SetEnabled(false);
    GiveBack(pool, r, kRemainsTime);
}

// Null too when the explosive has no effect object; its remains are still given back after
// kRemainsTime.
Transform* ShowBlast(MultiplayerRoomState& room, std::string_view prefab, const Vector3& at) {
    mina* m = SpawnExplosive(room, prefab, at, Quaternion::identity());
    if (!m) return nullptr;
    m->ShowRemains();
    GameObject* e = m->exp.get();
    return e ? e->transform() : nullptr;
}

}  // namespace kravix
