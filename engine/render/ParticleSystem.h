#pragma once
// Bursts of particles: muzzle flashes, impacts, blood, explosions. Play() restarts the effect
// with a fresh burst of `burstCount` particles leaving the object's position within a cone
// around its forward; each lives `startLifetime` seconds, flies at `startSpeed` under gravity,
// and goes from startColor/startSize to endColor/endSize over its life. Particles live in world
// space and are drawn as camera-facing squares, or streaks along their flight (tracers). A burst
// may light its surroundings for a moment (a muzzle flash, a blast).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace kravix {

class GameObject;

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
    // Plays when the object starts and again each time it is shown.
    bool playOnAwake = false;
    bool additive = false;
    std::shared_ptr<Texture> texture;  // none: a soft round dot
    // Above 0 a particle is drawn as a streak this many seconds of its flight long, `size` wide.
    float stretch = 0.0f;
    // A point light of this reach (metres; 0 none) shines from the system for `lightTime`
    // seconds after each burst, fading out.
    float lightRange = 0.0f;
    float lightTime = 0.05f;
    Color lightColor{1.0f, 0.7f, 0.35f, 1.0f};
    float lightIntensity = 2.0f;

    // Clears what is alive and emits a new burst.
    void Play();
    // Emits `count` more particles now.
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    // How strongly the burst's light shines now, 0 to 1.
    float lightLevel() const {
        return lightRange > 0.0f && sinceBurst_ < lightTime ? 1.0f - sinceBurst_ / lightTime : 0.0f;
    }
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
    bool started_ = false;
    RandomSource random_;
    float sinceBurst_ = 1e9f;
};

// One burst and its clearing for every effect under `go`, shown or not, so that an effect made
// ahead holds the room it needs before it first plays.
void PrimeParticles(GameObject* go);

}  // namespace kravix
