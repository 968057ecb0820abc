#pragma once
// An on-screen marker over something in the world (a mine, a grenade, the bomb): it sits at the
// screen point of its target and shows its visible part only while that point is in front of
// the camera. A marker that must never be lost (the bomb's) keeps to the screen's edge instead,
// on the side of its target, with an arrow pointing out towards it.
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
    // Kept on the screen, `edgeMargin` pixels (at 1080 lines) inside its edge.
    bool clampToEdge = false;
    float edgeMargin = 60.0f;
    // Shown while the marker sits on the edge, turned to point out towards the target; drawn
    // pointing up.
    Ref<Transform> edgeArrow;

    void Awake() override;
    void Update() override;
    void SetTarget(Transform* t) { target = t; }
    // The marker is at the edge because its target is off the screen or behind the camera.
    bool onEdge() const { return onEdge_; }

  private:
    void PlaceOnScreen(const Camera& c, const Vector3& screen);
    bool onEdge_ = false;
};

}  // namespace kravix
