#pragma once
// The local player's camera rig: the root follows the soldier and carries the yaw, the pivot the
// pitch and the shoulder offset, the camera the distance behind the pivot and the recoil kick.
// It pulls in when a wall is behind it, zooms to the eye when aiming or in first person, and on
// death turns to face the killer.
#include <cstdint>
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/LayerMask.h"
#include "engine/render/CameraShake.h"
#include "game/character/camera/CamerValues.h"
#include "game/character/camera/LookPad.h"
#include "game/character/weapons/Weapon.h"
#include "game/common/SharedVariables.h"

namespace kravix {

class CameraHandler : public MonoBehaviour {
  public:
    // The side probes of the wall test look for level geometry only: layers 0 and 3.
    static constexpr LayerMask kSideProbeLayers = LayerMask(9u);
    // Seconds without a shot after which the recoil pattern starts over.
    static constexpr float kPatternReset = 0.3f;

    Ref<Transform> camTrans;
    // On the camera: firing kicks it a little, blasts near by more.
    Ref<CameraShake> shake;
    Ref<Transform> pivot;
    Ref<Transform> mTransform;
    // The soldier's camera anchor, or the killer while the death camera runs.
    Ref<Transform> target;
    std::shared_ptr<BoolVariable> isLeftPivot;
    // Remembers the first-person choice across deaths; the input controller keeps it.
    std::shared_ptr<BoolVariable> isFirstActivate;
    std::shared_ptr<BoolVariable> isAiming;
    std::shared_ptr<BoolVariable> isCrouching;
    std::shared_ptr<BoolVariable> isSlide;
    float delta = 0.0f;
    Ref<LookPad> joysRotate;
    // The current weapon aims through the full-screen scope.
    bool isSniper = false;
    // What the wall test behind the camera hits: all but "Ignore Raycast" and the soldiers' own
    // layers 8 to 11.
    LayerMask ignoreLayers = LayerMask(~((1u << 2) | (0xFu << 8)));
    float lookAngle = 0.0f;
    // Yaw at the start of a slide; the look stays within 45 degrees of it while sliding.
    float lookAngleSlide = 0.0f;
    bool killerKamera = false;
    std::shared_ptr<CamerValues> values = std::make_shared<CamerValues>();
    // The current weapon's recoil data, set on every weapon change.
    WeaponRecoil recoil;
    // The kick target and the applied kick, Euler angles.
    Vector3 CurrentRecoil;
    Vector3 RotationOutput;
    int32_t shootCount = 0;
    int32_t recoilRandomCount = 0;
    // Seconds since the last shot while a pattern runs.
    float time = 0.0f;
    bool isFirstPerson = false;

    void Init(Transform* inp);
    void SetTarget(Transform* t) { target = t; }
    // One frame of look input, shoulder and distance, and the recoil easing.
    void Tick(float d);
    // True: the rig goes back to the shoulder; false: it snaps to the eye.
    void SetAimLerp(bool cans);
    void SetFirstPerson();
    // One shot's kick from the weapon's recoil pattern.
    void Fire();

    float tilt() const { return tiltAngle; }

    void Update() override;
    // The rig follows its target after everything else has moved this frame.
    void LateUpdate() override;
    // The kick decays on the physics step.
    void FixedUpdate() override;

  private:
    bool RigReady() const;
    bool Flag(const std::shared_ptr<BoolVariable>& v) const { return v && v->value; }
    float ShoulderX() const;
    void HandlePosition();
    void HandleRotation();
    // Shortens `targetZ` (negative) to half the distance of an obstacle behind or beside the
    // camera.
    void CameraCollision(float& targetZ) const;

    float mouseX = 0.0f;
    float mouseY = 0.0f;
    float smoothX = 0.0f;
    float smoothY = 0.0f;
    float smoothXvelocity = 0.0f;
    float smoothYvelocity = 0.0f;
    float tiltAngle = 0.0f;
};

// Interpolates direction by angle and length linearly, as a turn rather than a straight line;
// falls back to a straight line when either vector has no direction.
Vector3 SlerpVector(const Vector3& a, const Vector3& b, float t);

}  // namespace kravix
