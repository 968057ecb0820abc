/*
 * Paints pictures from shapes that are functions answering whether a point is inside. The builders
 * only combine such functions and hold their own copies of what they need; pixels change when Fill
 * samples the result or Set writes one directly. Colours stay as floats, not multiplied by their
 * alpha, until WritePng rounds them to bytes.
 */
#include "tools/menuart/Canvas.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace menuart {

// A new picture is fully transparent, stored row by row from the top.
Picture::Picture(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Rgba{0, 0, 0, 0}) {}

// Replaces the pixel without blending. The position is not checked, so x and y must lie inside the
// picture; the same goes for Get.
void Picture::Set(int x, int y, Rgba c) {
    px_[static_cast<size_t>(y * w_ + x)] = c;
}

Rgba Picture::Get(int x, int y) const {
    return px_[static_cast<size_t>(y * w_ + x)];
}

void Picture::Fill(const Shape& shape, const Paint& paint) {
    constexpr int kSamples = 4;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            int in = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (shape(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++in;
            if (in == 0) continue;
            const float cover = static_cast<float>(in) / (kSamples * kSamples);
            // The paint is asked once, at the pixel's centre, even if only a corner of the pixel
            // is covered. With 8 of 16 samples inside, a paint alpha of 0.8 becomes 0.4.
            Rgba src = paint(x + 0.5f, y + 0.5f);
            src.a *= cover;
            Rgba& dst = px_[static_cast<size_t>(y * w_ + x)];
            // Both colours are weighted by their alpha and divided by the combined one, since
            // stored colours are not premultiplied. Half-transparent white over opaque black gives
            // 0.5 grey with alpha 1. A combined alpha of 0 is skipped to avoid dividing by it.
            const float a = src.a + dst.a * (1.0f - src.a);
            if (a <= 0.0f) continue;
            dst.r = (src.r * src.a + dst.r * dst.a * (1.0f - src.a)) / a;
            dst.g = (src.g * src.a + dst.g * dst.a * (1.0f - src.a)) / a;
            dst.b = (src.b * src.a + dst.b * dst.a * (1.0f - src.a)) / a;
            dst.a = a;
        }
}

void Picture::Fill(const Shape& shape, Rgba colour) {
    Fill(shape, [colour](float, float) { return colour; });
}

bool Picture::WritePng(const std::string& file) const {
    std::vector<uint8_t> bytes(px_.size() * 4);
    auto q = [](float v) {
        // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128. Clamping first keeps the value
        // within a byte.
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    for (size_t i = 0; i < px_.size(); ++i) {
        bytes[i * 4 + 0] = q(px_[i].r);
        bytes[i * 4 + 1] = q(px_[i].g);
        bytes[i * 4 + 2] = q(px_[i].b);
        bytes[i * 4 + 3] = q(px_[i].a);
    }
    return stbi_write_png(file.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
}

Shape Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// Compares squared distances, which saves the root; r0 is the inner radius and both rims belong to
// the ring.
Shape Ring(float cx, float cy, float r0, float r1) {
    return [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d <= r1 * r1 && d >= r0 * r0;
    };
}

Shape Inside(Polygon p) {
    return [p = std::move(p)](float x, float y) {
        bool in = false;
        // Each edge crossed to the right of the point flips the answer, so an odd count means
        // inside. `j` trails `i` and starts at the last corner, which closes the polygon. Level
        // edges fail the first test, so the division is not by zero.
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            if ((p[i].y > y) != (p[j].y > y) &&
                x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                in = !in;
        }
        return in;
    };
}

Shape Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

// With y pointing down, positive degrees turn clockwise on screen: 90 moves a corner from right of
// the centre to below it.
Polygon Transformed(const Polygon& p, float cx, float cy, float degrees, float s) {
    const float r = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(r), sn = std::sin(r);
    Polygon out;
    for (const Point& q : p) {
        const float dx = (q.x - cx) * s, dy = (q.y - cy) * s;
        out.push_back({cx + dx * c - dy * sn, cy + dx * sn + dy * c});
    }
    return out;
}

Polygon Star(float cx, float cy, float r0, float r1, int points) {
    Polygon p;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between r0 and r1. Five tips make ten corners 36 degrees apart,
        // beginning at -90 degrees, which is up.
        const float a = -3.14159265f / 2 + i * 3.14159265f / points;
        const float r = i % 2 == 0 ? r0 : r1;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

Polygon Regular(float cx, float cy, float r, int n, float turn) {
    Polygon p;
    for (int i = 0; i < n; ++i) {
        const float a = -3.14159265f / 2 + turn * 3.14159265f / 180.0f + i * 2 * 3.14159265f / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// `t` is not clamped here; values outside 0 to 1 run past the two colours.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba Hex(uint32_t rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](float, float y) {
        // Beyond y0 and y1 the end colours continue. The two must differ, as their distance is the
        // divisor.
        return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f));
    };
}

}  // namespace menuart
