/*
 * Moves a track camera and handles picking on the look pad, once per frame. The camera first eases
 * along z toward the target within its range, then works out a level heading from its new place.
 * The pick runs next and leaves its result in rotatePos without steering the camera, and the turn
 * comes last.
 */
#include "game/character/camera/CamHandler.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace kravix {
namespace {

constexpr float kFollowRate = 5.0f;

}  // namespace

void CamHandler::Update() {
    Tick(Time::deltaTime);
}

void CamHandler::Tick(float dt) {
    Transform* t = target.get();
    Transform* c = camPos.get();
    if (!t || !c) return;

    // Only z changes, so x and y stay as the scene placed them.
    Vector3 p = c->position();
    p.z = Mathf::Clamp(Mathf::Lerp(p.z, t->position().z, dt * kFollowRate), minZ, maxZ);
    c->SetPosition(p);

    Vector3 look = t->position() - p;
    look.y = 0.0f;
    const Quaternion wanted =
        look.sqrMagnitude() > 1e-10f ? Quaternion::LookRotation(look) : c->rotation();

    const LookPad* pad = joysRotate.get();
    if (pad && pad->Pressed) {
        Camera* view = cam ? cam.get() : Camera::main();
        // On the first frame of a press the cursor starts at the screen point of the last pick, so
        // a drag carries on from there.
        if (!onePress && view) {
            const Vector3 screen = view->WorldToScreenPoint(rotatePos);
            mousePos = {screen.x, screen.y};
        }
        onePress = true;
        mousePos += pad->TouchDist;
        if (Camera* main = Camera::main()) {
            const Ray ray = main->ScreenPointToRay({mousePos.x, mousePos.y, 0.0f});
            RaycastHit hit;
            if (Physics::Raycast(ray.origin, ray.direction, hit, Mathf::Infinity, l_Mask))
                rotatePos = hit.point;
        }
    } else {
        onePress = false;
    }

    c->SetRotation(Quaternion::Slerp(c->rotation(), wanted, dt * kFollowRate));
}

}  // namespace kravix
