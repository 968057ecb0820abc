#pragma once
// A ragdoll built on a humanoid's bone transforms: a capsule or box body per bone, joined by
// cone-twist joints (hips, spine, neck, shoulders) and hinges (knees, elbows) with limits. The
// bodies start kinematic, following the animated bones; switched to dynamic the body falls,
// switched back it freezes where it lies.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace kravix {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// The bones the ragdoll is made of. Feet and hands are optional ends of the lower limbs; a
// missing one is guessed from the limb above.
struct RagdollBones {
    Transform* pelvis = nullptr;
    Transform* leftHips = nullptr;
    Transform* leftKnee = nullptr;
    Transform* leftFoot = nullptr;
    Transform* rightHips = nullptr;
    Transform* rightKnee = nullptr;
    Transform* rightFoot = nullptr;
    Transform* leftArm = nullptr;
    Transform* leftElbow = nullptr;
    Transform* leftHand = nullptr;
    Transform* rightArm = nullptr;
    Transform* rightElbow = nullptr;
    Transform* rightHand = nullptr;
    Transform* middleSpine = nullptr;
    Transform* head = nullptr;
};

struct RagdollSettings {
    float totalMass = 20.0f;
    // Bone colliders start as triggers (hit boxes that rays find but nothing bumps into).
    bool triggers = false;
    float drag = 0.0f;
};

class Ragdoll : public Component {
  public:
    // Adds the bodies, colliders and joints to the bones and this component to `owner`. Null,
    // with one log line, when a required bone is missing or two bones share a place.
    static Ragdoll* Build(GameObject* owner, const RagdollBones& bones,
                          const RagdollSettings& settings = {});

    void SetKinematic(bool kinematic);
    void SetTriggers(bool triggers);
    // The bone bodies and colliders that still exist, pelvis first.
    std::vector<Rigidbody*> bodies() const;
    std::vector<Collider*> colliders() const;

  private:
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> colliders_;
};

}  // namespace kravix
