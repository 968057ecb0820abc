#pragma once
// An arrow from the screen's centre towards whoever hit the local player, relative to where the
// player faces. The match takes it from the object pool ("damager") and sets the attacker and the
// player; it goes away 2 s later and keeps pointing at the last known spot if the attacker does.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/RectTransform.h"

namespace kravix {

class DamageMarker : public MonoBehaviour {
  public:
    Ref<Transform> target;
    Ref<Transform> player;
    Ref<RectTransform> rect;
    Quaternion tRot;
    Vector3 tPos;

    static constexpr float kLife = 2.0f;
    // How far from the centre the arrow sits; unturned it is below the centre, pointing down.
    static constexpr float kRadius = 250.0f;
    // The pool's name of the arrow's template.
    static constexpr const char* kTemplate = "damager";

    void OnEnable() override;
    void Update() override;

    // Makes "damager" build this arrow.
    static void RegisterTemplate();

  private:
    Routine HideLater();
};

}  // namespace kravix
