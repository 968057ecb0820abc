#pragma once
// A small picture to paint on: shapes are filled with 4 x 4 samples per pixel, so edges are
// smooth at any size, and blended over what is already there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace menuart {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

struct Point {
    float x = 0, y = 0;
};

using Polygon = std::vector<Point>;
// Whether a point (in pixels, y down) is inside a shape.
using Shape = std::function<bool(float x, float y)>;
// The colour of a shape at a point, for gradients.
using Paint = std::function<Rgba(float x, float y)>;

class Picture {
  public:
    Picture(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Rgba colour);
    void Set(int x, int y, Rgba c);
    Rgba Get(int x, int y) const;
    bool WritePng(const std::string& file) const;

  private:
    int w_, h_;
    std::vector<Rgba> px_;
};

Shape Circle(float cx, float cy, float r);
Shape Ring(float cx, float cy, float r0, float r1);
Shape Inside(Polygon p);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);
// A polygon turned by `degrees` about (cx, cy) and scaled by `s` from it.
Polygon Transformed(const Polygon& p, float cx, float cy, float degrees, float s = 1.0f);
// A star of `points` tips between radii r1 (inner) and r0 (outer), tip up.
Polygon Star(float cx, float cy, float r0, float r1, int points);
// A regular polygon of `n` corners, first corner up.
Polygon Regular(float cx, float cy, float r, int n, float turn = 0.0f);

Rgba Mix(Rgba a, Rgba b, float t);
Rgba Hex(uint32_t rgb, float a = 1.0f);
// A vertical gradient from `top` at y0 to `bottom` at y1.
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1);

}  // namespace menuart
