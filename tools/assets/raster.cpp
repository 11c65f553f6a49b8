#include "raster.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace art {
namespace {

constexpr int kSamples = 4;  // per axis

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
uint8_t to8(double v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0)); }

Color over(Color src, Color dst) {
  const double a = src.a + dst.a * (1 - src.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](double s, double d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void put_le16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put_le32(std::vector<uint8_t>& out, uint32_t v) {
  put_le16(out, v & 0xFFFF);
  put_le16(out, v >> 16);
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + path);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}

void chunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
  put_be32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  put_be32(out, static_cast<uint32_t>(crc));
}

void write_png(const std::string& path, int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> raw;
  const size_t stride = static_cast<size_t>(width) * channels;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none (the decoder's tests cover the other filters)
    raw.insert(raw.end(), pixels.begin() + y * stride, pixels.begin() + (y + 1) * stride);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("zlib failed for " + path);
  packed.resize(size);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_be32(header, static_cast<uint32_t>(width));
  put_be32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  write_file(path, out);
}

}  // namespace

Color rgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

Color mix(Color x, Color y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Shape circle(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape rounded_rect(double x0, double y0, double x1, double y1, double radius) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  return [=](double x, double y) {
    const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
  };
}

Shape segment(double ax, double ay, double bx, double by, double half_width) {
  return [=](double x, double y) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - dx * t, py - dy * t) - half_width;
  };
}

Shape polygon(std::vector<std::pair<double, double>> pts) {
  return [pts = std::move(pts)](double x, double y) {
    double d = 1e18;
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const auto [xi, yi] = pts[i];
      const auto [xj, yj] = pts[j];
      const double ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      const double len2 = ex * ex + ey * ey;
      const double t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0, 1.0) : 0.0;
      d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
      if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
    }
    return inside ? -d : d;
  };
}

Shape united(Shape a, Shape b) {
  return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
Shape subtracted(Shape a, Shape b) {
  return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
Shape intersected(Shape a, Shape b) {
  return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}
Shape ring(Shape s, double half_width) {
  return [=](double x, double y) { return std::abs(s(x, y)) - half_width; };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
  const double scale = std::min(rx, ry);
  return [=](double x, double y) { return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * scale; };
}

Shape grown(Shape s, double by) {
  return [=](double x, double y) { return s(x, y) - by; };
}
Shape moved(Shape s, double dx, double dy) {
  return [=](double x, double y) { return s(x - dx, y - dy); };
}
Shape mirrored(Shape s, double axis) {
  return [=](double x, double y) { return s(2 * axis - x, y); };
}

Path& Path::line(double x, double y) {
  points_.push_back({x, y});
  return *this;
}

Path& Path::quad(double cx, double cy, double x, double y) {
  const auto [x0, y0] = points_.back();
  constexpr int kSteps = 16;
  for (int i = 1; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps, u = 1 - t;
    points_.push_back({u * u * x0 + 2 * u * t * cx + t * t * x, u * u * y0 + 2 * u * t * cy + t * t * y});
  }
  return *this;
}

Path& Path::cubic(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  const auto [x0, y0] = points_.back();
  constexpr int kSteps = 24;
  for (int i = 1; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    points_.push_back({a * x0 + b * c1x + c * c2x + d * x, a * y0 + b * c1y + c * c2y + d * y});
  }
  return *this;
}

Shape stroke(const std::vector<Point>& points, double half_width) {
  return [=](double x, double y) {
    double d = 1e18;
    for (size_t i = 1; i < points.size(); ++i) {
      const auto [ax, ay] = points[i - 1];
      const auto [bx, by] = points[i];
      const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
      const double len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
      d = std::min(d, std::hypot(px - dx * t, py - dy * t));
    }
    return d - half_width;
  };
}

Paint solid(Color c) {
  return [=](double, double) { return c; };
}
Paint vertical_gradient(double y0, Color top, double y1, Color bottom) {
  return [=](double, double y) { return mix(top, bottom, clamp01((y - y0) / (y1 - y0))); };
}

Paint linear_gradient(double x0, double y0, double x1, double y1, std::vector<std::pair<double, Color>> stops) {
  return [=](double x, double y) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double t = clamp01(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy));
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
      if (t <= stops[i].first)
        return mix(stops[i - 1].second, stops[i].second,
                   (t - stops[i - 1].first) / std::max(1e-9, stops[i].first - stops[i - 1].first));
    return stops.back().second;
  };
}

Paint radial_gradient(double cx, double cy, double radius, Color centre, Color edge) {
  return [=](double x, double y) { return mix(centre, edge, clamp01(std::hypot(x - cx, y - cy) / radius)); };
}

Canvas::Canvas(int width, int height, double scale)
    : width_(static_cast<int>(std::lround(width * scale))),
      height_(static_cast<int>(std::lround(height * scale))),
      scale_(scale),
      pixels_(static_cast<size_t>(width_) * height_, Color{0, 0, 0, 0}) {}

void Canvas::fill(const Shape& units, const Paint& paint) {
  // The shape measured in pixels: a uniform scale keeps every distance a lower bound of the true one, so the
  // reaches below (which are about pixels and samples) hold at any scale. At scale 1 both divisions and the
  // product are exact, so the pixels are the same as before there were scales.
  const double s = scale_;
  const auto shape = [&](double x, double y) { return units(x / s, y / s) * s; };
  // Every shape here gives a distance that is never larger than the true one, inside or outside. So a
  // tile whose centre lies far enough outside cannot have a sample covered and is skipped whole, and a
  // pixel (or tile) that lies far enough inside has every sample covered without testing each one.
  constexpr int kTile = 16;
  constexpr double kTileReach = kTile * 0.7072 + 1.5;  // centre of a tile to its farthest sample, and more
  constexpr double kPixelReach = 0.54;                 // centre of a pixel to its farthest sample
  for (int ty = 0; ty < height_; ty += kTile) {
    for (int tx = 0; tx < width_; tx += kTile) {
      const double tile_distance = shape(tx + kTile / 2.0, ty + kTile / 2.0);
      if (tile_distance > kTileReach) continue;
      const bool tile_inside = tile_distance < -kTileReach;
      for (int y = ty; y < std::min(ty + kTile, height_); ++y) {
        for (int x = tx; x < std::min(tx + kTile, width_); ++x) {
          const double cx = x + 0.5, cy = y + 0.5;
          int covered = kSamples * kSamples;
          if (!tile_inside) {
            const double distance = shape(cx, cy);
            if (distance > 1.5) continue;  // far outside: no sample can be covered
            if (distance >= -kPixelReach) {
              covered = 0;
              for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                  if (shape(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) <= 0) ++covered;
              if (covered == 0) continue;
            }
          }
          Color c = paint(cx / s, cy / s);
          c.a *= static_cast<double>(covered) / (kSamples * kSamples);
          auto& p = pixels_[static_cast<size_t>(y) * width_ + x];
          p = over(c, p);
        }
      }
    }
  }
}

void Canvas::draw(const Canvas& src, int left, int top) {
  if (src.scale_ != scale_) throw std::logic_error("a canvas drawn onto one of another scale");
  left = static_cast<int>(std::lround(left * scale_));
  top = static_cast<int>(std::lround(top * scale_));
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const int dx = left + x, dy = top + y;
      if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) continue;
      auto& p = pixels_[static_cast<size_t>(dy) * width_ + dx];
      p = over(src.at(x, y), p);
    }
}

void Canvas::fill_all(const Paint& paint) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      auto& p = pixels_[static_cast<size_t>(y) * width_ + x];
      p = over(paint((x + 0.5) / scale_, (y + 0.5) / scale_), p);
    }
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> out;
  out.reserve(pixels_.size() * 4);
  for (const auto& p : pixels_) {
    const uint8_t a = to8(p.a);
    // Fully transparent pixels carry no colour, so the files compress well and compare exactly.
    if (a == 0) {
      out.insert(out.end(), {0, 0, 0, 0});
      continue;
    }
    out.insert(out.end(), {to8(p.r), to8(p.g), to8(p.b), a});
  }
  return out;
}

std::vector<uint8_t> Canvas::rgb8() const {
  std::vector<uint8_t> out;
  out.reserve(pixels_.size() * 3);
  for (const auto& p : pixels_) out.insert(out.end(), {to8(p.r * p.a), to8(p.g * p.a), to8(p.b * p.a)});
  return out;
}

void write_png_rgba(const std::string& path, const Canvas& canvas) {
  write_png(path, canvas.width(), canvas.height(), 4, canvas.rgba8());
}

void write_png_rgb(const std::string& path, const Canvas& canvas) {
  write_png(path, canvas.width(), canvas.height(), 3, canvas.rgb8());
}

void write_ico_32bpp(const std::string& path, const Canvas& canvas) {
  const int w = canvas.width(), h = canvas.height();
  const auto rgba = canvas.rgba8();
  const uint32_t mask_stride = ((w + 31) / 32) * 4;
  const uint32_t image_size = 40 + w * h * 4 + mask_stride * h;

  std::vector<uint8_t> out;
  put_le16(out, 0);  // reserved
  put_le16(out, 1);  // type: icon
  put_le16(out, 1);  // one image
  out.push_back(static_cast<uint8_t>(w));
  out.push_back(static_cast<uint8_t>(h));
  out.push_back(0);  // no palette
  out.push_back(0);
  put_le16(out, 1);   // planes
  put_le16(out, 32);  // bits per pixel
  put_le32(out, image_size);
  put_le32(out, 6 + 16);  // offset of the image

  put_le32(out, 40);  // BITMAPINFOHEADER
  put_le32(out, static_cast<uint32_t>(w));
  put_le32(out, static_cast<uint32_t>(h * 2));  // colour rows and mask rows
  put_le16(out, 1);
  put_le16(out, 32);
  put_le32(out, 0);  // BI_RGB
  put_le32(out, w * h * 4 + mask_stride * h);
  put_le32(out, 0);
  put_le32(out, 0);
  put_le32(out, 0);
  put_le32(out, 0);
  for (int y = h - 1; y >= 0; --y)  // bottom-up BGRA
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  for (int y = h - 1; y >= 0; --y) {  // AND mask: set where fully transparent
    std::vector<uint8_t> row(mask_stride, 0);
    for (int x = 0; x < w; ++x)
      if (rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  write_file(path, out);
}

}  // namespace art
