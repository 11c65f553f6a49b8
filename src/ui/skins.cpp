#include "ui/skins.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/graphics/png_decoder.h"
#include "services/startup_trace.h"

namespace tarsel::ui {

const char* SkinFileName(SkinId id) {
  switch (id) {
    case SkinId::kLoginBackground:
      return "login_background";
    case SkinId::kCloseNormal:
      return "close_normal";
    case SkinId::kCloseHover:
      return "close_hover";
    case SkinId::kTitleLeft:
      return "title_left";
    case SkinId::kTitleMiddle:
      return "title_middle";
    case SkinId::kTitleRight:
      return "title_right";
    case SkinId::kFoot:
      return "foot";
  }
  return "";
}

std::string SkinPngName(SkinId id, int scale) {
  switch (scale) {
    case 1:
      return std::string(SkinFileName(id)) + ".png";
    case 2:
      return std::string(SkinFileName(id)) + "@2x.png";
  }
  throw std::out_of_range("no skin pictures at scale " + std::to_string(scale));
}

const gfx::Image& Skin(SkinId id, int scale) {
  // One UI thread, no lock: the program never calls this from anywhere else.
  static std::array<std::array<std::unique_ptr<const gfx::Image>, kSkinCount>, kMaxSkinScale> cache;
  if (scale < 1 || scale > kMaxSkinScale) throw std::out_of_range("no skin pictures at scale " + std::to_string(scale));
  auto& slot = cache.at(static_cast<size_t>(scale - 1)).at(static_cast<size_t>(id));
  if (!slot) {
    const std::span<const uint8_t> png = SkinPngBytes(id, scale);
    try {
      slot = std::make_unique<const gfx::Image>(gfx::DecodePng(png.data(), png.size()));
    } catch (const gfx::PngError& e) {
      throw gfx::PngError(SkinPngName(id, scale) + ": " + e.what());
    }
    TARSEL_STARTUP_MARK(SkinFileName(id));
  }
  return *slot;
}

}  // namespace tarsel::ui
