#pragma once
// A perspective camera. It looks along its object's forward (+Z) with +Y up. Screen points are
// pixels from the bottom-left corner of the screen; viewport points go from (0, 0) to (1, 1) over
// the camera's part of the screen. The z of a screen or viewport point is the distance in front
// of the camera along its forward axis: positive in front, negative behind.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/Ray.h"

namespace kravix {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    LayerMask cullingMask = LayerMask::Everything();
    // Cameras draw in increasing depth; later ones draw over earlier ones.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    // The part of the screen drawn into, in viewport units.
    Rect rect{0, 0, 1, 1};

    // The first enabled camera tagged "MainCamera"; null when there is none.
    static Camera* main();
    // Every enabled camera, in drawing order (by depth).
    static const std::vector<Camera*>& allCameras();

    Rect pixelRect() const;
    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // A screen point with z the distance in front of the camera, back to the world.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, into the scene.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kravix
