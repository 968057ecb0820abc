#pragma once
// A soldier's weapons at run time: the state of one carried item, the rays of a shot, and the
// loadout record with its six slots.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/character/weapons/Weapon.h"
#include "game/character/weapons/WeaponHook.h"

namespace kravix {

struct ShootingRay {
    Vector3 origin;
    Vector3 direction;
};

struct RuntimeWeapon {
    // Rounds in the magazine; for tools the charge, 0..100.
    int32_t curAmmo = 0;
    int32_t curCarrying = 0;
    // Real time of the last shot, in seconds since start-up.
    double lastFired = 0.0;
    // False while a pump or slide action runs.
    bool canShot = false;
    Ref<GameObject> m_instance;
    Ref<WeaponHook> w_hook;
    std::shared_ptr<const Weapon> w_actual;

    // The muzzle effects play and one round leaves the magazine.
    void ShootWeapon();
};

// The type of the weapon's data (`weaponType`), -1 for no weapon or one without data.
inline int32_t WeaponTypeOf(const RuntimeWeapon* w) {
    return w && w->w_actual ? w->w_actual->weaponType : -1;
}

// Slots, also the weapon number of the "Damage" call.
enum WeaponSlot : uint8_t {
    kSlotMain = 0,
    kSlotSecondary = 1,
    kSlotDop1 = 2,
    kSlotDop2 = 3,
    kSlotMine = 4,
    kSlotGrenade = 5,
};

struct WeaponManager {
    uint8_t wType = 0;
    int32_t mw1_id = 0, mw1_kamo = 0, sw1_id = 0, sw1_kamo = 0;
    int32_t mw2_id = 0, mw2_kamo = 0, sw2_id = 0, sw2_kamo = 0;
    int32_t mw3_id = 0, mw3_kamo = 0, sw3_id = 0, sw3_kamo = 0;
    int32_t mw4_id = 0, mw4_kamo = 0, sw4_id = 0, sw4_kamo = 0;

  private:
    std::shared_ptr<RuntimeWeapon> curWeapom;

  public:
    // Every slot holds an empty runtime weapon (no model, no asset) from the start.
    std::shared_ptr<RuntimeWeapon> m_weapon = std::make_shared<RuntimeWeapon>();
    std::shared_ptr<RuntimeWeapon> s_weapon = std::make_shared<RuntimeWeapon>();
    std::shared_ptr<RuntimeWeapon> dop1_weapon = std::make_shared<RuntimeWeapon>();
    std::shared_ptr<RuntimeWeapon> dop2_weapon = std::make_shared<RuntimeWeapon>();
    std::shared_ptr<RuntimeWeapon> dop3_weapon = std::make_shared<RuntimeWeapon>();
    std::shared_ptr<RuntimeWeapon> dop4_weapon = std::make_shared<RuntimeWeapon>();

    RuntimeWeapon* GetCurrent() const { return curWeapom.get(); }
    // The weapon in hand for holders that must see it go when the slots are replaced.
    std::weak_ptr<RuntimeWeapon> GetCurrentHandle() const { return curWeapom; }
    void SetCurrent(std::shared_ptr<RuntimeWeapon> w) { curWeapom = std::move(w); }

    // The slot's field by number 0..5; null for any other number.
    std::shared_ptr<RuntimeWeapon>* Slot(uint8_t slot);

    // The ids and camouflages of class 1..4 (other numbers give class 1's).
    struct ClassIds {
        int32_t& mainId;
        int32_t& mainKamo;
        int32_t& secondaryId;
        int32_t& secondaryKamo;
    };
    ClassIds ForClass(int32_t gameClass);
};

}  // namespace kravix
