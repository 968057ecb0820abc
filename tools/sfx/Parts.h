#pragma once
// Reusable pieces of the recipes: hits, thumps, clinks, scrapes, voices and shots.
#include <array>
#include <cstdint>

#include "tools/sfx/Synth.h"

namespace kravix::sfx {

// Noise between two cut-offs under an attack and exponential decay.
Sound NoiseHit(float length, float attack, float decay, float lowCut, float highCut, uint64_t seed);
// A sine sweeping exponentially from `from` to `to` Hz, decaying with `decay`.
Sound Thump(float length, float from, float to, float decay);
// Metal: a few inharmonic partials ringing down.
Sound Clink(float length, float base, float decay, uint64_t seed);
// A sharp mechanical click: a tick of noise ringing in a band.
Sound Click(float hz, float q, uint64_t seed);
// Grit dragged along the ground for `length`, its roughness wobbling.
Sound Scrape(float length, float cutoff, uint64_t seed);
// A rush of air rising and falling.
Sound Whoosh(float length, float from, float to, uint64_t seed);

// Vowel formants in Hz.
using Formants = std::array<float, 3>;
inline constexpr Formants kVowelA{750, 1200, 2600};
inline constexpr Formants kVowelU{350, 800, 2300};
inline constexpr Formants kVowelO{500, 900, 2500};
// A human sound: a glottal buzz from `pitchFrom` to `pitchTo` through formants that slide from
// one vowel to another, with breath.
Sound Voice(float length, float pitchFrom, float pitchTo, const Formants& from, const Formants& to,
            float breath, uint64_t seed);

struct ShotStyle {
    float length;     // seconds of the whole report
    float crack;      // level of the initial crack
    float body;       // level of the noise body
    float bodyDecay;  // its time constant
    float bodyCut;    // its low-pass cut-off
    float boom;       // level of the low boom
    float boomFrom, boomTo;
    float tail;  // level of the echoing tail
};
Sound Shot(const ShotStyle& s, uint64_t seed);

}  // namespace kravix::sfx
