/*
 * Builds asset paths from ids and loads weapons and skins through Resources, and turns a shared,
 * read-only Weapon into the mutable state of one carried item. The loaders are registered in the
 * constructor, so they are in place before either getter can be called.
 */
#include "game/character/weapons/ResourcesManager.h"

#include <string>

#include "engine/core/Resources.h"
#include "game/character/body/SkinContainer.h"

namespace kravix {

std::shared_ptr<RuntimeWeapon> RuntimeReferences::WeaponToRuntimeWeapon(
    std::shared_ptr<const Weapon> w) const {
    auto rw = std::make_shared<RuntimeWeapon>();
    rw->w_actual = std::move(w);
    // Must follow the assignment of w_actual, which the reset reads. With a null asset the reset
    // does nothing, leaving zero rounds and canShot false.
    ResetRuntimeWeapon(*rw);
    return rw;
}

void RuntimeReferences::ResetRuntimeWeapon(RuntimeWeapon& rw) const {
    if (!rw.w_actual) return;
    rw.curAmmo = rw.w_actual->stats.magAmmo;
    rw.curCarrying = rw.w_actual->stats.maxCarrying;
    rw.canShot = true;
}

// Clears only the links to the model; ammunition and the asset stay, so the item can still be
// reset or shown again.
void RuntimeReferences::RemoveRuntimeWeapon(RuntimeWeapon& rw) const {
    if (GameObject* model = rw.m_instance.get()) Object::Destroy(model);
    rw.m_instance.reset();
    rw.w_hook.reset();
}

ResourcesManager::ResourcesManager() {
    RegisterWeaponLoader();
    RegisterSkinLoader();
}

std::shared_ptr<const Weapon> ResourcesManager::GetWeapon(int32_t id, int32_t mode) const {
    // Mode comes first in the path: id 7 in mode 2 is "weapons/2/7".
    return Resources::Load<Weapon>("weapons/" + std::to_string(mode) + "/" + std::to_string(id));
}

std::shared_ptr<const SkinContainer> ResourcesManager::GetSkin(int32_t id, int32_t gCl) const {
    return Resources::Load<SkinContainer>("skins/" + std::to_string(gCl) + "/" +
                                          std::to_string(id));
}

}  // namespace kravix
