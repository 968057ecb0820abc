#pragma once
// The few building blocks the game's sounds are made of: seeded noise, oscillators, envelopes,
// filters, and a mono buffer to mix into. Everything is deterministic, so a build makes the same
// files every time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kravix::sfx {

inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265358979f;

class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Uniform in [0, 1).
    float Uniform();
    // Uniform in [-1, 1).
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }

  private:
    uint64_t state_;
};

// Attack linearly, then decay exponentially with time constant `decay`.
float Env(float t, float attack, float decay);
// Rises over `attack`, holds until `release` before `length`, then falls linearly to zero.
float Gate(float t, float length, float attack, float release);

class OnePole {
  public:
    // Low-pass at `hz`; High() gives the matching high-pass of the same input.
    void SetCutoff(float hz);
    float Low(float x);
    float High(float x) { return x - Low(x); }

  private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

// A resonant band-pass (RBJ cookbook, constant peak gain).
class BandPass {
  public:
    void Set(float hz, float q);
    float Run(float x);

  private:
    float b0_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A sine whose frequency may change every sample without clicks.
class Sine {
  public:
    float Run(float hz);

  private:
    float phase_ = 0.0f;
};

// A band-limited-enough buzz for voices: a sawtooth softened by one low-pass.
class Buzz {
  public:
    float Run(float hz);

  private:
    float phase_ = 0.0f;
    OnePole soft_;
};

struct Sound {
    std::vector<float> samples;

    explicit Sound(float seconds) : samples(static_cast<size_t>(seconds * kRate), 0.0f) {}
    float seconds() const { return static_cast<float>(samples.size()) / kRate; }
    // Adds `other` starting at `at` seconds, scaled by `gain`, cut at this sound's end.
    void Mix(const Sound& other, float at, float gain = 1.0f);
    // Scales so that the loudest sample is `peak`; a silent sound stays silent.
    void Normalize(float peak);
    // A short fade at both ends so no sound starts or stops with a click.
    void Soften(float seconds = 0.003f);
};

}  // namespace kravix::sfx
