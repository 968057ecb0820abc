#pragma once
// An on-screen marker over something in the world (a mine, a grenade, the bomb): it sits at the
// screen point of its target and shows its visible part only while that point is in front of
// the camera.
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace kravix {

class Camera;

class WayPoints : public MonoBehaviour {
  public:
    Ref<Transform> target;
    Ref<GameObject> child;
    Ref<Camera> cam;
    Vector3 offset;

    void Awake() override;
    void Update() override;
    void SetTarget(Transform* t) { target = t; }
};

}  // namespace kravix
