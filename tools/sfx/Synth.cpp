/*
 * Generates and shapes mono audio sample by sample at kRate. Oscillators and filters keep phase or
 * past samples between calls, so each voice needs its own object, run once per output sample in
 * order. The envelopes are stateless functions of time in seconds, while Sound edits a whole
 * buffer in place.
 */
#include "tools/sfx/Synth.h"

#include <algorithm>
#include <cmath>

namespace kravix::sfx {

float Rng::Uniform() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up
    // to 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ull << 24);
}

float Env(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float Gate(float t, float length, float attack, float release) {
    if (t < 0.0f || t >= length) return 0.0f;
    if (t < attack) return t / attack;
    if (t > length - release) return (length - t) / release;
    return 1.0f;
}

void OnePole::SetCutoff(float hz) {
    const float x = std::exp(-2.0f * kPi * std::clamp(hz, 1.0f, kRate * 0.49f) / kRate);
    a_ = 1.0f - x;
}

float OnePole::Low(float x) {
    y_ += a_ * (x - y_);
    return y_;
}

void BandPass::Set(float hz, float q) {
    const float w = 2.0f * kPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0f * std::cos(w) / a0;
    a2_ = (1.0f - alpha) / a0;
}

float BandPass::Run(float x) {
    // This filter's b1 is zero, so x1_ has no term here and only delays the input on its way to
    // x2_.
    const float y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

float Sine::Run(float hz) {
    const float y = std::sin(phase_);
    phase_ += 2.0f * kPi * hz / kRate;
    if (phase_ > 2.0f * kPi) phase_ -= 2.0f * kPi;
    return y;
}

float Buzz::Run(float hz) {
    phase_ += hz / kRate;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    // The cutoff follows the pitch, 600 Hz for a 100 Hz buzz, so the tone stays equally bright as
    // it glides.
    soft_.SetCutoff(hz * 6.0f);
    return soft_.Low(phase_ * 2.0f - 1.0f);
}

void Sound::Mix(const Sound& other, float at, float gain) {
    const size_t start = static_cast<size_t>(std::max(0.0f, at) * kRate);
    for (size_t i = 0; i < other.samples.size() && start + i < samples.size(); ++i)
        samples[start + i] += other.samples[i] * gain;
}

void Sound::Normalize(float peak) {
    float top = 0.0f;
    for (float s : samples)
        top = std::max(top, std::fabs(s));
    if (top <= 0.0f) return;
    for (float& s : samples)
        s *= peak / top;
}

void Sound::Soften(float seconds) {
    // Capping at half the length keeps the two fades from overlapping; the default 0.003 s gives
    // 132 samples.
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
}

}  // namespace kravix::sfx
