#include "ui/skins.h"

#include <array>
#include <future>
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

namespace {

struct CachedSkin {
  std::unique_ptr<const gfx::Image> image;
  std::future<gfx::Image> pending;  // a decode started ahead, not taken yet
};

// One UI thread, no lock: the program never calls the two below from anywhere else; a decode started ahead
// touches nothing here.
CachedSkin& CacheSlot(SkinId id, int scale) {
  static std::array<std::array<CachedSkin, kSkinCount>, kMaxSkinScale> cache;
  if (scale < 1 || scale > kMaxSkinScale) throw std::out_of_range("no skin pictures at scale " + std::to_string(scale));
  return cache.at(static_cast<size_t>(scale - 1)).at(static_cast<size_t>(id));
}

gfx::Image Decode(SkinId id, int scale, std::span<const uint8_t> png) {
  try {
    return gfx::DecodePng(png.data(), png.size());
  } catch (const gfx::PngError& e) {
    throw gfx::PngError(SkinPngName(id, scale) + ": " + e.what());
  }
}

}  // namespace

void DecodeSkinAhead(SkinId id, int scale) {
  try {
    CachedSkin& slot = CacheSlot(id, scale);
    if (slot.image || slot.pending.valid()) return;
    const std::span<const uint8_t> png = SkinPngBytes(id, scale);
    slot.pending = std::async(std::launch::async, [id, scale, png] { return Decode(id, scale, png); });
  } catch (const std::exception&) {
    // No such picture, or no thread to spare: Skin() decodes it when it is needed and reports what fails.
  }
}

const gfx::Image& Skin(SkinId id, int scale) {
  CachedSkin& slot = CacheSlot(id, scale);
  if (!slot.image) {
    if (slot.pending.valid()) {
      std::future<gfx::Image> pending = std::move(slot.pending);
      slot.image = std::make_unique<const gfx::Image>(pending.get());
    } else {
      slot.image = std::make_unique<const gfx::Image>(Decode(id, scale, SkinPngBytes(id, scale)));
    }
    TARSEL_STARTUP_MARK(SkinFileName(id));
  }
  return *slot.image;
}

}  // namespace tarsel::ui
