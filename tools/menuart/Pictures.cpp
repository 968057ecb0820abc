/*
 * Paints the class buttons, coins, loading ring and sky strip. The buttons and coins are built as
 * layers from back to front around the centre, so the order of the Fill calls decides what stays
 * visible. The sky is computed pixel by pixel from gradients and noise, and its hills are then
 * filled over it. Both use noise that wraps across x, which is what lets the strip's edges meet.
 */
#include <algorithm>
#include <cmath>

#include "tools/menuart/Art.h"

namespace menuart {
namespace {

Shape Rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

Shape RoundRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        // qx and qy tell how far the point lies beyond the rectangle shrunk by `r`, and are 0
        // within it. Both are positive only in a corner, where the circle test rounds it off: in a
        // 20 x 20 square with r = 5, (1, 1) gives 16 + 16 > 25 and is outside, while (2, 2) gives
        // 18 and is inside.
        const float qx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
        const float qy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= r * r;
    };
}

// The class's sign on a 150 x 150 button: bullets, a cross, a wrench, a scope.
Shape ClassSign(int cls, float c) {
    switch (cls) {
        case 1: {  // three rifle rounds
            // Starts from a shape that contains nothing, so that each round can be joined on in
            // the same way.
            Shape s = [](float, float) { return false; };
            for (int i = -1; i <= 1; ++i) {
                const float x = c + i * 22.0f;
                s = Union(s, Union(Rect(x - 8, c - 18, x + 8, c + 34), Circle(x, c - 18, 8)));
                s = Union(s, Inside({{x - 8, c - 18}, {x, c - 40}, {x + 8, c - 18}}));
            }
            return s;
        }
        case 2:  // the medic's cross
            return Union(RoundRect(c - 13, c - 42, c + 13, c + 42, 5),
                         RoundRect(c - 42, c - 13, c + 42, c + 13, 5));
        case 3: {  // a wrench across the button
            const Polygon handle = Transformed(
                {{c - 8, c - 10}, {c + 8, c - 10}, {c + 8, c + 46}, {c - 8, c + 46}}, c, c, -45.0f);
            const float hx = c + 24.0f, hy = c - 24.0f;
            Shape head = Circle(hx, hy, 22);
            const Polygon jaw = Transformed(
                {{hx - 9, hy - 30}, {hx + 9, hy - 30}, {hx + 9, hy}, {hx - 9, hy}}, hx, hy, 45.0f);
            return Union(Inside(handle), Minus(head, Inside(jaw)));
        }
        // Class 4 ends up here, and so does any number without a case of its own. The hairs stop
        // 12 short of the centre, leaving a gap around the dot.
        default: {  // a scope's reticle
            Shape s = Ring(c, c, 30, 38);
            s = Union(s, Rect(c - 3, c - 50, c + 3, c - 12));
            s = Union(s, Rect(c - 3, c + 12, c + 3, c + 50));
            s = Union(s, Rect(c - 50, c - 3, c - 12, c + 3));
            s = Union(s, Rect(c + 12, c - 3, c + 50, c + 3));
            return Union(s, Circle(c, c, 4));
        }
    }
}

// Value noise that repeats every `period` cells across x.
float Noise(float x, float y, int period, unsigned seed) {
    auto hash = [&](int i, int j) {
        // The second modulo brings negative cells into range: with a period of 8, cell -1 becomes
        // 7. Only x wraps; y does not repeat.
        i = ((i % period) + period) % period;
        // Unsigned arithmetic wraps around by definition, so the same cell and seed give the same
        // value on each run.
        unsigned h = static_cast<unsigned>(i) * 374761393u + static_cast<unsigned>(j) * 668265263u +
                     seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - xi, fy = y - yi;
    // Eases the blend so that it is flat at the cell borders, which hides the grid: 0.25 becomes
    // about 0.16, and 0.5 stays 0.5.
    const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    const float a = hash(xi, yi), b = hash(xi + 1, yi), c = hash(xi, yi + 1),
                d = hash(xi + 1, yi + 1);
    // Blends the four corner values: u = v = 0 gives `a`, u = v = 1 gives `d`.
    return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

// Adds five layers of noise, each twice as fine and half as strong as the last. The weights add up
// to 0.96875, so the result stays below 1.
float Fbm(float x, float y, int period, unsigned seed) {
    float sum = 0, amp = 0.5f;
    for (int o = 0; o < 5; ++o) {
        sum += amp * Noise(x, y, period, seed + o);
        x *= 2;
        y *= 2;
        // The period doubles along with x; otherwise the finer layers would repeat more often than
        // the coarse one.
        period *= 2;
        amp *= 0.5f;
    }
    return sum;
}

}  // namespace

Picture ClassButton(int cls, bool active) {
    constexpr int kSize = 150;
    const float c = kSize / 2.0f;
    Picture p(kSize, kSize);
    // The dark disc is 4 pixels larger than the face painted over it and remains as a rim.
    p.Fill(Circle(c, c, 74), Rgba{0, 0, 0, 0.55f});
    if (active) {
        p.Fill(Circle(c, c, 70), Vertical(Hex(0xff7a2e), Hex(0xc23a00), 6, kSize - 6));
        p.Fill(Ring(c, c, 66, 70), Hex(0xffd2b0));
    } else {
        p.Fill(Circle(c, c, 70), Vertical(Hex(0x3a404c), Hex(0x171a20), 6, kSize - 6));
        p.Fill(Ring(c, c, 67, 70), Rgba{1, 1, 1, 0.25f});
    }
    const Shape sign = ClassSign(cls, c);
    // Sampling the sign up and to the left moves its shadow 1.5 right and 2.5 down. It goes on
    // before the sign, which then covers most of it.
    p.Fill([&](float x, float y) { return sign(x - 1.5f, y - 2.5f); }, Rgba{0, 0, 0, 0.4f});
    p.Fill(sign, active ? Hex(0xffffff) : Hex(0xbdbdbd));
    return p;
}

Picture Coin(int coin) {
    constexpr int kSize = 64;
    const float c = kSize / 2.0f;
    Picture p(kSize, kSize);
    // `coin` indexes both tables without a check, so it must be 0, 1 or 2.
    const Rgba light[] = {Hex(0x9fd8ff), Hex(0xdfe6ee), Hex(0xffe27a)};
    const Rgba dark[] = {Hex(0x1f5fae), Hex(0x6b7786), Hex(0xb07a10)};
    p.Fill(Circle(c, c, 31), Hex(0x101216));
    p.Fill(Circle(c, c, 28), Vertical(light[coin], dark[coin], 4, kSize - 4));
    p.Fill(Ring(c, c, 21, 23), Rgba{1, 1, 1, 0.45f});
    if (coin == 0) {  // a cut gem
        p.Fill(
            Inside(
                {{c - 13, c - 4}, {c - 6, c - 12}, {c + 6, c - 12}, {c + 13, c - 4}, {c, c + 14}}),
            Hex(0xffffff));
    } else if (coin == 1) {  // a credit chip
        p.Fill(RoundRect(c - 12, c - 9, c + 12, c + 9, 3), Hex(0x2a3340));
        p.Fill(Rect(c - 12, c - 2, c + 12, c + 2), Hex(0xdfe6ee));
    } else {  // a crown
        p.Fill(Inside({{c - 14, c + 10},
                       {c - 14, c - 8},
                       {c - 7, c},
                       {c, c - 13},
                       {c + 7, c},
                       {c + 14, c - 8},
                       {c + 14, c + 10}}),
               Hex(0xffffff));
    }
    return p;
}

// The missing quarter is the upper right one, since y runs down.
Picture LoadingRing() {
    constexpr int kSize = 128;
    const float c = kSize / 2.0f;
    Picture p(kSize, kSize);
    const Shape ring = Ring(c, c, 50, 62);
    // A quarter is left open, so the turn can be seen.
    p.Fill([&](float x, float y) { return ring(x, y) && !(x > c && y < c); }, Hex(0xffffff));
    return p;
}

Picture SkyStrip() {
    constexpr int kW = 1024, kH = 512;
    Picture p(kW, kH);
    const Rgba zenith = Hex(0x1d3f73), horizon = Hex(0xf3c79a), haze = Hex(0x9fb4cf);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Runs from 0 at the top to just under 1 at the bottom. The two gradients below both
            // reach `haze` at 0.72, so no line shows where they meet.
            const float t = static_cast<float>(y) / kH;
            Rgba c = t < 0.72f ? Mix(zenith, haze, std::pow(t / 0.72f, 1.4f))
                               : Mix(haze, horizon, (t - 0.72f) / 0.28f);
            // Clouds thin out towards the zenith and the horizon.
            const float band = std::clamp(1.0f - std::abs(t - 0.45f) / 0.35f, 0.0f, 1.0f);
            // 1024 pixels at 128 per cell make 8 cells, the same as the period, so the right edge
            // continues into the left. A change to the width or the divisor needs a matching
            // period. Cells are half as high as they are wide, which flattens the clouds.
            const float n = Fbm(x / 128.0f, y / 64.0f, 8, 7);
            // Noise up to 0.52 leaves clear sky, and cloud is full from about 0.83.
            const float cloud = std::clamp((n - 0.52f) * 3.2f, 0.0f, 1.0f) * band;
            const Rgba lit = Mix(Hex(0xffffff), Hex(0xffe3c4), t);
            c = Mix(c, lit, cloud * 0.85f);
            p.Set(x, y, c);
        }
    // Two ridges of far hills in the haze, each repeating across the strip.
    const auto ridge = [&](float base, float amp, unsigned seed, Rgba colour) {
        p.Fill(
            [=](float x, float y) {
                // Again 1024 / 256 = 4 cells match the period. The fixed second coordinate turns
                // the noise into a skyline: with base 470 and amp 110 it lies between about 363
                // and 470, and everything below it is filled.
                const float h = base - amp * Fbm(x / 256.0f, 0.5f, 4, seed);
                return y >= h;
            },
            colour);
    };
    // The paler ridge is painted first, so the darker and lower one stands in front of it.
    ridge(470, 110, 3, Hex(0x7f93b0));
    ridge(500, 80, 11, Hex(0x5b6d88));
    return p;
}

}  // namespace menuart
