#include "core/graphics/layers.h"

#include <stdexcept>
#include <string>

namespace tarsel::gfx {
namespace {

Rect Scaled(const Rect& r, int scale) { return {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale}; }

}  // namespace

Image Enlarged(const Image& picture, int factor) {
  if (factor < 1) throw std::invalid_argument("enlarging by less than 1");
  Image big{picture.width * factor, picture.height * factor, {}};
  big.pixels.resize(static_cast<size_t>(big.width) * big.height);
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) big.at(x, y) = picture.at(x / factor, y / factor);
  return big;
}

void ComposeLayers(Image& frame, Rgb background, const std::vector<Layer>& layers, int frame_scale) {
  FillRect(frame, {0, 0, frame.width, frame.height}, background);
  for (const Layer& layer : layers) {
    if (!layer.picture) continue;
    const Rect bounds = Scaled(layer.bounds, frame_scale);
    if (layer.stretch) {
      // Stretched, a picture of any scale fills the bounds; its own density gives the detail.
      DrawStretched(frame, *layer.picture, bounds);
    } else if (layer.picture_scale == frame_scale) {
      DrawOver(frame, *layer.picture, bounds.left, bounds.top, bounds);
    } else {
      if (layer.picture_scale < 1 || frame_scale % layer.picture_scale != 0)
        throw std::invalid_argument("a picture for scale " + std::to_string(layer.picture_scale) + " on a frame at " +
                                    std::to_string(frame_scale));
      DrawOver(frame, Enlarged(*layer.picture, frame_scale / layer.picture_scale), bounds.left, bounds.top, bounds);
    }
  }
}

}  // namespace tarsel::gfx
