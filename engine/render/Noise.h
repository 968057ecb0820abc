#pragma once
// Tileable noise for procedural textures: every function repeats after `px` lattice cells along x
// and `py` along y, so a texture made from it wraps without a seam.
#include <cstdint>

namespace kravix {

struct Noise {
    // A well-mixed 32-bit hash of a lattice point and a seed.
    static uint32_t Hash(int x, int y, uint32_t seed);
    // 0..1 from the hash.
    static float Random(int x, int y, uint32_t seed);
    // Smooth value noise, 0..1, at (x, y) in lattice cells.
    static float Value(float x, float y, int px, int py, uint32_t seed);
    // Fractal sum of `octaves` value noises, each twice the frequency at `gain` the amplitude;
    // 0..1.
    static float Fbm(float x, float y, int px, int py, int octaves, uint32_t seed,
                     float gain = 0.5f);
    // Cellular noise: the distance to the nearest feature point (F1) in cells, and the id of its
    // cell for per-cell colour.
    struct Cell {
        float distance;
        float second;  // distance to the second nearest point (F2)
        uint32_t id;
    };
    static Cell Worley(float x, float y, int px, int py, uint32_t seed);
};

}  // namespace kravix
