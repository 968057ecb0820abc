/*
 * Emits, ages and retires particles on the CPU, and keeps a list of the enabled systems. Play goes
 * through Emit to fill particles_, and Update passes the frame time to Simulate, which moves the
 * particles and drops the expired ones. OnEnable and OnDisable maintain the shared list, which
 * all() exposes to the code that draws. That list holds plain pointers and does not own the
 * systems.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace kravix {
namespace {

std::vector<ParticleSystem*>& List() {
    static std::vector<ParticleSystem*> list = [] {
        std::vector<ParticleSystem*> fresh;
        // Room for the systems of a full match's soldiers and effects (ten bots' clients in
        // one process hold ten times a player's).
        fresh.reserve(4096);
        return fresh;
    }();
    return list;
}

constexpr float kGravity = 9.81f;

}  // namespace

void ParticleSystem::Play() {
    particles_.clear();
    Emit(burstCount);
    // Restarts the clock that lightLevel reads, so the flash begins again with the burst; a plain
    // Emit leaves it running.
    sinceBurst_ = 0.0f;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Vector3 origin = transform()->position();
    const Quaternion rot = transform()->rotation();
    const float cosMax = std::cos(Mathf::Clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // With the fraction held to 0..1 the factors below cannot go negative: 0.3 gives 0.7 to 1.3.
    const float r = Mathf::Clamp01(randomness);
    particles_.reserve(particles_.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +Z.
        const float z = random_.Range(cosMax, 1.0f);
        const float phi = random_.Range(0.0f, Mathf::PI * 2.0f);
        // Rounding could take 1 - z * z just below zero, which the square root must not see.
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vector3 dir = rot * Vector3(s * std::cos(phi), s * std::sin(phi), z);
        Particle p;
        p.position = origin;
        p.velocity = dir * (startSpeed * random_.Range(1.0f - r, 1.0f + r));
        // The floor keeps the lifetime above zero, because Simulate divides by it.
        p.lifetime = std::max(startLifetime * random_.Range(1.0f - r, 1.0f + r), 1e-3f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    // The burst clock runs before the early return, so the light keeps fading even when no
    // particle is left alive.
    if (dt > 0.0f) sinceBurst_ += dt;
    if (particles_.empty() || dt <= 0.0f) return;
    const Vector3 g = Vector3::down() * (kGravity * gravityModifier);
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is updated before position, so the new speed already counts in this step.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        const float t = Mathf::Clamp01(p.age / p.lifetime);
        p.color = Color::Lerp(startColor, endColor, t);
        p.size = Mathf::Lerp(startSize, endSize, t);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Start() {
    // Room for a burst before the first one: a soldier's first shot takes no memory.
    particles_.reserve(static_cast<size_t>(std::max(burstCount, 0)));
    started_ = true;
    if (playOnAwake) Play();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

void ParticleSystem::OnEnable() {
    particles_.reserve(static_cast<size_t>(std::max(burstCount, 0)));
    List().push_back(this);
    // The first showing plays from Start, once the object's set-up is done.
    if (playOnAwake && started_) Play();
}

void ParticleSystem::OnDisable() {
    // The particles themselves stay in particles_, frozen until the system is enabled again.
    std::erase(List(), this);
}

const std::vector<ParticleSystem*>& ParticleSystem::all() {
    return List();
}

void PrimeParticles(GameObject* go) {
    go->ForEachComponentInChildren<ParticleSystem>(
        [](ParticleSystem* ps) {
            // Clearing a vector keeps its capacity, so a later burst of the same size needs no
            // allocation.
            ps->Play();
            ps->Clear();
        },
        true);
}

const std::shared_ptr<Texture>& ParticleSystem::DefaultTexture() {
    static const std::shared_ptr<Texture> dot = [] {
        constexpr int n = 32;
        auto t = std::make_shared<Texture>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Maps pixel centres to -1..1: with n = 32, x = 0 gives -0.96875 and x = 31 gives
                // 0.96875. Alpha then falls evenly from the middle to nothing at the inscribed
                // circle, and the corners clamp to 0.
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                const float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                t->SetPixel(x, y, Color32(255, 255, 255, static_cast<uint8_t>(a * 255.0f)));
            }
        t->Apply();
        return t;
    }();
    return dot;
}

}  // namespace kravix
