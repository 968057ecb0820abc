/*
 * Enabled shakers register in one shared list, which At walks to hand each its share of a blast
 * through Add. Update advances the noise clock and drains trauma. Offset only reads both, so
 * asking twice between updates gives the same rotation.
 */
#include "engine/render/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace kravix {
namespace {

std::vector<CameraShake*>& List() {
    static std::vector<CameraShake*> list;
    return list;
}

// Smooth noise in -1..1 from a few sines of unrelated rates.
float Wave(float t, float seed) {
    return (std::sin(t * 1.0f + seed) * 0.5f + std::sin(t * 2.3f + seed * 1.7f) * 0.3f +
            std::sin(t * 4.1f + seed * 2.9f) * 0.2f);
}

}  // namespace

void CameraShake::Add(float amount) {
    trauma = Mathf::Clamp01(trauma + amount);
}

// Trauma 0.5 gives k = 0.25, so pitch stays within 1 of its default 4 degrees. The different seeds
// keep the three axes out of step.
Quaternion CameraShake::Offset() const {
    const float k = trauma * trauma;
    if (k <= 0.0f) return Quaternion::identity();
    const float t = time_ * frequency;
    return Quaternion::Euler(maxAngles.x * k * Wave(t, 0.0f), maxAngles.y * k * Wave(t, 11.0f),
                             maxAngles.z * k * Wave(t, 23.0f));
}

void CameraShake::At(const Vector3& where, float strength, float radius) {
    if (radius <= 0.0f) return;
    for (CameraShake* s : List()) {
        const float d = (s->transform()->position() - where).magnitude();
        if (d < radius) s->Add(strength * (1.0f - d / radius));
    }
}

void CameraShake::Update() {
    time_ += Time::deltaTime;
    trauma = std::max(0.0f, trauma - decay * Time::deltaTime);
}

void CameraShake::OnEnable() {
    List().push_back(this);
}

void CameraShake::OnDisable() {
    std::erase(List(), this);
}

}  // namespace kravix
