/*
 * Holds the firing step of a carried weapon and the lookups that turn a slot or class number into
 * fields of the loadout record. Both lookups give access to the record's own fields, so what a
 * caller writes through them changes the loadout, and they must not outlive it.
 */
#include "game/character/weapons/RuntimeWeapon.h"

namespace kravix {

void RuntimeWeapon::ShootWeapon() {
    // The round is spent even when no hook is attached.
    if (WeaponHook* hook = w_hook.get()) hook->Shoot();
    curAmmo -= 1;
}

std::shared_ptr<RuntimeWeapon>* WeaponManager::Slot(uint8_t slot) {
    switch (slot) {
        case kSlotMain:
            return &m_weapon;
        case kSlotSecondary:
            return &s_weapon;
        case kSlotDop1:
            return &dop1_weapon;
        case kSlotDop2:
            return &dop2_weapon;
        case kSlotMine:
            return &dop3_weapon;
        case kSlotGrenade:
            return &dop4_weapon;
        default:
            return nullptr;
    }
}

WeaponManager::ClassIds WeaponManager::ForClass(int32_t gameClass) {
    switch (gameClass) {
        case 2:
            return {mw2_id, mw2_kamo, sw2_id, sw2_kamo};
        case 3:
            return {mw3_id, mw3_kamo, sw3_id, sw3_kamo};
        case 4:
            return {mw4_id, mw4_kamo, sw4_id, sw4_kamo};
        default:
            return {mw1_id, mw1_kamo, sw1_id, sw1_kamo};
    }
}

}  // namespace kravix
