#pragma once
// The arm rig on each soldier's body model. The right hand follows one of three target poses
// (hip, aim, reload) taken from the weapon, the left hand holds the weapon's grip and can work a
// pump or slide, and the head looks at the aimed point. It also tells the controls when the body
// is turned too far from the aim to shoot.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/character/state/SoldierParts.h"

namespace kravix {

class AnimatorHook : public SoldierRig, public AnimatorCallbacks {
  public:
    // Beyond this angle between the body's facing and the aim the arms cannot aim.
    static constexpr float kShotAngle = 55.0f;
    // A pump or slide stroke lasts a quarter of a second.
    static constexpr float kStrokeRate = 4.0f;

    // The three right-hand target poses, children of the aim pivot.
    Ref<Transform> rh_target_aim;
    Ref<Transform> rh_target;
    Ref<Transform> rh_target_reload;
    // The current weapon's left-hand grip.
    Ref<Transform> lh_target;
    // The right shoulder bone.
    Ref<Transform> shoulder;
    Ref<Transform> aimPivot;
    // The grip's resting local position, and the slide's or pump handle's.
    Vector3 startPos;
    Vector3 lh_targetSlidePos;
    // A slide or pump stroke of the left hand is running.
    bool isLerping = false;
    // Body parts hidden in first person; the head's parts when none are given.
    std::vector<Ref<GameObject>> firstPersonObj;

    void Init(StatesManager& st) override;
    // Removes the aim pivot and the hand targets.
    void Destroy() override;
    void Deact();
    void EquipWeapon(RuntimeWeapon& rw) override;
    void EquipWeaponMain(RuntimeWeapon& rw) override;
    void SetFirstPerson(bool first, RuntimeWeapon& rw, bool switchW);
    void ExitFP();
    void SetFastPos() override;
    void SetAiming();
    void ResetlHand();
    // The left-hand stroke.
    void Tick(float delta) override;

    // Position and facing of the rig after each animator update.
    void OnAnimatorMove() override;
    // Weights and goals during the animator's inverse-kinematics pass.
    void OnAnimatorIK(int layerIndex) override;
    // The head's look-at turns everything under it, the pivot too; the pivot keeps its own facing.
    void LateUpdate() override;
    void OnDestroy() override;

    float mainHandWeight() const { return m_h_weight; }
    float offHandWeight() const { return o_h_weight; }
    // The moving target the right hand follows.
    Transform* handPivot() const { return rh_target_pivot.get(); }

  private:
    void HandleWeights(StatesManager& st);
    Transform* NewTarget(const char* name);
    void ShowFirstPersonParts(bool show);
    int FirstIkLayer() const;

    Ref<Animator> anim;
    Ref<StatesManager> states;
    float m_h_weight = 0.0f;
    float o_h_weight = 0.0f;
    Ref<Transform> rh_target_pivot;
    bool initLerp = false;
    float t = 0.0f;
    Vector3 lookDir;
    // The pivot's world facing, kept apart from the head it hangs under.
    Quaternion pivotRotation;
};

}  // namespace kravix
