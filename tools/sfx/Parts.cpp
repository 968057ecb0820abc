/*
 * Synthesises short sounds one sample at a time. Most functions allocate a buffer of the wanted
 * length, turn each index into a time in seconds, and push noise or an oscillator through filters
 * and an envelope. Oscillators and filters are locals that carry state from one sample to the
 * next, so samples must be computed in order. Random draws come from a generator seeded by the
 * caller. Shot has no loop of its own and layers the simpler hits.
 */
#include "tools/sfx/Parts.h"

#include <cmath>

namespace kravix::sfx {

Sound NoiseHit(float length, float attack, float decay, float lowCut, float highCut,
               uint64_t seed) {
    Sound out(length);
    Rng rng(seed);
    OnePole hp, lp;
    hp.SetCutoff(lowCut);
    lp.SetCutoff(highCut);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out.samples[i] = lp.Low(hp.High(rng.Bipolar())) * Env(t, attack, decay);
    }
    return out;
}

Sound Thump(float length, float from, float to, float decay) {
    Sound out(length);
    Sine osc;
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The ratio form sweeps by equal musical steps: from 120 to 60 Hz, the halfway point is
        // about 85 Hz, not 90. Both frequencies must be above zero.
        const float hz = from * std::pow(to / from, t / length);
        out.samples[i] = osc.Run(hz) * Env(t, 0.002f, decay);
    }
    return out;
}

Sound Clink(float length, float base, float decay, uint64_t seed) {
    Sound out(length);
    Rng rng(seed);
    const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f};
    Sine osc[4];
    float detune[4];
    // Drawn once per partial, before the loop, so each seed gives its own slightly different ring
    // while the pitch holds steady through the sound.
    for (float& d : detune)
        d = 1.0f + rng.Bipolar() * 0.02f;
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float s = 0.0f;
        // Higher partials are quieter and die sooner: with a decay of 0.06 the fourth gets 0.015
        // and a quarter of the level.
        for (int k = 0; k < 4; ++k)
            s += osc[k].Run(base * ratios[k] * detune[k]) * Env(t, 0.0005f, decay / (1.0f + k)) /
                 (1.0f + k);
        out.samples[i] = s;
    }
    return out;
}

Sound Click(float hz, float q, uint64_t seed) {
    Sound out(0.08f);
    Rng rng(seed);
    BandPass bp;
    bp.Set(hz, q);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Noise enters for the first 1.5 ms only. The zeros after it must still go through the
        // filter, because its ringing is the audible click.
        const float tick = t < 0.0015f ? rng.Bipolar() : 0.0f;
        out.samples[i] = bp.Run(tick) * Env(t, 0.0002f, 0.015f);
    }
    return out;
}

Sound Scrape(float length, float cutoff, uint64_t seed) {
    Sound out(length);
    Rng rng(seed);
    OnePole lp, hp, wobble;
    lp.SetCutoff(cutoff);
    hp.SetCutoff(120.0f);
    wobble.SetCutoff(18.0f);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Slow filtered noise drives the roughness; the absolute value keeps it from dropping
        // below 0.55, so the scrape never cuts out midway.
        const float rough = 0.55f + 0.45f * std::fabs(wobble.Low(rng.Bipolar() * 6.0f));
        // Crackle: sparse grains over the hiss.
        const float grain = rng.Uniform() < 0.004f ? rng.Bipolar() * 4.0f : 0.0f;
        out.samples[i] =
            lp.Low(hp.High(rng.Bipolar() + grain)) * rough * Gate(t, length, 0.04f, length * 0.4f);
    }
    return out;
}

Sound Whoosh(float length, float from, float to, uint64_t seed) {
    Sound out(length);
    Rng rng(seed);
    BandPass bp;
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = t / length;
        bp.Set(from + (to - from) * f, 1.2f);
        // The squared sine is zero at the start, peaks halfway and falls back to zero, so no
        // separate envelope is needed.
        out.samples[i] = bp.Run(rng.Bipolar()) * std::sin(kPi * f) * std::sin(kPi * f);
    }
    return out;
}

Sound Voice(float length, float pitchFrom, float pitchTo, const Formants& from, const Formants& to,
            float breath, uint64_t seed) {
    Sound out(length);
    Rng rng(seed);
    Buzz glottis;
    BandPass formant[3];
    OnePole vibrato;
    vibrato.SetCutoff(6.0f);
    const float levels[3] = {1.0f, 0.6f, 0.25f};
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = t / length;
        const float jitter = 1.0f + vibrato.Low(rng.Bipolar()) * 0.6f;
        const float pitch = (pitchFrom + (pitchTo - pitchFrom) * f) * jitter;
        // Breath joins the buzz before the formants, so it takes on the colour of the same vowel.
        const float source = glottis.Run(pitch) + rng.Bipolar() * breath;
        float s = 0.0f;
        for (int k = 0; k < 3; ++k) {
            // Retuned on every sample so the vowel glides: from kVowelU to kVowelA the first
            // formant passes 550 Hz halfway.
            formant[k].Set(from[k] + (to[k] - from[k]) * f, 6.0f);
            s += formant[k].Run(source) * levels[k];
        }
        out.samples[i] = s * Gate(t, length, 0.03f, length * 0.5f);
    }
    return out;
}

Sound Shot(const ShotStyle& s, uint64_t seed) {
    Sound out(s.length);
    // Each noise layer gets its own seed, so crack, body and tail don't repeat the same noise. The
    // crack lasts 0.03 s whatever the style's length.
    out.Mix(NoiseHit(0.03f, 0.0003f, 0.004f, 1500.0f, 16000.0f, seed), 0.0f, s.crack);
    out.Mix(NoiseHit(s.length, 0.001f, s.bodyDecay, 60.0f, s.bodyCut, seed + 1), 0.0f, s.body);
    out.Mix(Thump(s.length, s.boomFrom, s.boomTo, s.bodyDecay * 1.5f), 0.0f, s.boom);
    // The tail: the report coming back from walls, darker and later.
    out.Mix(NoiseHit(s.length, 0.02f, s.length * 0.3f, 80.0f, 900.0f, seed + 2), 0.03f, s.tail);
    out.Soften(0.002f);
    return out;
}

}  // namespace kravix::sfx
