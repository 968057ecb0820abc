/*
 * Holds the table of game sounds, each a path paired with a function that makes the sound on
 * demand. Recipes builds the table on first use through Build, which only stores closures; no
 * audio is computed until a closure is called. A closure layers pieces from Parts at chosen start
 * times and levels, then passes the result through Finish, which sets its final peak. Seeds are
 * constants written into the table, so variants of one sound differ by seed, and sometimes by
 * pitch or weight.
 */
#include "tools/sfx/Recipes.h"

#include <cmath>
#include <string>

#include "tools/sfx/Parts.h"

namespace kravix::sfx {
namespace {

// Normalizing comes last, after softening has changed the samples. Levels inside a recipe
// therefore set only the balance between layers, while the peak given to add sets how loud the
// sound ends up.
Sound Finish(Sound s, float peak) {
    s.Soften();
    s.Normalize(peak);
    return s;
}

// Boots on hard ground: a dull thud with some grit.
Sound Step(uint64_t seed, float weight, float length) {
    Rng rng(seed);
    // One draw moves the thump and the upper edge of the grit together, so variants sound like
    // different footfalls of the same boot.
    const float pitch = 1.0f + rng.Bipolar() * 0.12f;
    Sound s(length);
    // Weight stretches the decays rather than raising the level: 0.6 gives a thump decay of 0.021
    // s, 2.5 gives 0.0875 s.
    s.Mix(Thump(length, 95.0f * pitch, 55.0f * pitch, 0.035f * weight), 0.0f, 0.9f);
    s.Mix(NoiseHit(length, 0.002f, 0.025f * weight, 150.0f, 2500.0f * pitch, seed), 0.0f, 0.7f);
    // Fine grit follows 12 ms after the thud and ignores weight and pitch. It draws on seed + 7,
    // so a caller layering several steps should keep clear of that seed too.
    s.Mix(NoiseHit(length, 0.001f, 0.012f, 2000.0f, 7000.0f, seed + 7), 0.012f, 0.15f);
    return s;
}

// Two feet touch down 50 ms apart, the second lighter. Each Step uses its seed and seed + 7, so
// offsets 0, 3 and 9 keep every noise layer here on a seed of its own.
Sound Landing(uint64_t seed) {
    Sound s(0.45f);
    s.Mix(Step(seed, 2.2f, 0.45f), 0.0f, 1.0f);
    s.Mix(Step(seed + 3, 1.6f, 0.3f), 0.05f, 0.6f);
    s.Mix(NoiseHit(0.3f, 0.01f, 0.08f, 800.0f, 5000.0f, seed + 9), 0.02f, 0.25f);  // gear rattle
    return s;
}

// The short grunt is mixed at 0.15, well under the step and the rush of air, so it colours the
// jump without standing out.
Sound Jump(uint64_t seed) {
    Sound s(0.35f);
    s.Mix(Step(seed, 1.0f, 0.2f), 0.0f, 0.8f);
    s.Mix(Whoosh(0.3f, 500.0f, 1500.0f, seed + 1), 0.03f, 0.5f);
    s.Mix(Voice(0.16f, 150.0f, 135.0f, kVowelU, kVowelA, 0.3f, seed + 2), 0.02f, 0.15f);
    return s;
}

// Picking a weapon: cloth, then two metallic clacks.
Sound Select(uint64_t seed) {
    Sound s(0.45f);
    s.Mix(Whoosh(0.18f, 900.0f, 2200.0f, seed), 0.0f, 0.25f);
    s.Mix(Click(2600.0f, 8.0f, seed + 1), 0.12f, 0.9f);
    // Starts together with the first click to give it a metallic ring; the second click, at 0.26
    // s, stays dry.
    s.Mix(Clink(0.2f, 1900.0f, 0.03f, seed + 2), 0.12f, 0.3f);
    s.Mix(Click(3400.0f, 10.0f, seed + 3), 0.26f, 0.7f);
    return s;
}

Sound Death(uint64_t seed, float pitch, const Formants& vowel) {
    Rng rng(seed);
    // The length varies with the seed and later layers are timed from it. A draw of 0.5 gives a
    // voice of 0.875 s, breath from 0.525 s and the fall at 0.875 s.
    const float length = 0.75f + rng.Uniform() * 0.25f;
    // The extra 0.3 s is room for the falling step, which begins just as the voice ends.
    Sound s(length + 0.3f);
    s.Mix(Voice(length, pitch * 1.15f, pitch * 0.7f, kVowelA, vowel, 0.25f, seed), 0.0f, 1.0f);
    s.Mix(NoiseHit(0.5f, 0.05f, 0.15f, 300.0f, 3000.0f, seed + 5), length * 0.6f, 0.25f);  // breath
    s.Mix(Step(seed + 6, 2.5f, 0.3f), length, 0.5f);  // falling down
    return s;
}

Sound Pain(uint64_t seed, float pitch) {
    Rng rng(seed);
    const float length = 0.22f + rng.Uniform() * 0.08f;
    Sound s(length);
    // Pitch drops from 1.2 to 0.95 times the base while the vowel opens from kVowelU to kVowelA, a
    // shorter and shallower fall than in Death.
    s.Mix(Voice(length, pitch * 1.2f, pitch * 0.95f, kVowelU, kVowelA, 0.35f, seed), 0.0f, 1.0f);
    return s;
}

// Plays the notes one after another, each with its own level. Two notes of 0.12 s with a gap of
// 0.06 s start at 0 and 0.18 s in a buffer of 0.41 s, the last 0.05 s being a margin.
Sound Tones(std::initializer_list<std::pair<float, float>> notes, float each, float gap) {
    Sound s(static_cast<float>(notes.size()) * (each + gap) + 0.05f);
    float at = 0.0f;
    for (const auto& [hz, level] : notes) {
        Sound tone(each);
        // Fresh oscillators for each note, so no phase carries over from the one before. The
        // second adds a quiet octave and needs its own phase because it runs at twice the rate.
        Sine a, b;
        for (size_t i = 0; i < tone.samples.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            tone.samples[i] =
                (a.Run(hz) + 0.3f * b.Run(hz * 2.0f)) * Gate(t, each, 0.004f, each * 0.6f);
        }
        s.Mix(tone, at, level);
        at += each + gap;
    }
    return s;
}

Sound Reload(uint64_t seed) {
    Sound s(1.3f);
    s.Mix(Click(1800.0f, 6.0f, seed), 0.05f, 0.8f);                               // release
    s.Mix(NoiseHit(0.15f, 0.01f, 0.05f, 300.0f, 3000.0f, seed + 1), 0.1f, 0.4f);  // mag out
    // The rattle begins 20 ms ahead of the click that seats the magazine, so the two are heard as
    // one action.
    s.Mix(Clink(0.25f, 900.0f, 0.05f, seed + 2), 0.6f, 0.35f);
    s.Mix(Click(1400.0f, 5.0f, seed + 3), 0.62f, 1.0f);  // mag in
    s.Mix(Click(2600.0f, 9.0f, seed + 4), 1.0f, 0.8f);   // bolt back
    s.Mix(Click(2100.0f, 9.0f, seed + 5), 1.12f, 0.9f);  // and forward
    return s;
}

// Two strokes 0.2 s apart. Each scrape lasts 0.12 s and its click comes 0.1 s in, so the click
// lands on the tail of the scrape; the second click is higher, which tells the strokes apart.
Sound Pump(uint64_t seed) {
    Sound s(0.5f);
    s.Mix(Scrape(0.12f, 2500.0f, seed), 0.0f, 0.4f);
    s.Mix(Click(1500.0f, 5.0f, seed + 1), 0.1f, 1.0f);
    s.Mix(Scrape(0.12f, 2500.0f, seed + 2), 0.2f, 0.4f);
    s.Mix(Click(1900.0f, 6.0f, seed + 3), 0.3f, 0.9f);
    return s;
}

Sound Explosion(uint64_t seed) {
    Sound s(2.4f);
    s.Mix(NoiseHit(0.05f, 0.0005f, 0.01f, 1000.0f, 14000.0f, seed), 0.0f, 0.8f);
    // The rumble darkens as it dies away.
    Sound rumble(2.4f);
    // This generator feeds the rumble first and then the debris times below, so changing how many
    // values the loop draws also moves the debris.
    Rng rng(seed + 1);
    OnePole lp, sub;
    for (size_t i = 0; i < rumble.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The cut-off falls from 2620 Hz at the start to about 325 Hz after one second and levels
        // out towards 120 Hz.
        lp.SetCutoff(2500.0f * std::exp(-t * 2.5f) + 120.0f);
        sub.SetCutoff(90.0f);
        const float n = rng.Bipolar();
        // Both filters take the same noise value, so the deep layer strengthens the rumble instead
        // of sounding like a second source. It is tripled because a 90 Hz low-pass lets little of
        // the noise through.
        rumble.samples[i] = (lp.Low(n) + 3.0f * sub.Low(n)) * Env(t, 0.004f, 0.45f);
    }
    s.Mix(rumble, 0.0f, 1.0f);
    s.Mix(Thump(1.5f, 70.0f, 28.0f, 0.35f), 0.0f, 0.8f);
    // Debris falling back.
    for (int k = 0; k < 12; ++k)
        s.Mix(Click(1200.0f + 300.0f * k, 4.0f, seed + 10 + k), 0.3f + rng.Uniform() * 1.2f, 0.15f);
    return s;
}

Sound Charge(uint64_t seed) {
    Sound s(0.9f);
    Sine osc;
    Sound whine(0.7f);
    for (size_t i = 0; i < whine.samples.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Rises from 500 to 2500 Hz by equal ratios, passing about 1118 Hz halfway. The divisor
        // 0.7 must match the length of the whine, whose end is where the zap and thump start.
        whine.samples[i] = osc.Run(500.0f * std::pow(5.0f, t / 0.7f)) * Gate(t, 0.7f, 0.05f, 0.05f);
    }
    s.Mix(whine, 0.0f, 0.35f);
    s.Mix(NoiseHit(0.2f, 0.001f, 0.04f, 400.0f, 9000.0f, seed), 0.7f, 1.0f);  // the zap
    s.Mix(Thump(0.2f, 120.0f, 60.0f, 0.05f), 0.7f, 0.6f);
    return s;
}

Sound Spray(uint64_t seed, float length) {
    Sound s(length);
    // The decay is tied to the length, so a longer spray keeps hissing instead of fading early.
    s.Mix(NoiseHit(length, 0.03f, length * 0.5f, 2500.0f, 9000.0f, seed), 0.0f, 1.0f);
    s.Mix(Click(2000.0f, 6.0f, seed + 1), 0.0f, 0.6f);
    return s;
}

Sound Ratchet(uint64_t seed) {
    Sound s(0.7f);
    // Clicks fall every 0.1 s from 0.05 to 0.55 s and alternate between 2300 and 2400 Hz, so they
    // sound like a moving mechanism and not one repeated sample. The closing clink follows at 0.6
    // s.
    for (int k = 0; k < 6; ++k)
        s.Mix(Click(2300.0f + 100.0f * (k % 2), 7.0f, seed + k), 0.05f + 0.1f * k, 0.8f);
    s.Mix(Clink(0.3f, 700.0f, 0.06f, seed + 9), 0.6f, 0.3f);
    return s;
}

// Values go into ShotStyle by position, so the parameter order must follow its field order. All
// are floats, and a swapped pair would still compile.
ShotStyle Style(float length, float crack, float body, float bodyDecay, float bodyCut, float boom,
                float boomFrom, float boomTo, float tail) {
    return {length, crack, body, bodyDecay, bodyCut, boom, boomFrom, boomTo, tail};
}

std::vector<Recipe> Build() {
    std::vector<Recipe> r;
    // Wraps a maker so that Finish is applied on every call. The maker and the peak are held by
    // value because the closures outlive this function.
    const auto add = [&](std::string path, std::function<Sound()> make, float peak = 0.9f) {
        r.push_back(
            {std::move(path), [make = std::move(make), peak] { return Finish(make(), peak); }});
    };
    // Builds numbered paths counting from 0, such as player/step_2.
    const auto n = [](const char* base, int i) {
        return std::string(base) + "_" + std::to_string(i);
    };

    // The index is captured by value, since the loop variable is gone by the time a recipe runs.
    for (int i = 0; i < 4; ++i)
        add(
            n("player/step", i), [i] { return Step(100 + i, 1.0f, 0.18f); }, 0.8f);
    // Crouched steps are quieter because of the 0.5 peak, not the lower weight, which only
    // shortens them; Finish would level out any difference in strength.
    for (int i = 0; i < 4; ++i)
        add(
            n("player/crouch", i), [i] { return Step(200 + i, 0.6f, 0.14f); }, 0.5f);
    for (int i = 0; i < 2; ++i)
        add(n("player/landing", i), [i] { return Landing(300 + i); });
    for (int i = 0; i < 2; ++i)
        add(
            n("player/jump", i), [i] { return Jump(400 + i); }, 0.7f);
    add("player/slide_in", [] {
        Sound s(0.75f);
        s.Mix(Step(500, 1.5f, 0.2f), 0.0f, 0.7f);
        // The scrape starts 30 ms after the foot lands and ends at 0.73 s, just inside the 0.75 s
        // buffer.
        s.Mix(Scrape(0.7f, 1800.0f, 501), 0.03f, 1.0f);
        return s;
    });
    add("player/slide_out", [] {
        Sound s(0.4f);
        s.Mix(Scrape(0.25f, 1500.0f, 510), 0.0f, 0.8f);
        // The step comes down while the scrape still has 70 ms to run, so the slide ends in a
        // footfall without a gap.
        s.Mix(Step(511, 1.2f, 0.2f), 0.18f, 0.9f);
        return s;
    });
    // Seeds are ten apart because Select uses four in a row, and neighbouring variants would
    // otherwise share noise.
    for (int i = 0; i < 2; ++i)
        add(
            n("player/select", i), [i] { return Select(600 + 10 * i); }, 0.75f);
    add(
        "player/select_grenade",
        [] {
            Sound s(0.5f);
            s.Mix(Whoosh(0.15f, 800.0f, 2000.0f, 700), 0.0f, 0.3f);
            s.Mix(Clink(0.4f, 3100.0f, 0.08f, 701), 0.1f, 1.0f);
            return s;
        },
        0.7f);
    // Bomb events by number: 0 picked up, 1 dropped, 2 planting starts, 4 planting cancelled.
    add("player/bomb_0", [] {
        Sound s(0.5f);
        s.Mix(Whoosh(0.2f, 600.0f, 1500.0f, 800), 0.0f, 0.4f);
        s.Mix(Clink(0.3f, 600.0f, 0.06f, 801), 0.15f, 0.8f);
        s.Mix(Tones({{1500.0f, 0.5f}}, 0.08f, 0.0f), 0.3f, 1.0f);
        return s;
    });
    add("player/bomb_1", [] {
        Sound s(0.6f);
        s.Mix(Step(810, 3.0f, 0.4f), 0.0f, 1.0f);
        s.Mix(Clink(0.4f, 450.0f, 0.08f, 811), 0.0f, 0.5f);
        return s;
    });
    add("player/bomb_2", [] {
        Sound s(1.2f);
        for (int k = 0; k < 4; ++k)
            s.Mix(Click(3000.0f + 250.0f * k, 12.0f, 820 + k), 0.1f + 0.18f * k, 0.7f);
        // The pair of tones rises here and falls for the cancelled event, so the two can be told
        // apart by ear.
        s.Mix(Tones({{1200.0f, 0.6f}, {1600.0f, 0.6f}}, 0.12f, 0.06f), 0.85f, 1.0f);
        return s;
    });
    add("player/bomb_4", [] {
        Sound s(0.6f);
        s.Mix(Tones({{1100.0f, 0.7f}, {700.0f, 0.7f}}, 0.14f, 0.05f), 0.0f, 1.0f);
        s.Mix(Click(1500.0f, 5.0f, 830), 0.45f, 0.6f);
        return s;
    });
    // This array is local to Build, so each closure below copies its vowel into v instead of
    // referring back to the array.
    const Formants deathVowels[] = {kVowelA, kVowelO, kVowelU};
    for (int i = 0; i < 3; ++i)
        add(n("player/death", i),
            [i, v = deathVowels[i]] { return Death(900 + i, 115.0f - 8.0f * i, v); });
    // Same vowels and shape as the set above at about twice the pitch: 235, 223 and 211 Hz against
    // 115, 107 and 99.
    for (int i = 0; i < 3; ++i)
        add(n("player/death_female", i),
            [i, v = deathVowels[i]] { return Death(950 + i, 235.0f - 12.0f * i, v); });
    for (int i = 0; i < 3; ++i)
        add(
            n("player/pain", i), [i] { return Pain(1000 + i, 125.0f + 10.0f * i); }, 0.75f);
    add(
        "player/kill",
        [] {
            // The second note is one and a half times the first, a clean fifth, and slightly
            // louder, so the cue rises.
            return Tones({{880.0f, 0.8f}, {1320.0f, 1.0f}}, 0.09f, 0.02f);
        },
        0.6f);

    // Gunfire by weapon kind.
    add("weapons/fire_pistol", [] {
        return Shot(Style(0.45f, 0.7f, 1.0f, 0.05f, 5000.0f, 0.5f, 160.0f, 70.0f, 0.25f), 1100);
    });
    add("weapons/fire_rifle", [] {
        return Shot(Style(0.7f, 0.8f, 1.0f, 0.07f, 4000.0f, 0.8f, 130.0f, 55.0f, 0.35f), 1110);
    });
    add("weapons/fire_smg", [] {
        return Shot(Style(0.35f, 0.7f, 0.9f, 0.04f, 5500.0f, 0.5f, 150.0f, 70.0f, 0.2f), 1120);
    });
    add("weapons/fire_mg", [] {
        return Shot(Style(0.6f, 0.8f, 1.0f, 0.08f, 3500.0f, 1.0f, 110.0f, 50.0f, 0.35f), 1130);
    });
    add("weapons/fire_shotgun", [] {
        return Shot(Style(0.9f, 0.9f, 1.0f, 0.11f, 3000.0f, 1.2f, 100.0f, 40.0f, 0.5f), 1140);
    });
    // The longest report with the strongest tail: the tail's decay is 0.3 of the length, here 0.39
    // s, against 0.135 s for the pistol.
    add("weapons/fire_sniper", [] {
        return Shot(Style(1.3f, 1.0f, 1.0f, 0.12f, 3500.0f, 1.2f, 95.0f, 35.0f, 0.7f), 1150);
    });
    add(
        "weapons/reload", [] { return Reload(1200); }, 0.7f);
    add(
        "weapons/reload_shell",
        [] {
            Sound s(0.35f);
            s.Mix(Scrape(0.1f, 3000.0f, 1210), 0.0f, 0.3f);
            s.Mix(Click(1700.0f, 6.0f, 1211), 0.08f, 1.0f);
            return s;
        },
        0.7f);
    add(
        "weapons/pump", [] { return Pump(1300); }, 0.8f);
    add(
        "weapons/revive_charge", [] { return Charge(1400); }, 0.8f);
    add(
        "weapons/revive_denied",
        [] {
            return Tones({{400.0f, 1.0f}, {300.0f, 1.0f}}, 0.12f, 0.03f);
        },
        0.6f);
    add(
        "weapons/heal", [] { return Spray(1500, 0.6f); }, 0.6f);
    add(
        "weapons/repair", [] { return Ratchet(1600); }, 0.7f);
    add(
        "weapons/mine_click",
        [] {
            Sound s(0.3f);
            s.Mix(Click(2800.0f, 10.0f, 1700), 0.0f, 1.0f);
            // The thump trails the click by 20 ms and the beep waits until 0.12 s, so the three
            // parts are heard in turn.
            s.Mix(Thump(0.15f, 180.0f, 90.0f, 0.03f), 0.02f, 0.6f);
            s.Mix(Tones({{2400.0f, 0.4f}}, 0.05f, 0.0f), 0.12f, 1.0f);
            return s;
        },
        0.8f);
    add(
        "weapons/grenade_pin",
        [] {
            Sound s(0.4f);
            s.Mix(Click(3000.0f, 9.0f, 1800), 0.0f, 0.8f);
            s.Mix(Clink(0.35f, 3600.0f, 0.07f, 1801), 0.03f, 1.0f);
            return s;
        },
        0.7f);
    add(
        "weapons/grenade_throw", [] { return Whoosh(0.45f, 400.0f, 1800.0f, 1900); }, 0.7f);

    // The highest peak in the table, so an explosion stands above the other sounds at equal
    // playback volume.
    add(
        "world/explosion", [] { return Explosion(2000); }, 0.95f);
    add(
        "world/bomb_beep",
        [] {
            return Tones({{1850.0f, 1.0f}}, 0.12f, 0.0f);
        },
        0.7f);

    add(
        "ui/click",
        [] {
            Sound s(0.08f);
            s.Mix(Click(2200.0f, 4.0f, 2100), 0.0f, 1.0f);
            // A 0.03 s note plus the margin Tones adds comes to 0.08 s, the same as the fixed
            // length of Click, so both fill the buffer exactly.
            s.Mix(Tones({{1400.0f, 0.5f}}, 0.03f, 0.0f), 0.0f, 1.0f);
            return s;
        },
        0.6f);
    add(
        "ui/box_open",
        [] {
            Sound s(1.0f);
            s.Mix(Whoosh(0.4f, 300.0f, 2500.0f, 2200), 0.0f, 0.6f);
            s.Mix(Clink(0.6f, 1300.0f, 0.15f, 2201), 0.35f, 0.8f);
            // The three notes start as the whoosh ends at 0.4 s, with the clink 50 ms ahead of
            // them to mark the opening.
            s.Mix(Tones({{1046.0f, 0.6f}, {1318.0f, 0.6f}, {1568.0f, 0.8f}}, 0.1f, 0.02f), 0.4f,
                  1.0f);
            return s;
        },
        0.75f);
    add(
        "ui/box_drop",
        [] {
            // The box slides out of the chute: a falling rush with a latch's tick.
            Sound s(0.45f);
            s.Mix(Click(1900.0f, 7.0f, 2300), 0.0f, 0.6f);
            // Starting higher than it ends makes the band sweep downwards, the reverse of the rush
            // in ui/box_open.
            s.Mix(Whoosh(0.4f, 1800.0f, 500.0f, 2301), 0.03f, 0.7f);
            return s;
        },
        0.55f);
    add(
        "ui/box_land",
        [] {
            // Cardboard on glass and on other boxes: a hollow knock with a short rattle.
            Sound s(0.35f);
            s.Mix(Thump(0.3f, 160.0f, 80.0f, 0.05f), 0.0f, 1.0f);
            s.Mix(NoiseHit(0.25f, 0.001f, 0.03f, 300.0f, 2200.0f, 2400), 0.0f, 0.7f);
            s.Mix(Clink(0.2f, 2100.0f, 0.04f, 2401), 0.01f, 0.15f);
            return s;
        },
        0.6f);
    add(
        "ui/box_rare",
        [] {
            // A rare prize: a bright rising arpeggio over a shimmer.
            Sound s(1.3f);
            // Notes start 0.15 s apart and grow louder, so the last one, at 0.45 s, is the
            // strongest. The clink enters at 0.55 s while that note is still sounding and carries
            // the end.
            s.Mix(Tones({{784.0f, 0.6f}, {988.0f, 0.65f}, {1175.0f, 0.7f}, {1568.0f, 0.9f}}, 0.13f,
                        0.02f),
                  0.0f, 1.0f);
            s.Mix(Clink(0.9f, 2600.0f, 0.3f, 2500), 0.55f, 0.5f);
            s.Mix(NoiseHit(1.0f, 0.2f, 0.3f, 5000.0f, 11000.0f, 2501), 0.1f, 0.15f);
            return s;
        },
        0.8f);
    return r;
}

}  // namespace

// The static is initialised once, on the first call, and later calls return the same table. The
// reference stays valid until the program shuts down, and callers cannot alter the table through
// it.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> all = Build();
    return all;
}

}  // namespace kravix::sfx
