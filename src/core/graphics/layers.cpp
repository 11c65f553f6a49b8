#include "core/graphics/layers.h"

namespace tarsel::gfx {

void ComposeLayers(Image& frame, Rgb background, const std::vector<Layer>& layers) {
  FillRect(frame, {0, 0, frame.width, frame.height}, background);
  for (const Layer& layer : layers) {
    if (!layer.picture) continue;
    if (layer.stretch) {
      DrawStretched(frame, *layer.picture, layer.bounds);
    } else {
      DrawOver(frame, *layer.picture, layer.bounds.left, layer.bounds.top, layer.bounds);
    }
  }
}

}  // namespace tarsel::gfx
