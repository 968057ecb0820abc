/*
 * Runs the dummy's fall and recovery. Death starts the timer and asks for the fall; Update counts
 * while isInteracting is set, then restores the health and asks for the rise. Play only sets a
 * target angle, which DummyAnimation::Update approaches frame by frame.
 */
#include "game/match/training/PolygonManager.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace kravix {

void DummyAnimation::Play(std::string_view name) {
    if (name == "end")
        target_ = 90.0f;
    else if (name == "back")
        target_ = 0.0f;
}

void DummyAnimation::Update() {
    // The exact comparison works because MoveTowards stops on the target itself.
    if (angle_ == target_) return;
    // 90 degrees in 0.3 seconds is 300 a second, or 6 degrees in a frame of 0.02 seconds.
    angle_ = Mathf::MoveTowards(angle_, target_, 90.0f / kMoveTime * Time::deltaTime);
    if (Transform* b = body.get()) b->SetLocalRotation(Quaternion::Euler(-angle_, 0.0f, 0.0f));
}

void PolygonManager::Death() {
    isInteracting = true;
    rT = 0.0f;
    if (!mini && anim) anim->Play("end");
}

void PolygonManager::Update() {
    if (!isInteracting) return;
    rT += Time::deltaTime;
    if (rT < kStandUpTime) return;
    rT = 0.0f;
    isInteracting = false;
    health = baseHP;
    if (!mini && anim) anim->Play("back");
}

}  // namespace kravix
