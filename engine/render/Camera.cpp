/*
 * Keeps the enabled cameras in one shared list and converts points between world, viewport and
 * screen space. Viewport coordinates run from 0 to 1 across pixelRect, screen coordinates are
 * pixels, and z carries the depth along the camera's forward axis through each conversion. The
 * screen conversions go through the viewport ones, so the projection maths sits in one pair of
 * methods.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"

namespace kravix {
namespace {

struct CameraList {
    std::vector<Camera*> cameras;
    bool sorted = true;
};

CameraList& List() {
    static CameraList list;
    return list;
}

}  // namespace

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

// Cameras of equal depth keep the order they were enabled in, since only a strictly smaller depth
// moves forward. The reference is to the live list, so enabling or disabling a camera while
// walking it breaks the walk.
const std::vector<Camera*>& Camera::allCameras() {
    CameraList& l = List();
    // Depth may change at any time; an insertion sort on a handful of cameras is cheap.
    for (size_t i = 1; i < l.cameras.size(); ++i)
        for (size_t j = i; j > 0 && l.cameras[j]->depth < l.cameras[j - 1]->depth; --j)
            std::swap(l.cameras[j], l.cameras[j - 1]);
    return l.cameras;
}

void Camera::OnEnable() {
    List().cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(List().cameras, this);
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // Edges are clamped, not the width: x = -0.25 with width 0.5 leaves 0 to 0.25, or 480 of 1920
    // pixels.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Unit scale keeps the object's own scale out of the view.
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one())
        .inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    return Matrix4x4::Perspective(fieldOfView, aspect(), n, f);
}

// With a 90 degree view and aspect 1, camera-space (1, 0, 2) gives 1 / 2 = 0.5, so viewport x is
// 0.75. The returned z is negative behind the camera, and callers must check it.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Points on the camera plane have no projection; keep them finite.
    const float z = Mathf::Abs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    const float ndcX = v.x / (z * t * aspect());
    const float ndcY = v.y / (z * t);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const {
    const Rect r = pixelRect();
    return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (p.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (p.y - r.y) / r.height : 0.0f, p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Undoes WorldToViewportPoint: (0.75, 0.5, 2) in the same view gives local (1, 0, 2). p.z is depth
// along the forward axis, not distance from the camera.
Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const Vector3 local{(p.x * 2.0f - 1.0f) * t * aspect() * p.z, (p.y * 2.0f - 1.0f) * t * p.z,
                        p.z};
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& p) const {
    const Vector3 nearPoint = ViewportToWorldPoint({p.x, p.y, nearClipPlane});
    // One unit deeper, so the difference has a forward part of 1 and is longer than 1 off centre.
    // p.z is ignored.
    const Vector3 farPoint = ViewportToWorldPoint({p.x, p.y, nearClipPlane + 1.0f});
    return {nearPoint, farPoint - nearPoint};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace kravix
