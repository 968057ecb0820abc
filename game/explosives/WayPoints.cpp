#include "game/explosives/WayPoints.h"

#include "engine/render/Camera.h"

namespace kravix {

void WayPoints::Awake() {
    cam = Camera::main();
}

void WayPoints::Update() {
    Transform* t = target.get();
    if (!t) return;
    if (!cam) cam = Camera::main();
    const Camera* c = cam.get();
    if (!c) return;
    const Vector3 screen = c->WorldToScreenPoint(t->position() + offset);
    transform()->SetPosition({screen.x, screen.y, 0.0f});
    // Behind the camera the projection mirrors the point onto the screen.
    if (GameObject* shown = child.get()) shown->SetActive(screen.z > 0.0f);
}

}  // namespace kravix
