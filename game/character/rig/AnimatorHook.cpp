/*
 * Steers the soldier's hands and head by blending one moving right-hand pose, rh_target_pivot,
 * towards the hip, aim or reload target. Init must come first: it builds the aim pivot and the
 * targets under it, and the other methods skip their work while these are null. Equipping a weapon
 * writes its poses into the targets and picks up its left-hand grip. After that, OnAnimatorMove
 * turns the pivot to the look point, OnAnimatorIK blends the pose and hands the goals to the
 * animator, and LateUpdate restores the pivot's facing. In the lobby state the blending, the
 * look-at and the turning are all skipped.
 */
#include "game/character/rig/AnimatorHook.h"

#include <cmath>

#include "engine/anim/BodyBuilder.h"
#include "game/character/rig/HandGoals.h"
#include "game/character/state/StatesManager.h"
#include "game/character/weapons/WeaponHook.h"

namespace kravix {
namespace {

// The rates are multiplied by the frame time to give the share of the remaining distance covered
// in that frame. At a frame time of 0.02, aiming closes 0.18 of the gap and the hip pose 0.12.
constexpr float kPivotTurnRate = 15.0f;
constexpr float kAimRate = 9.0f;
constexpr float kReloadRate = 3.0f;
constexpr float kHipRate = 6.0f;
constexpr float kWeightRate = 5.0f;
// The head turns to the aim and the chest a little with it.
constexpr float kLookBody = 0.3f;

void PlaceAtOrigin(Transform& t) {
    t.SetLocalPosition(Vector3::zero());
    t.SetLocalRotation(Quaternion::identity());
    t.SetLocalScale(Vector3::one());
}

}  // namespace

// Needs a live aimPivot, because the new object becomes its child and takes its layer. The pose
// starts at the pivot's origin until a weapon fills it.
Transform* AnimatorHook::NewTarget(const char* name) {
    GameObject* go = GameObject::Create(name, aimPivot.get());
    go->layer = aimPivot->gameObject()->layer;
    PlaceAtOrigin(*go->transform());
    return go->transform();
}

// Starts with Destroy, so a repeated call replaces the pivot instead of adding a second one. A
// shoulder that is already set is kept.
void AnimatorHook::Init(StatesManager& st) {
    Destroy();
    states = &st;
    anim = st.anim ? st.anim.get() : gameObject()->GetComponent<Animator>();
    if (!shoulder && anim) shoulder = anim->GetBoneTransform(HumanBodyBones::RightShoulder);
    Transform* parent = st.camTransform ? st.camTransform.get() : transform();
    GameObject* pivot = GameObject::Create("aim pivot", parent);
    pivot->layer = parent->gameObject()->layer;
    PlaceAtOrigin(*pivot->transform());
    aimPivot = pivot->transform();
    // Seeds the stored facing, so that the first smoothed turn starts from where the pivot really
    // points.
    pivotRotation = aimPivot->rotation();
    rh_target = NewTarget("right hand target");
    rh_target_aim = NewTarget("right hand target aim");
    rh_target_reload = NewTarget("right hand target reload");
    rh_target_pivot = NewTarget("right hand target pivot");
    if (firstPersonObj.empty()) {
        for (BodyPartShape* part : gameObject()->GetComponentsInChildren<BodyPartShape>(true))
            if (part->part.bone == HumanBodyBones::Head)
                firstPersonObj.emplace_back(part->gameObject());
    }
}

// The hand targets are children of the pivot and go with it. Clearing the references makes the
// null checks elsewhere stop the rig, and a second call finds nothing to destroy.
void AnimatorHook::Destroy() {
    if (Transform* pivot = aimPivot.get()) Object::Destroy(pivot->gameObject());
    aimPivot.reset();
    rh_target.reset();
    rh_target_aim.reset();
    rh_target_reload.reset();
    rh_target_pivot.reset();
}

void AnimatorHook::OnDestroy() {
    // In the display pose the pivot hangs under the soldier's root, outside the body model.
    Destroy();
}

// With isLobby set, OnAnimatorMove only keeps the pivot at the shoulder, and the hand weights stay
// at their last values.
void AnimatorHook::Deact() {
    lookDir = Vector3::zero();
    isLobby = true;
}

// Puts the moving pose on the hip target at once, where HandleWeights would take several frames to
// blend there.
void AnimatorHook::SetFastPos() {
    if (rh_target && rh_target_pivot) CopyLocalPose(*rh_target, *rh_target_pivot);
}

void AnimatorHook::SetAiming() {
    if (rh_target_aim && rh_target_pivot) CopyLocalPose(*rh_target_aim, *rh_target_pivot);
}

void AnimatorHook::ResetlHand() {
    if (Transform* grip = lh_target.get()) grip->SetLocalPosition(startPos);
}

void AnimatorHook::ShowFirstPersonParts(bool show) {
    for (const Ref<GameObject>& part : firstPersonObj)
        if (GameObject* go = part.get()) go->SetActive(show);
}

void AnimatorHook::ExitFP() {
    ShowFirstPersonParts(true);
}

// Rewrites the target poses for the chosen view. The moving pose jumps to the hip only when no
// switch or reload is under way; otherwise it is left for HandleWeights to blend.
void AnimatorHook::SetFirstPerson(bool first, RuntimeWeapon& rw, bool switchW) {
    const Weapon* w = rw.w_actual.get();
    if (!w || !rh_target || !rh_target_aim || !rh_target_reload) return;
    const StatesManager* st = states.get();
    const bool aiming = st && st->states.isAiming;
    SetFromPose(*rh_target_reload, w->m_h_ik_reload);
    if (first) {
        const WeaponHook* hook = rw.w_hook.get();
        const WeaponPricel* sight = hook ? hook->w_scope.get() : nullptr;
        SetFromPose(*rh_target, w->m_h_ik_fp);
        // A mounted scope brings its own aiming pose, which replaces the weapon's, but only in
        // first person.
        SetFromPose(*rh_target_aim, sight ? sight->camPos : w->m_h_ik_aim);
        isFirstPerson = true;
        if (!switchW && !aiming && !interacting) SetFastPos();
        ShowFirstPersonParts(false);
        return;
    }
    SetFromPose(*rh_target, w->m_h_ik);
    SetFromPose(*rh_target_aim, w->m_h_ik_aim);
    isFirstPerson = false;
    if (!switchW && !interacting) SetFastPos();
    if (st && st->isLocal) ExitFP();
}

void AnimatorHook::EquipWeapon(RuntimeWeapon& rw) {
    // An interrupted stroke must not leave the old grip displaced.
    ResetlHand();
    const WeaponHook* hook = rw.w_hook.get();
    const WeaponLeftHand* grip = hook ? hook->leftHandIK.get() : nullptr;
    lh_target = grip ? grip->pos : Ref<Transform>();
    // The grip's position is read before any stroke moves it, since Tick and ResetlHand both
    // return it to startPos.
    if (lh_target) startPos = lh_target->localPosition();
    // Without a slide both ends of the stroke are the same point, so Tick leaves the grip where it
    // is.
    lh_targetSlidePos = startPos;
    if (hook && hook->leftHandSlide) lh_targetSlidePos = hook->leftHandSlide->localPosition();
    // Passing true for the switch keeps the hand's present pose, so it blends to the new weapon
    // instead of jumping.
    SetFirstPerson(isFirstPerson, rw, true);
    isLerping = initLerp = false;
}

void AnimatorHook::EquipWeaponMain(RuntimeWeapon& rw) {
    ResetlHand();
    isLerping = initLerp = false;
    const StatesManager* st = states.get();
    if (Transform* pivot = aimPivot.get(); pivot && st) {
        // Moves the pivot from the camera to the soldier's root, so the display pose no longer
        // follows the view. The world pose is kept by the move, then position, scale and rotation
        // are set outright.
        pivot->SetParent(st->mTransform ? st->mTransform.get() : st->transform(), true);
        if (shoulder) pivot->SetPosition(shoulder->position());
        pivot->SetLocalScale(Vector3::one());
        pivot->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    }
    const WeaponHook* hook = rw.w_hook.get();
    const WeaponLeftHand* grip = hook ? hook->leftHandIK.get() : nullptr;
    lh_target = grip ? grip->pos : Ref<Transform>();
    if (lh_target) startPos = lh_target->localPosition();
    if (rw.w_actual && rh_target) SetFromPose(*rh_target, rw.w_actual->m_h_main);
    isLobby = true;
    // HandleWeights does not run in the lobby, so the full weights have to be set here.
    m_h_weight = o_h_weight = 1.0f;
}

// Runs one stroke out and back. The sine is 0 at t = 0, 1 at t = 0.5 with the grip at the slide's
// position, and back to about 0 at t = 1.
void AnimatorHook::Tick(float delta) {
    if (!isLerping) return;
    if (!initLerp) {
        t = 0.0f;
        initLerp = true;
    }
    t += delta * kStrokeRate;
    if (t >= 1.0f) {
        t = 1.0f;
        // The flags drop before the last move, which still runs with t at 1 and so brings the grip
        // home.
        isLerping = initLerp = false;
    }
    if (Transform* grip = lh_target.get())
        grip->SetLocalPosition(Vector3::Lerp(startPos, lh_targetSlidePos, std::sin(t * Mathf::PI)));
}

void AnimatorHook::OnAnimatorMove() {
    const StatesManager* st = states.get();
    Transform* pivot = aimPivot.get();
    if (!st || !pivot) return;
    if (isLobby) {
        if (shoulder) pivot->SetPosition(shoulder->position());
        return;
    }
    lookDir = st->inp.lookPosition - pivot->position();
    // A look point on top of the pivot gives no direction, so the last facing is used.
    const Vector3 along =
        lookDir.sqrMagnitude() > 1e-10f ? lookDir : pivotRotation * Vector3::forward();
    const Quaternion wanted = Quaternion::LookRotation(along);
    // Aiming follows the look point without lag; otherwise the turn is smoothed.
    pivotRotation = st->states.isAiming
                        ? wanted
                        : Quaternion::Slerp(pivotRotation, wanted, st->delta * kPivotTurnRate);
    pivot->SetRotation(pivotRotation);
}

void AnimatorHook::LateUpdate() {
    // The lobby is left out so that the half turn set by EquipWeaponMain is not overwritten.
    if (Transform* pivot = aimPivot.get(); pivot && !isLobby) pivot->SetRotation(pivotRotation);
}

// Returns -1 when there is no controller or no layer with an inverse-kinematics pass, which
// matches no layer index, so OnAnimatorIK then does nothing.
int AnimatorHook::FirstIkLayer() const {
    const Animator* a = anim.get();
    const AnimatorController* c = a ? a->runtimeAnimatorController() : nullptr;
    if (!c) return -1;
    for (size_t i = 0; i < c->layers.size(); ++i)
        if (c->layers[i].ikPass) return static_cast<int>(i);
    return -1;
}

void AnimatorHook::HandleWeights(StatesManager& st) {
    // The left hand's weight switches at once, while the right hand's fades below.
    o_h_weight = lh_target && !disable_o_h ? 1.0f : 0.0f;
    const Transform* root = st.mTransform ? st.mTransform.get() : st.transform();
    // The angle is measured in space, so height counts as well as turn. With the body facing +z,
    // an aim point offset by (1, 0, 1) is at 45 degrees and passes; (2, 0, 1) is at about 63 and
    // fails.
    st.states.canShot =
        Vector3::Angle(root->forward(), st.inp.aimPosition - root->position()) <= kShotAngle;
    float wanted = 0.0f;
    // While running, the pose is left where it was and only the weight fades, giving the arm back
    // to the animation.
    if (!st.states.isRunning) {
        Transform* goal = rh_target.get();
        float rate = kHipRate;
        // Aiming wins over a reload when both are set.
        if (st.states.isAiming) {
            goal = rh_target_aim.get();
            rate = kAimRate;
        } else if (interacting) {
            goal = rh_target_reload.get();
            rate = kReloadRate;
        }
        Transform* pivot = rh_target_pivot.get();
        if (goal && pivot) {
            const float f = st.delta * rate;
            pivot->SetLocalPosition(
                Vector3::Lerp(pivot->localPosition(), goal->localPosition(), f));
            pivot->SetLocalRotation(
                Quaternion::Slerp(pivot->localRotation(), goal->localRotation(), f));
        }
        wanted = 1.0f;
    }
    // Fading avoids a jump of the arm. From 1 towards 0 at a frame time of 0.02, the weight goes
    // 1, 0.9, 0.81.
    m_h_weight = Mathf::Lerp(m_h_weight, disable_m_h ? 0.0f : wanted, st.delta * kWeightRate);
}

void AnimatorHook::OnAnimatorIK(int layerIndex) {
    // Acting on one layer only keeps the blends in HandleWeights to one step per update, however
    // many layers have the pass.
    if (layerIndex != FirstIkLayer()) return;
    StatesManager* st = states.get();
    Animator* a = anim.get();
    Transform* pivot = rh_target_pivot.get();
    if (!st || !a || !pivot) return;
    if (isLobby) {
        if (rh_target) CopyLocalPose(*rh_target, *pivot);
    } else {
        HandleWeights(*st);
        a->SetLookAtWeight(1.0f, kLookBody, 1.0f, 1.0f, 1.0f);
        a->SetLookAtPosition(st->inp.lookPosition);
    }
    // Read after HandleWeights has moved the pose, so the goal belongs to this frame.
    const GoalPose right{pivot->position(), pivot->rotation()};
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, m_h_weight);
    a->SetIKRotationWeight(AvatarIKGoal::RightHand, m_h_weight);
    a->SetIKPosition(AvatarIKGoal::RightHand, right.position);
    a->SetIKRotation(AvatarIKGoal::RightHand, right.rotation);
    if (const Transform* grip = lh_target.get()) {
        // The grip moves with the right hand, so the left goal is worked out from the right hand's
        // goal and weight, not from where the grip is now.
        const GoalPose left = CarriedGoal(*a, *grip, right, m_h_weight);
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, o_h_weight);
        a->SetIKRotationWeight(AvatarIKGoal::LeftHand, o_h_weight);
        a->SetIKPosition(AvatarIKGoal::LeftHand, left.position);
        a->SetIKRotation(AvatarIKGoal::LeftHand, left.rotation);
    }
}

}  // namespace kravix
