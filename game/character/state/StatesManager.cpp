/*
 * Builds a soldier's body, rig, hit boxes and weapons for its class, and rebuilds them when the
 * class changes. Init and ChangeClass run the same chain: load the body, find its animator,
 * collect the bones, attach the rig, then create the weapons. Steps read what earlier ones left in
 * activeModel, anim and a_hook, so their order matters, and both methods stop with a logged error
 * when no body or animator turns up. LoadPlayerProfile has to run before Init for the profile's
 * class to be the one built. ResetCharacter keeps the body and restores health, weapons and state
 * flags.
 */
#include "game/character/state/StatesManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/character/rig/AnimatorHook.h"
#include "game/character/weapons/ResourcesManager.h"
#include "game/profile/gameData.h"

namespace kravix {
void SetLayerRecursively(GameObject* go, int layer) {
    go->layer = layer;
    for (Transform* child : go->transform()->children())
        SetLayerRecursively(child->gameObject(), layer);
}

void NameSoldierLayers() {
    Physics::SetLayerName(kControllerLayer, "Controller");
    Physics::SetLayerName(kPlayerLayer, "Player");
    Physics::SetLayerName(kLocalRagdollLayer, "LocalRagdoll");
    Physics::SetLayerName(kRemoteRagdollLayer, "Ragdoll");
    // The local soldier's capsule never meets the soldier's own colliders.
    Physics::IgnoreLayerCollision(kControllerLayer, kControllerLayer);
}

void StatesManager::LoadPlayerProfile() {
    const int32_t c = gameData::gameClass;
    if (c >= 1 && c <= 4) {
        const Loadout& set = gameData::Set(c);
        WeaponManager::ClassIds ids = w_manager.ForClass(c);
        // A key the profile lacks leaves that id at its current value, because value_or falls back
        // to it.
        ids.mainId = set.Get("osnovW").value_or(ids.mainId);
        ids.mainKamo = set.Get("osnovKamo").value_or(ids.mainKamo);
        ids.secondaryId = set.Get("dopW").value_or(ids.secondaryId);
        ids.secondaryKamo = set.Get("dopKamo").value_or(ids.secondaryKamo);
        if (character) character->SkinId(c) = set.Get("skinW").value_or(character->SkinId(c));
    }
    // Set even when the class is outside 1 to 4; Init_WeaponManager then builds just the grenade
    // slot and leaves main and secondary alone.
    if (character) character->gCl = c;
}

void StatesManager::Init(bool one) {
    // Room for any shot's rays, own or replayed, before the first one.
    rays.reserve(kMostRays);
    NameSoldierLayers();
    if (character && mState && mState->r_manager)
        character->LoadCharacter(character->gCl, *mState->r_manager);
    // Has to precede SetupRagdoll: for a local soldier it puts the whole tree on kControllerLayer,
    // and SetupRagdoll then moves the bones to their own layer. In the other order the bones would
    // lose it.
    SetupAnimator();
    if (!activeModel || !anim) {
        Log::Error("soldier " + nikname + ": no body model, so it cannot be set up");
        return;
    }
    controller_ = gameObject()->GetComponent<CharacterController>();
    if (one) {
        if (mState) {
            mState->controller = controller_;
            mState->inSingleMode = true;
            mState->isMission = false;
        }
    } else if (isLocal) {
        Collider* plain = controllerCollider.get();
        // When the field already holds the controller itself, nothing is destroyed.
        if (plain && plain != controller_.get()) Object::Destroy(plain);
        controllerCollider = controller_.get();
    } else {
        // A remote copy keeps no controller, which makes MovementNormal return at once for it.
        if (CharacterController* cc = controller_.get()) Object::Destroy(cc);
        controller_.reset();
    }
    SetupRagdoll();
    mTransform = transform();
    SetupCameraAnchor();
    AttachRig();
    Init_WeaponManager();
    // Both masks are inverted, so they name what a ray may hit. The second leaves
    // kLocalRagdollLayer in, so a ray cast with it can strike the local soldier's hit boxes, while
    // one cast with the first passes through them.
    ignoreLayers = ~LayerMask::Of({kControllerLayer, kPlayerLayer, kLocalRagdollLayer});
    ignoreLayersClient = ~LayerMask::Of({kControllerLayer, kPlayerLayer});
    AttachSounds();
    SetAnimatorWeapon();
}

void StatesManager::SetupAnimator() {
    if (!activeModel) {
        if (Animator* a = gameObject()->GetComponentInChildren<Animator>()) {
            anim = a;
            activeModel = a->gameObject();
        }
    }
    if (!anim && activeModel) anim = activeModel->GetComponent<Animator>();
    if (isLocal) SetLayerRecursively(gameObject(), kControllerLayer);
}

void StatesManager::SetupRagdoll() {
    ragdoolColliders.clear();
    ragdollRigids.clear();
    if (!activeModel) return;
    const int layer = isLocal ? kLocalRagdollLayer : kRemoteRagdollLayer;
    for (Rigidbody* rb : activeModel->GetComponentsInChildren<Rigidbody>(true)) {
        Collider* c = rb->gameObject()->GetComponent<Collider>();
        if (c) c->SetTrigger(true);
        // The two lists grow together, so one index means the same bone in both. A body without a
        // collider adds an empty entry, which SetRagdoll skips.
        ragdollRigids.emplace_back(rb);
        ragdoolColliders.emplace_back(c);
        rb->SetKinematic(true);
        rb->gameObject()->layer = layer;
        rb->SetDrag(1.0f);
    }
}

void StatesManager::SetupCameraAnchor() {
    Transform* head = anim ? anim->GetBoneTransform(HumanBodyBones::Head) : nullptr;
    // Prefers the head bone's last child, then the head itself; null when there is no animator or
    // no head bone.
    camTransform = head && head->childCount() > 0 ? head->GetChild(head->childCount() - 1) : head;
}

void StatesManager::AttachRig() {
    a_hook = activeModel->GetComponent<SoldierRig>();
    if (!a_hook) a_hook = activeModel->AddComponent<AnimatorHook>();
    a_hook->Init(*this);
}

void StatesManager::AttachSounds() {
    if (!bodySource_) bodySource_ = AddAudioHolder(transform());
    audioSource = activeModel->GetComponent<SoldierSounds>();
    if (audioSource) audioSource->Init(*bodySource_);
}

void StatesManager::SetAnimatorWeapon() {
    if (!a_hook) return;
    a_hook->isLobby = false;
    if (RuntimeWeapon* cur = w_manager.GetCurrent()) a_hook->EquipWeapon(*cur);
    a_hook->SetFastPos();
}

void StatesManager::Play(std::string_view state, int layer) {
    if (anim) anim->Play(state, layer);
}

void StatesManager::ChangeGameClass(int32_t cl) {
    // This just sends the request; the body is rebuilt in ChangeClass, which takes the class from
    // oldClass.
    if (MatchController* m = Match()) m->SendChangeGameClass(cl, NetID);
}

void StatesManager::ChangeClass() {
    if (character) character->gCl = oldClass;
    if (a_hook) a_hook->Destroy();
    if (GameObject* old = activeModel.get()) {
        old->SetActive(false);
        Object::Destroy(old);
    }
    // SetupAnimator searches only for what is empty, so stale references here would keep the old
    // body in use.
    activeModel.reset();
    anim.reset();
    a_hook.reset();
    if (character && mState && mState->r_manager)
        character->LoadCharacter(oldClass, *mState->r_manager);
    SetupAnimator();
    if (!activeModel || !anim) {
        Log::Error("soldier " + nikname + ": no body model for class " + std::to_string(oldClass));
        return;
    }
    SetupRagdoll();
    SetupCameraAnchor();
    AttachRig();
    // Tools the new class does not rebuild must not stay usable. Going from class 2 to 3, dop2 is
    // not recreated, and without its w_actual EquipRuntimeWeapon refuses it.
    for (auto* slot : {&w_manager.dop1_weapon, &w_manager.dop2_weapon, &w_manager.dop3_weapon})
        (*slot)->w_actual.reset();
    Init_WeaponManager();
    if (statusBar) statusBar->SetStatusBar(nikname, rank);
    AttachSounds();
}

void StatesManager::ResetCharacter() {
    health = 125.0f;
    brone = 100.0f;
    if (isLocal) {
        const RuntimeReferences* runtime =
            mState && mState->r_manager ? mState->r_manager->runtime.get() : nullptr;
        // Weapons are reset before the switch because SwitchWeapon starts a reload when the weapon
        // in hand is empty and has spare rounds.
        for (auto* slot : {&w_manager.m_weapon, &w_manager.s_weapon, &w_manager.dop4_weapon,
                           &w_manager.dop1_weapon, &w_manager.dop2_weapon, &w_manager.dop3_weapon})
            if (runtime && (*slot)->w_actual) runtime->ResetRuntimeWeapon(**slot);
        if (w_manager.wType != kSlotMain) SwitchWeapon(kSlotMain);
    }
    states.isInteracting = states.isJump = states.isRunning = states.isCrouching = false;
    states.isSlide = states.isAiming = states.startJump = states.endJump = states.faller = false;
    if (a_hook) a_hook->interacting = a_hook->disable_o_h = a_hook->disable_m_h = false;
    reser = endRes = false;
    for (const char* state : {"empty", "no", "no def", "no1"})
        Play(state);
}

void StatesManager::SetRagdoll(bool on) {
    for (const Ref<Collider>& c : ragdoolColliders)
        if (c) c->SetTrigger(!on);
    for (const Ref<Rigidbody>& rb : ragdollRigids)
        if (rb) rb->SetKinematic(!on);
}

}  // namespace kravix
