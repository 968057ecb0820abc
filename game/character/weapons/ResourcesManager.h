#pragma once
// Where the soldier gets its weapon and skin assets, and how runtime weapons are made from them.
#include <cstdint>
#include <memory>

#include "game/character/weapons/RuntimeWeapon.h"

namespace kravix {

struct SkinContainer;

class RuntimeReferences {
  public:
    // A full magazine and the spare rounds of a new life, ready to fire.
    std::shared_ptr<RuntimeWeapon> WeaponToRuntimeWeapon(std::shared_ptr<const Weapon> w) const;
    void ResetRuntimeWeapon(RuntimeWeapon& rw) const;
    // Destroys the model in the hand, if any.
    void RemoveRuntimeWeapon(RuntimeWeapon& rw) const;
};

class ResourcesManager {
  public:
    ResourcesManager();

    std::shared_ptr<RuntimeReferences> runtime = std::make_shared<RuntimeReferences>();

    // "weapons/" + mode + "/" + id; null (and a log line) when there is no such weapon.
    std::shared_ptr<const Weapon> GetWeapon(int32_t id, int32_t mode) const;
    // "skins/" + gCl + "/" + id; null (and a log line) when there is no such skin.
    std::shared_ptr<const SkinContainer> GetSkin(int32_t id, int32_t gCl) const;
};

}  // namespace kravix
