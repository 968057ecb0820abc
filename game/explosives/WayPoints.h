#pragma once
// An on-screen marker over something in the world (a mine, a grenade, the bomb): it sits at the
// screen point of its target and shows its visible part only while that point is in front of
// the camera. A marker that must never be lost (the bomb's) stays in view instead: off the screen
// or behind the camera it sits on a ring round the screen's centre, on the side of its target,
// clear of the controls and counters along the edges, with an arrow pointing out towards it.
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
    // Kept in view, on the ring when its target is not on the screen; the ring's radii are
    // these parts of the view's width and height.
    bool clampToEdge = false;
    float ringWidth = 0.3f;
    float ringHeight = 0.26f;
    // Shown while the marker sits on the ring, turned to point out towards the target; drawn
    // pointing up.
    Ref<Transform> edgeArrow;

    void Awake() override;
    void Update() override;
    void SetTarget(Transform* t) { target = t; }
    // The marker is on the ring because its target is off the screen or behind the camera.
    bool onEdge() const { return onEdge_; }

  private:
    void PlaceOnScreen(const Camera& c, const Vector3& screen);
    bool onEdge_ = false;
};

}  // namespace kravix
