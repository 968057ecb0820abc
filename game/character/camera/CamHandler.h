#pragma once
// A track camera for a scene of its own: it slides along z after its target within a range,
// keeps turning to face it, and lets the look pad pick a world point by dragging over the scene.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "game/character/camera/LookPad.h"

namespace kravix {

class CamHandler : public MonoBehaviour {
  public:
    Ref<Transform> target;
    // The camera object moved along the track.
    Ref<Transform> camPos;
    Ref<Camera> cam;
    // The world point last picked with the look pad.
    Vector3 rotatePos;
    Ref<LookPad> joysRotate;
    bool onePress = false;
    // Screen point of the pick, in pixels.
    Vector2 mousePos;
    LayerMask l_Mask = LayerMask::Everything();
    // The stretch of track the camera may use.
    float minZ = 2810.0f;
    float maxZ = 2825.0f;

    void Tick(float dt);
    void Update() override;
};

}  // namespace kravix
