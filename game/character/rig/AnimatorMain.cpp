/*
 * Holds a weapon in a menu soldier's hands, with no blending, aiming or reloading. Init builds the
 * pivot and the right-hand target and must run before Weapon, which fills the target from the
 * display pose and remembers the grip. From then on, the animator callbacks keep the pivot at the
 * shoulder and set both hand goals at full weight.
 */
#include "game/character/rig/AnimatorMain.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/rig/HandGoals.h"
#include "game/character/weapons/Weapon.h"
#include "game/character/weapons/WeaponHook.h"

namespace kravix {

void AnimatorMain::Init(Transform* t) {
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true)) {
        // Kinematic bodies are not moved by physics, so the animator alone poses the bones;
        // trigger colliders report contact without pushing.
        rb->SetKinematic(true);
        if (Collider* c = rb->gameObject()->GetComponent<Collider>()) c->SetTrigger(true);
    }
    anim = gameObject()->GetComponent<Animator>();
    if (Animator* a = anim.get()) shoulder = a->GetBoneTransform(HumanBodyBones::RightShoulder);
    // Removes the pivot of an earlier call together with its hand target.
    if (aimPivot) Object::Destroy(aimPivot->gameObject());
    GameObject* pivot = GameObject::Create("aim pivot", t ? t : transform());
    pivot->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    aimPivot = pivot->transform();
    rh_target = GameObject::Create("right hand target", aimPivot.get())->transform();
}

// The method's name hides the struct of the same name inside the class, so the parameter type
// needs the struct keyword. A weapon without a grip clears lh_target, and the left hand then gets
// no goal.
void AnimatorMain::Weapon(WeaponHook& w_h, const struct Weapon& w) {
    const WeaponLeftHand* grip = w_h.leftHandIK.get();
    lh_target = grip ? grip->pos : Ref<Transform>();
    if (rh_target) SetFromPose(*rh_target, w.m_h_main);
    if (Animator* a = anim.get()) {
        a->SetInteger("wType", w.weaponType);
        if (grip && !grip->animId.empty()) a->Play(grip->animId, kLeftHandLayer);
    }
}

void AnimatorMain::OnAnimatorMove() {
    if (aimPivot && shoulder) aimPivot->SetPosition(shoulder->position());
}

// The layer can be ignored, because nothing here builds up over time and a repeated call sets
// goals in the same way.
void AnimatorMain::OnAnimatorIK(int /*layerIndex*/) {
    Animator* a = anim.get();
    const Transform* hand = rh_target.get();
    if (!a || !hand) return;
    const GoalPose right{hand->position(), hand->rotation()};
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKPosition(AvatarIKGoal::RightHand, right.position);
    a->SetIKRotation(AvatarIKGoal::RightHand, right.rotation);
    if (const Transform* grip = lh_target.get()) {
        // At weight 1 the right hand lands exactly on its goal, so the grip is carried the whole
        // way.
        const GoalPose left = CarriedGoal(*a, *grip, right, 1.0f);
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
        a->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1.0f);
        a->SetIKPosition(AvatarIKGoal::LeftHand, left.position);
        a->SetIKRotation(AvatarIKGoal::LeftHand, left.rotation);
    }
}

}  // namespace kravix
