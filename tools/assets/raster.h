// A tiny anti-aliased rasteriser for the launcher's artwork. Shapes are signed-distance functions
// sampled 4 x 4 times per pixel, so edges come out smooth and every run gives the same bytes.
// Pictures are drawn in their own units (pixels at 96 dots per inch) on a canvas of any density: a canvas
// at scale 2 samples the same shapes at twice the density, so its picture has real detail at twice the size
// rather than enlarged pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;  // straight (not premultiplied), 0..1
};

Color rgb(int r, int g, int b, double a = 1.0);
Color mix(Color x, Color y, double t);

// Signed distance from a point to a shape: negative inside, positive outside, in pixels.
using Shape = std::function<double(double x, double y)>;
// Colour of a fill at a point (gradients, textures); alpha is multiplied by the shape's coverage.
using Paint = std::function<Color(double x, double y)>;

Shape circle(double cx, double cy, double r);
Shape rounded_rect(double x0, double y0, double x1, double y1, double radius);
Shape segment(double ax, double ay, double bx, double by, double half_width);
Shape polygon(std::vector<std::pair<double, double>> points);
Shape united(Shape a, Shape b);
Shape subtracted(Shape a, Shape b);
Shape intersected(Shape a, Shape b);
Shape ring(Shape s, double half_width);  // the outline of a shape
// An ellipse. Its distance is the scaled one, which never exceeds the true distance (enough for coverage).
Shape ellipse(double cx, double cy, double rx, double ry);
Shape grown(Shape s, double by);  // negative `by` shrinks
Shape moved(Shape s, double dx, double dy);
// Shapes mirrored about the vertical line x = axis.
Shape mirrored(Shape s, double axis);

using Point = std::pair<double, double>;

// Outlines made of straight and curved pieces, flattened into polygon points.
class Path {
 public:
  explicit Path(double x, double y) { points_.push_back({x, y}); }
  Path& line(double x, double y);
  Path& quad(double cx, double cy, double x, double y);  // quadratic Bezier
  Path& cubic(double c1x, double c1y, double c2x, double c2y, double x, double y);
  const std::vector<Point>& points() const { return points_; }
  Shape shape() const { return polygon(points_); }

 private:
  std::vector<Point> points_;
};

// A stroke of constant width along the points of a path (an open polyline).
Shape stroke(const std::vector<Point>& points, double half_width);

Paint solid(Color c);
Paint vertical_gradient(double y0, Color top, double y1, Color bottom);
// Colour stops along the line from (x0, y0) to (x1, y1); positions 0..1, ascending.
Paint linear_gradient(double x0, double y0, double x1, double y1, std::vector<std::pair<double, Color>> stops);
Paint radial_gradient(double cx, double cy, double radius, Color centre, Color edge);

class Canvas {
 public:
  // A picture `width` x `height` units large, held as round(width * scale) x round(height * scale) pixels.
  Canvas(int width, int height, double scale = 1.0);
  // The size in pixels (at scale 1 the same as in units).
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels per unit.
  double scale() const { return scale_; }

  // Source-over compositing of `paint` where `shape` covers the pixel; both take units.
  void fill(const Shape& shape, const Paint& paint);
  void fill(const Shape& shape, Color c) { fill(shape, solid(c)); }
  // Per-pixel paint over the whole canvas (for backgrounds), sampled at each pixel's centre.
  void fill_all(const Paint& paint);
  // Source-over of another canvas of the same scale with its top-left corner at (left, top), in units.
  void draw(const Canvas& src, int left, int top);

  // Pixels, not units.
  Color at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

  // 8-bit RGBA rows, top to bottom, alpha rounded; `opaque` drops the alpha channel (RGB).
  std::vector<uint8_t> rgba8() const;
  std::vector<uint8_t> rgb8() const;

 private:
  int width_;
  int height_;
  double scale_;
  std::vector<Color> pixels_;
};

// Writes 8-bit RGBA (colour type 6) or RGB (colour type 2) PNG files.
void write_png_rgba(const std::string& path, const Canvas& canvas);
void write_png_rgb(const std::string& path, const Canvas& canvas);
// Writes an icon file with one 32-bit image (BGRA with alpha, plus the AND mask).
void write_ico_32bpp(const std::string& path, const Canvas& canvas);

}  // namespace art
