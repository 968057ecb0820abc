#include "game/explosives/WayPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    const float margin = std::min(edgeMargin * view.height / 1080.0f, view.height * 0.25f);
    const Vector2 centre = view.center();
    const Vector2 half{std::max(view.width * 0.5f - margin, 1.0f),
                       std::max(view.height * 0.5f - margin, 1.0f)};
    Vector2 d{screen.x - centre.x, screen.y - centre.y};
    const bool front = screen.z > 0.0f;
    onEdge_ = !front || std::abs(d.x) > half.x || std::abs(d.y) > half.y;
    if (onEdge_) {
        // Behind the camera the projection is mirrored through the centre: turned back, it
        // points the way the player must turn. Straight behind, the marker sits at the bottom.
        if (!front) d = Vector2{-d.x, -d.y};
        if (d.magnitude() < 1e-3f) d = Vector2{0.0f, -1.0f};
        constexpr float kFar = std::numeric_limits<float>::max();
        const float kx = d.x != 0.0f ? half.x / std::abs(d.x) : kFar;
        const float ky = d.y != 0.0f ? half.y / std::abs(d.y) : kFar;
        d = d * std::min(kx, ky);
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
