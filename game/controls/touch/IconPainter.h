#pragma once
// Draws the flat icons of the controls and the HUD into a texture: shapes given by their signed
// distance (negative inside), smoothed over one texel, painted over each other or cut out.
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Sprite.h"

namespace kravix {

struct Shape {
    // Signed distance in design units from a point to the outline.
    std::function<float(Vector2)> distance;
    // Nothing outside changes (design units).
    Rect bounds;
};

namespace shapes {
Shape Circle(Vector2 c, float r);
Shape Ring(Vector2 c, float r, float width);
// An arc of a ring from angle a0 to a1 (degrees, counter-clockwise from +x).
Shape Arc(Vector2 c, float r, float width, float a0, float a1);
Shape Box(Vector2 c, Vector2 half, float corner = 0.0f);
// A stroke from a to b with round ends.
Shape Line(Vector2 a, Vector2 b, float width);
// A filled polygon (any winding, may be concave).
Shape Polygon(std::vector<Vector2> points);
Shape Ellipse(Vector2 c, Vector2 radii);
// The outline of a shape, `width` thick.
Shape Outline(const Shape& s, float width);
}  // namespace shapes

class IconPainter {
  public:
    // Shapes are given in design units; `scale` texels per unit (an icon designed on a 128 grid
    // drawn 176 texels wide has scale 176 / 128).
    IconPainter(int width, int height, float scale = 1.0f);

    int width() const { return width_; }
    int height() const { return height_; }

    // Paints the shape over what is there.
    IconPainter& Fill(const Shape& s, Color c);
    // Makes the shape transparent.
    IconPainter& Cut(const Shape& s);

    Color Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
    std::shared_ptr<Sprite> ToSprite() const;

  private:
    template <class F>
    void Each(const Shape& s, F&& f);
    int width_, height_;
    float scale_;
    std::vector<Color> pixels_;
};

}  // namespace kravix
