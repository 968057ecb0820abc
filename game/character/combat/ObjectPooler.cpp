/*
 * Hands out reusable scene objects by prefab name. Load reads the pool list and gives each caller
 * a copy, Init builds the name index and the parent object, and Prewarm can fill the pools ahead
 * of use. RequestObject creates objects until a pool is full and then reuses them in turn. Before
 * Init the index is empty and requests return null.
 */
#include "game/character/combat/ObjectPooler.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/combat/PoolEffects.h"
#include "game/character/weapons/DataReader.h"

namespace kravix {
namespace {

constexpr std::string_view kDamageMarker = "damager";

std::shared_ptr<ObjectPooler> ParsePooler(std::string_view path, std::string& error) {
    auto doc = ReadDataObject(path, error);
    if (!doc) return nullptr;
    DataReader r{std::string(path)};
    std::string effects;
    r.Text(*doc, "effects", effects, true);
    auto pooler = std::make_shared<ObjectPooler>();
    if (const DataJson* pools = r.Array(*doc, "pools", true)) {
        for (const DataJson& p : *pools) {
            Pool entry;
            r.Text(p, "prefab", entry.prefab, true);
            r.Int(p, "budget", entry.budget);
            pooler->pool.push_back(std::move(entry));
        }
    }
    // Templates are registered only once the whole document has been read without error.
    if (!r.ok()) {
        error = r.error();
        return nullptr;
    }
    if (!RegisterPoolTemplates(effects, error)) return nullptr;
    return pooler;
}

}  // namespace

void ObjectPooler::Init(Transform* dP) {
    if (GameObject* old = poolParent_.get()) Object::Destroy(old);
    poolParent_ = GameObject::Create("Object Pool");
    obj_dict.clear();
    damageParent_ = dP;
    for (size_t i = 0; i < pool.size(); ++i) {
        Pool& p = pool[i];
        if (p.budget < 1) p.budget = 1;
        p.cur = 0;
        p.createdObjects.clear();
        // The first entry with a name wins. A later one stays in the list but gets no index, so it
        // is never filled or served.
        if (obj_dict.contains(p.prefab)) {
            Log::Error("Entry with id " + p.prefab + " is a duplicate!");
            continue;
        }
        obj_dict.emplace(p.prefab, i);
    }
}

void ObjectPooler::Prewarm() {
    for (Pool& p : pool) {
        auto it = obj_dict.find(p.prefab);
        if (it == obj_dict.end() || &pool[it->second] != &p) continue;
        Transform* parent = p.prefab == kDamageMarker
                                ? damageParent_.get()
                                : (poolParent_ ? poolParent_->transform() : nullptr);
        // A pool holds one object more than its budget: with budget 3 it stops at four. The signed
        // cast matters for an empty pool, where the size less one must be -1.
        while (static_cast<int64_t>(p.createdObjects.size()) - 1 < p.budget) {
            GameObject* made = Instantiate(p.prefab, parent);
            // Without this a prefab that cannot be made would loop forever.
            if (!made) break;
            PrimeParticles(made);
            made->SetActive(false);
            p.createdObjects.emplace_back(made);
        }
    }
}

GameObject* ObjectPooler::RequestObject(std::string_view id) {
    auto it = obj_dict.find(id);
    if (it == obj_dict.end()) return nullptr;
    Pool& p = pool[it->second];
    Transform* parent = id == kDamageMarker ? damageParent_.get()
                                            : (poolParent_ ? poolParent_->transform() : nullptr);
    const auto count = static_cast<int64_t>(p.createdObjects.size());
    if (count - 1 < p.budget) {
        GameObject* made = Instantiate(p.prefab, parent);
        // A failed creation still takes a slot, which is tried again when its turn comes.
        p.createdObjects.emplace_back(made);
        return made;
    }
    // The step comes before the use, so a full pool of four hands out 1, 2, 3, 0. The object may
    // still be in use by an earlier request.
    p.cur = p.cur + 1 < count ? p.cur + 1 : 0;
    Ref<GameObject>& slot = p.createdObjects[static_cast<size_t>(p.cur)];
    // An object that went with its scene is made again in its place.
    if (!slot) {
        slot = Instantiate(p.prefab, parent);
        return slot.get();
    }
    // Switched off first, so an object that is still active is really activated anew.
    slot->SetActive(false);
    slot->SetActive(true);
    return slot.get();
}

std::shared_ptr<ObjectPooler> ObjectPooler::Load(std::string_view path) {
    static const bool registered = [] {
        Resources::RegisterLoader<ObjectPooler>(
            [](std::string_view p) -> std::shared_ptr<ObjectPooler> {
                std::string error;
                auto pooler = ParsePooler(p, error);
                if (!pooler) Log::Error(error);
                return pooler;
            });
        return true;
    }();
    (void)registered;
    // Each room its own: the pools hold the objects of the room's scene.
    const std::shared_ptr<ObjectPooler> read = Resources::Load<ObjectPooler>(path);
    // Init and later requests write to the pools, so they work on a copy and not on the loaded
    // asset.
    return read ? std::make_shared<ObjectPooler>(*read) : nullptr;
}

}  // namespace kravix
