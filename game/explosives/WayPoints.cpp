#include "game/explosives/WayPoints.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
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
    if (clampToEdge) {
        PlaceOnScreen(*c, screen);
        return;
    }
    transform()->SetPosition({screen.x, screen.y, 0.0f});
    // Behind the camera the projection mirrors the point onto the screen.
    if (GameObject* shown = child.get()) shown->SetActive(screen.z > 0.0f);
}

void WayPoints::PlaceOnScreen(const Camera& c, const Vector3& screen) {
    const Rect view = c.pixelRect();
    const Vector2 centre = view.center();
    // A target this close to the screen's border already counts as off it.
    const float margin = view.height * 0.05f;
    Vector2 d{screen.x - centre.x, screen.y - centre.y};
    const bool front = screen.z > 0.0f;
    onEdge_ = !front || std::abs(d.x) > view.width * 0.5f - margin ||
              std::abs(d.y) > view.height * 0.5f - margin;
    if (onEdge_) {
        const float rx = std::max(view.width * ringWidth, 1.0f);
        const float ry = std::max(view.height * ringHeight, 1.0f);
        // Behind the camera the projection is mirrored through the centre: turned back, its
        // side is the way to turn, and the marker goes to the lower half of the ring.
        if (!front) d = Vector2{-d.x, -(std::abs(d.y) + ry)};
        if (d.magnitude() < 1e-3f) d = Vector2{0.0f, -1.0f};
        const float ex = d.x / rx, ey = d.y / ry;
        d = d * (1.0f / std::sqrt(ex * ex + ey * ey));
    }
    transform()->SetPosition({centre.x + d.x, centre.y + d.y, 0.0f});
    if (GameObject* shown = child.get()) shown->SetActive(true);
    if (Transform* arrow = edgeArrow.get()) {
        arrow->gameObject()->SetActive(onEdge_);
        if (onEdge_)
            arrow->SetLocalEulerAngles({0.0f, 0.0f, std::atan2(d.y, d.x) * Mathf::Rad2Deg - 90.0f});
    }
}

}  // namespace kravix
