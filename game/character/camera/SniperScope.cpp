/*
 * Switches the main camera between its normal view and an aimed one. Sniper rifles wait briefly in
 * a coroutine and then change view, layers and overlay together, while other sights set a goal in
 * curFov that Update approaches frame by frame. Init supplies the zoomed view that both paths use.
 */
#include "game/character/camera/SniperScope.h"

#include <cstdlib>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace kravix {
namespace {

constexpr const char* kScopeUpRoutine = "ScopeUp";
// A zoom covers its distance in a sixth of a second.
constexpr int32_t kZoomRate = 6;

}  // namespace

void SniperScope::Start() {
    if (!mainCam) mainCam = Camera::main();
}

GameObject* SniperScope::overlay() const {
    Transform* t = transform();
    return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

void SniperScope::Init(int32_t id, int32_t fov) {
    for (const Ref<GameObject>& c : cross)
        if (c) c->SetActive(false);
    // An id outside the list, or an empty entry, leaves every overlay off.
    if (id >= 0 && static_cast<size_t>(id) < cross.size() && cross[static_cast<size_t>(id)])
        cross[static_cast<size_t>(id)]->SetActive(true);
    FOV = fov;
}

Routine SniperScope::ScopeUp() {
    co_await WaitForSeconds{kScopeDelay};
    if (Camera* cam = mainCam.get()) {
        cam->fieldOfView = static_cast<float>(FOV);
        cam->cullingMask = ignoreL;
    }
    if (GameObject* o = overlay()) o->SetActive(true);
}

void SniperScope::StartZoom(int32_t from) {
    // From a view of 40 the distance is 20 degrees, so the speed is 120 degrees per second.
    speed = std::abs(kNormalFov - from) * kZoomRate;
    lerping = true;
}

void SniperScope::AimSet(bool enabl, bool isSnipe) {
    if (isSnipe) {
        if (enabl) {
            StartCoroutine(ScopeUp(), kScopeUpRoutine);
            return;
        }
        // Stopped before the overlay is hidden, or a scope lowered within the delay would still
        // come up afterwards.
        StopCoroutine(kScopeUpRoutine);
        if (GameObject* o = overlay()) o->SetActive(false);
        if (Camera* cam = mainCam.get()) {
            cam->cullingMask = LayerMask::Everything();
            cam->fieldOfView = static_cast<float>(kNormalFov);
        }
        return;
    }
    if (enabl) {
        curFov = FOV;
        StartZoom(FOV);
    } else {
        // The speed is taken from the zoomed value before curFov is set back to normal.
        StartZoom(curFov);
        curFov = kNormalFov;
    }
}

void SniperScope::Update() {
    if (!lerping) return;
    Camera* cam = mainCam.get();
    if (!cam) {
        lerping = false;
        return;
    }
    const float goal = static_cast<float>(curFov);
    // A zoom with no distance of its own (lowered twice) still has to arrive.
    if (speed == 0) {
        cam->fieldOfView = goal;
    } else {
        cam->fieldOfView =
            Mathf::MoveTowards(cam->fieldOfView, goal, static_cast<float>(speed) * Time::deltaTime);
    }
    // MoveTowards ends exactly on the goal, so an exact comparison is enough.
    if (cam->fieldOfView == goal) lerping = false;
}

}  // namespace kravix
