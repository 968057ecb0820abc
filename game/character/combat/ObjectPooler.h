#pragma once
// The match's pool of impact, blood and damage-marker objects: each pool makes up to its budget
// plus one objects and then hands them out again round-robin, so rapid fire creates nothing new.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace kravix {

struct Pool {
    // Template path; it is also the pool's key.
    std::string prefab;
    int32_t budget = 15;
    // Index of the object handed out last when recycling.
    int32_t cur = 0;
    // Oldest first.
    std::vector<Ref<GameObject>> createdObjects;
};

class ObjectPooler {
  public:
    std::vector<Pool> pool;

    // A fresh "Object Pool" object, empty pools and the parent of the damage markers.
    void Init(Transform* dP);
    // Makes every pool's objects now (inactive), so that a scene's load makes them rather
    // than its first shots.
    void Prewarm();
    // The next object of the pool `id`, or null when there is no such pool.
    GameObject* RequestObject(std::string_view id);
    Transform* damageParent() const { return damageParent_.get(); }
    GameObject* poolParent() const { return poolParent_.get(); }

    // A fresh pooler with the pool list of a data file ("pools/objectPool"), with the effect
    // templates its pools use; null (and a log line) when the file is bad.
    static std::shared_ptr<ObjectPooler> Load(std::string_view path);

  private:
    std::map<std::string, size_t, std::less<>> obj_dict;
    Ref<GameObject> poolParent_;
    Ref<Transform> damageParent_;
};

}  // namespace kravix
