// The soldier's weapons: building the loadout's slots, equipping and switching, reloading.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/ResourcesManager.h"

namespace kravix {
namespace {

// Animator layer on which a weapon's left-hand pose is played.
constexpr int kLeftHandLayer = 6;
// Folder numbers passed to GetWeapon. A main weapon uses its class number, 1 to 4, as the folder.
constexpr int32_t kToolFolder = 7;
constexpr int32_t kSecondaryFolder = 5;
// Ids of the class tools in their folder.
constexpr int32_t kHealingKit = 2;
constexpr int32_t kReviveToolId = 1;
constexpr int32_t kArmourKitId = 3;
constexpr int32_t kMineId = 4;
constexpr int32_t kGrenadeId = 5;

}  // namespace

// Expects the body and rig to be in place, since models hang from the right-hand bone and
// equipping informs a_hook. Classes 1 and 4 get no tools besides the grenade, and without a
// character class 1 is assumed.
void StatesManager::Init_WeaponManager() {
    const int32_t c = character ? character->gCl : 1;
    if (c >= 1 && c <= 4) {
        const WeaponManager::ClassIds ids = w_manager.ForClass(c);
        CreateRuntimeWeapon(ids.mainId, ids.mainKamo, c, w_manager.m_weapon);
        CreateRuntimeWeapon(ids.secondaryId, ids.secondaryKamo, kSecondaryFolder,
                            w_manager.s_weapon);
    }
    if (c == 2) {
        CreateRuntimeWeapon(kHealingKit, 0, kToolFolder, w_manager.dop1_weapon);
        CreateRuntimeWeapon(kReviveToolId, 0, kToolFolder, w_manager.dop2_weapon);
    } else if (c == 3) {
        CreateRuntimeWeapon(kArmourKitId, 0, kToolFolder, w_manager.dop1_weapon);
        CreateRuntimeWeapon(kMineId, 0, kToolFolder, w_manager.dop3_weapon);
    }
    CreateRuntimeWeapon(kGrenadeId, 0, kToolFolder, w_manager.dop4_weapon);
    EquipRuntimeWeapon(w_manager.m_weapon);
    w_manager.wType = kSlotMain;
}

// Replaces whatever the slot held: the old model is destroyed, and the new weapon starts hidden
// until EquipRuntimeWeapon shows it. With no asset the slot gets a blank RuntimeWeapon rather than
// null, so code that reads its w_actual still works.
void StatesManager::CreateRuntimeWeapon(int32_t id, int32_t k, int32_t mode,
                                        std::shared_ptr<RuntimeWeapon>& r_w_m) {
    if (r_w_m) {
        if (GameObject* old = r_w_m->m_instance.get()) Object::Destroy(old);
    }
    std::shared_ptr<const Weapon> asset =
        mState && mState->r_manager ? mState->r_manager->GetWeapon(id, mode) : nullptr;
    if (!asset) {
        // The slot stays empty, so equipping it keeps the weapon in hand.
        r_w_m = std::make_shared<RuntimeWeapon>();
        return;
    }
    auto rw = mState->r_manager->runtime->WeaponToRuntimeWeapon(asset);
    // With three looks, a k of 5 is logged and becomes 0, while -1 becomes 0 without a log. An
    // empty list gives no model, and EquipRuntimeWeapon refuses such a weapon.
    size_t camo = k >= 0 ? static_cast<size_t>(k) : 0;
    if (camo >= asset->modelPrefab.size()) {
        Log::Error(asset->weaponName + " has no camouflage " + std::to_string(k) +
                   "; its first look is used");
        camo = 0;
    }
    Transform* hand = anim ? anim->GetBoneTransform(HumanBodyBones::RightHand) : nullptr;
    // Without a right-hand bone the model hangs from the soldier's root.
    GameObject* model = asset->modelPrefab.empty()
                            ? nullptr
                            : Instantiate(asset->modelPrefab[camo], hand ? hand : transform());
    if (model) {
        rw->m_instance = model;
        rw->w_hook = model->GetComponent<WeaponHook>();
        model->SetActive(false);
        // SetupAnimator set the layers before this model existed, so it needs its own pass.
        if (isLocal) SetLayerRecursively(model, kControllerLayer);
        Transform* t = model->transform();
        // Clears any offset stored in the prefab so the model sits exactly on its parent.
        t->SetLocalPosition(Vector3::zero());
        t->SetLocalRotation(Quaternion::identity());
        t->SetLocalScale(Vector3::one());
    }
    r_w_m = rw;
    if (WeaponHook* hook = rw->w_hook.get()) hook->Init();
}

void StatesManager::UnEquipWeapon(RuntimeWeapon& rw) {
    DisabeWeapon(rw, false);
}

void StatesManager::DisabeWeapon(RuntimeWeapon& rw, bool act) {
    if (GameObject* model = rw.m_instance.get()) model->SetActive(act);
}

void StatesManager::EquipRuntimeWeapon(const std::shared_ptr<RuntimeWeapon>& rw) {
    if (RuntimeWeapon* cur = w_manager.GetCurrent()) UnEquipWeapon(*cur);
    if (!rw || !rw->m_instance || !rw->w_actual) return;
    MatchController* m = Match();
    // A dead soldier's weapon becomes current but stays hidden, unless the match has ended.
    if (!states.isDead || (m && m->gameEnd)) DisabeWeapon(*rw, true);
    if (a_hook) a_hook->EquipWeapon(*rw);
    w_manager.SetCurrent(rw);
    if (WeaponHook* hook = rw->w_hook.get(); hook && hook->leftHandIK)
        Play(hook->leftHandIK->animId, kLeftHandLayer);
    Play("no1");
    // Both flags are cleared first so nothing carries over from the previous weapon; a grenade
    // then sets disable_o_h again.
    if (a_hook) a_hook->disable_o_h = a_hook->disable_m_h = false;
    const int32_t kind = rw->w_actual->weaponType;
    if (kind == kGrenade) {
        if (a_hook) a_hook->disable_o_h = true;
        Play(states.isRunning ? "grenadeRun" : "grenade");
    } else {
        Play("no");
        if (kind > 4) Play("resIdle");
    }
    if (anim) anim->SetInteger("wType", kind);
    // Changing weapon drops a revive in progress.
    reser = endRes = false;
}

// Returns true only for a local soldier whose new weapon is empty with spare rounds, when a reload
// is requested straight away.
bool StatesManager::SwitchWeapon(uint8_t wType) {
    // Must come before equipping: it stops the reload sound of the weapon in hand, which would
    // otherwise already be the new one.
    StopReload();
    w_manager.wType = wType;
    if (std::shared_ptr<RuntimeWeapon>* slot = w_manager.Slot(wType)) {
        EquipRuntimeWeapon(*slot);
        if (audioSource) {
            if (wType == kSlotMain || wType == kSlotSecondary) audioSource->Select();
            if (wType == kSlotGrenade) audioSource->SelectGrenade();
        }
    }
    if (!isLocal) return false;
    const RuntimeWeapon* cur = w_manager.GetCurrent();
    if (cur && cur->curAmmo <= 0 && cur->curCarrying >= 1) {
        Reload();
        return true;
    }
    return false;
}

// True means w is out of rounds and has spares, not that a reload began, because Reload can still
// refuse. Reload also acts on the weapon in hand, whichever w is passed.
bool StatesManager::CheckReload(RuntimeWeapon& w) {
    if (w.curAmmo == 0 && w.curCarrying > 0) {
        Reload();
        return true;
    }
    return false;
}

// Only starts the reload: Tick runs the timer and endReload moves the rounds. It refuses a full
// magazine or no spares.
bool StatesManager::Reload() {
    RuntimeWeapon* cur = w_manager.GetCurrent();
    if (!cur || !cur->w_actual) return false;
    const WeaponStat& s = cur->w_actual->stats;
    // Type 0 cannot be restarted while a reload is running; type 1 can be asked for again; any
    // other type is refused.
    const bool allowed = (s.reloadType == 0 && !states.isInteracting) || s.reloadType == 1;
    if (!allowed || cur->curAmmo >= s.magAmmo || cur->curCarrying < 1) return false;
    states.isInteracting = true;
    if (a_hook) a_hook->interacting = true;
    sendReload = true;
    if (WeaponHook* hook = cur->w_hook.get()) hook->PlayAudio(cur->w_actual->audio.reload.clip());
    return true;
}

void StatesManager::endReload() {
    RuntimeWeapon* cur = w_manager.GetCurrent();
    if (!cur || !cur->w_actual) return;
    const WeaponStat& s = cur->w_actual->stats;
    int32_t& a = cur->curAmmo;
    int32_t& c = cur->curCarrying;
    const int32_t m = s.magAmmo;
    // The training ground only spends spare rounds once fewer than a magazine's worth remain.
    const bool spend = !trainingGround();
    // Any type but 0 loads a single round per reload. Reload has already checked that at least one
    // spare exists.
    if (s.reloadType != 0) {
        a += 1;
        c -= 1;
    } else if (c < m) {
        // Examples with a magazine of 30 and 10 rounds loaded: 25 spares fill it and leave 5,
        // while 15 spares give 25 loaded and 0 left. On the training ground the first case keeps
        // all 25 spares.
        if (a + c > m) {
            if (spend) c -= m - a;
            a = m;
        } else {
            a += c;
            c = 0;
        }
    } else {
        // With 10 loaded and 90 spare, 20 move over and 70 remain. The spares must be reduced
        // first, since a still holds the old count there.
        if (spend) c -= m - a;
        a = m;
    }
}

// No rounds move, as endReload is not called, and the timer returns to 0 so the next reload takes
// its full time.
void StatesManager::StopReload() {
    if (states.isInteracting) {
        states.isInteracting = false;
        rT = 0.0f;
        RuntimeWeapon* cur = w_manager.GetCurrent();
        if (cur && cur->w_actual && !cur->w_actual->audio.reload.empty())
            if (WeaponHook* hook = cur->w_hook.get()) hook->StopAudio();
    }
    // Outside the check, so the rig's flag is cleared even when no reload was running.
    if (a_hook) a_hook->interacting = false;
}

// Shows the weapon in hand and restores its poses without equipping it again, so ammunition and
// the current slot stay as they are. Unlike EquipRuntimeWeapon, it does not check whether the
// soldier is dead.
void StatesManager::SetWaeponAmin() {
    RuntimeWeapon* cur = w_manager.GetCurrent();
    if (cur) DisabeWeapon(*cur, true);
    if (anim) anim->Tick(0.0f);
    if (a_hook) a_hook->disable_m_h = false;
    Play("no1");
    Play("no def");
    if (!cur || !cur->w_actual) return;
    if (WeaponHook* hook = cur->w_hook.get(); hook && hook->leftHandIK)
        Play(hook->leftHandIK->animId, kLeftHandLayer);
    const bool grenade = cur->w_actual->weaponType == kGrenade;
    // Assigned both ways, so a flag left by an earlier grenade is cleared for other weapons.
    if (a_hook) a_hook->disable_o_h = grenade;
    Play(grenade ? "grenade" : "no");
}

}  // namespace kravix
