/*
 * Hands out explosives and their HUD markers from a list of ready objects, making one only when
 * none of the wanted template is free. Spawning goes through Take(), which shows an object and
 * marks it busy; Give() hides it at once or sets a time at which Update() does so, on a clock
 * summed from frame times. The free functions find or make the room's pool and prepare the mina or
 * WayPoints component of what they take.
 */
#include "game/explosives/ExplosivePool.h"

#include <algorithm>

#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/combat/ObjectPooler.h"
#include "game/common/MultiplayerRoomState.h"
#include "game/explosives/WayPoints.h"
#include "game/explosives/mina.h"

namespace kravix {
namespace {

// A round's first throws and mines: ten players' grenades in flight and lying as remains, and
// the engineers' first mines.
constexpr int kPrewarmExplosives = 8;
constexpr int kPrewarmMarkers = 6;

// The damage markers' parent's parent: the HUD the explosives' markers sit on.
Transform* MarkerParent(const MultiplayerRoomState& room) {
    Transform* dp = room.objPool ? room.objPool->damageParent() : nullptr;
    return dp ? dp->parent() : nullptr;
}

// The room's pool, made in the active scene when there is none yet.
ExplosivePool& PoolOf(MultiplayerRoomState& room) {
    if (ExplosivePool* pool = room.explosives.get()) return *pool;
    auto* pool = GameObject::Create("Explosive Pool")->AddComponent<ExplosivePool>();
    room.explosives = pool;
    return *pool;
}

}  // namespace

// A kind is an index into paths_. Paths are only added at the end, so the numbers held in items_
// stay right.
size_t ExplosivePool::Kind(std::string_view path) {
    for (size_t k = 0; k < paths_.size(); ++k)
        if (paths_[k] == path) return k;
    paths_.emplace_back(path);
    return paths_.size() - 1;
}

ExplosivePool::Item* ExplosivePool::Free(size_t kind) {
    // The pointer leads into items_, so it must not be kept over a call of Make(), which may grow
    // the vector and move its elements.
    for (Item& it : items_)
        if (it.kind == kind && !it.busy && it.go) return &it;
    return nullptr;
}

GameObject* ExplosivePool::Make(size_t kind, Transform* parent) {
    GameObject* go = Instantiate(paths_[kind], parent);
    if (!go) return nullptr;
    // One burst and its clearing now, so that the first blast shown takes no memory.
    PrimeParticles(go);
    go->SetActive(false);
    // A slot whose object has been destroyed is used again before the list grows.
    auto dead = std::find_if(items_.begin(), items_.end(), [](const Item& it) { return !it.go; });
    if (dead == items_.end()) dead = items_.insert(items_.end(), Item{});
    *dead = Item{go, kind, false, 0.0};
    return go;
}

void ExplosivePool::Prewarm(std::string_view path, int count, Transform* parent) {
    if (path.empty() || !Templates::Has(path)) return;
    const size_t kind = Kind(path);
    // Only free objects count: with three free and a count of 8, five more are made, however many
    // are in use.
    int free = 0;
    for (const Item& it : items_)
        if (it.kind == kind && !it.busy && it.go) ++free;
    for (; free < count; ++free)
        if (!Make(kind, parent)) return;
}

GameObject* ExplosivePool::Take(std::string_view path, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    if (path.empty() || !Templates::Has(path)) return nullptr;
    const size_t kind = Kind(path);
    Item* it = Free(kind);
    if (!it) {
        if (!Make(kind, parent)) return nullptr;
        // Make() leaves its new object free, so this second search finds one.
        it = Free(kind);
    }
    GameObject* go = it->go.get();
    Transform* t = go->transform();
    if (t->parent() != parent) t->SetParent(parent, false);
    t->SetPositionAndRotation(position, rotation);
    it->busy = true;
    go->SetActive(true);
    return go;
}

void ExplosivePool::Give(GameObject* go, float delay) {
    if (!go) return;
    for (Item& it : items_)
        if (it.go.get() == go) {
            // At clock 12 a delay of 5 gives 17; until then the object stays busy and visible, so
            // Free() passes it over.
            it.freeAt = now_ + std::max(delay, 0.0f);
            if (delay <= 0.0f) {
                go->SetActive(false);
                it.busy = false;
            }
            return;
        }
    Object::Destroy(go, delay);
}

int ExplosivePool::Made(std::string_view path) const {
    int n = 0;
    // Compares the paths directly because Kind() would add an unknown one.
    for (const Item& it : items_)
        if (it.go && paths_[it.kind] == path) ++n;
    return n;
}

void ExplosivePool::Update() {
    now_ += Time::deltaTime;
    for (Item& it : items_)
        if (it.busy && it.freeAt > 0.0 && it.freeAt <= now_) {
            if (GameObject* go = it.go.get()) go->SetActive(false);
            it.busy = false;
            it.freeAt = 0.0;
        }
}

mina* SpawnExplosive(MultiplayerRoomState& room, std::string_view prefab, const Vector3& position,
                     const Quaternion& rotation) {
    ExplosivePool& pool = PoolOf(room);
    GameObject* go = pool.Take(prefab, position, rotation, nullptr);
    mina* m = go ? go->GetComponentInChildren<mina>(true) : nullptr;
    if (!m) {
        pool.Give(go);
        return nullptr;
    }
    m->pool = &pool;
    // A pooled object can still carry the state of its last use, so Ready() runs at each spawn,
    // not just the first.
    m->Ready();
    return m;
}

WayPoints* SpawnMarker(MultiplayerRoomState& room, std::string_view path) {
    Transform* parent = MarkerParent(room);
    if (!parent) return nullptr;
    ExplosivePool& pool = PoolOf(room);
    GameObject* go = pool.Take(path, Vector3::zero(), Quaternion::identity(), parent);
    WayPoints* w = go ? go->GetComponentInChildren<WayPoints>(true) : nullptr;
    if (w) w->SetTarget(nullptr);
    return w;
}

void PrewarmExplosives(MultiplayerRoomState& room) {
    // The room's template names must be set before this, since Prewarm() silently skips an empty
    // or unknown name. Without the HUD no markers are made here, and SpawnMarker() makes them when
    // needed.
    ExplosivePool& pool = PoolOf(room);
    pool.Prewarm(room.minaPrefab, kPrewarmExplosives, nullptr);
    pool.Prewarm(room.grenadePrefab, kPrewarmExplosives, nullptr);
    if (Transform* parent = MarkerParent(room)) {
        pool.Prewarm(room.minaWayPoint, kPrewarmMarkers, parent);
        pool.Prewarm(room.grenadeWayPoint, kPrewarmMarkers, parent);
    }
}

}  // namespace kravix
