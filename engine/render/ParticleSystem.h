#pragma once
// Bursts of particles: muzzle flashes, impacts, blood, explosions. Play() restarts the effect
// with a fresh burst of `burstCount` particles leaving the object's position within a cone
// around its forward; each lives `startLifetime` seconds, flies at `startSpeed` under gravity,
// and goes from startColor/startSize to endColor/endSize over its life. Particles live in world
// space and are drawn as camera-facing squares.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace kravix {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
    Color color = Color::white();
};

class ParticleSystem : public Component {
  public:
    int burstCount = 20;
    float startLifetime = 0.5f;
    float startSpeed = 4.0f;
    // Each particle's speed and lifetime vary by up to this fraction.
    float randomness = 0.3f;
    float startSize = 0.1f;
    float endSize = 0.1f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    // Half angle of the emission cone in degrees; 180 sends particles every way.
    float spreadAngle = 25.0f;
    // Times the world's gravity (9.81 m/s^2 down).
    float gravityModifier = 0.0f;
    bool playOnAwake = false;
    bool additive = false;
    std::shared_ptr<Texture> texture;  // none: a soft round dot

    // Clears what is alive and emits a new burst.
    void Play();
    // Emits `count` more particles now.
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the particles by `dt` seconds; Update does it with the frame time.
    void Simulate(float dt);
    void Seed(uint32_t seed) { random_.InitState(seed); }

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<ParticleSystem*>& all();
    // The dot drawn for particles without a texture.
    static const std::shared_ptr<Texture>& DefaultTexture();

  private:
    std::vector<Particle> particles_;
    RandomSource random_;
};

}  // namespace kravix
