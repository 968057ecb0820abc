#include "game/match/scenes/loading.h"

#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace kravix {
namespace {

void Spin(Transform* t, float degrees) {
    if (t) t->SetLocalRotation(t->localRotation() * Quaternion::Euler(0.0f, 0.0f, degrees));
}

}  // namespace

void loading::Update() {
    const float d = kDegreesPerSecond * Time::deltaTime;
    Spin(load1.get(), d);
    Spin(load2.get(), -d);
}

}  // namespace kravix
