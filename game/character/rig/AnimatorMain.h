#pragma once
// The rig of the soldier shown in the menus: it only holds a weapon, the right hand on the
// weapon's display pose and the left on its grip.
#include "engine/anim/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace kravix {

class WeaponHook;
struct Weapon;

class AnimatorMain : public MonoBehaviour, public AnimatorCallbacks {
  public:
    // The left-hand pose states play on this animator layer.
    static constexpr int kLeftHandLayer = 6;

    Ref<Transform> aimPivot;
    Ref<Transform> lh_target;

    // Makes the body's bones a still, touchable model and builds the rig under `t`.
    void Init(Transform* t);
    void Weapon(WeaponHook& w_h, const struct Weapon& w);

    void OnAnimatorMove() override;
    void OnAnimatorIK(int layerIndex) override;

    Transform* handTarget() const { return rh_target.get(); }

  private:
    Ref<Animator> anim;
    Ref<Transform> rh_target;
    Ref<Transform> shoulder;
};

}  // namespace kravix
