// The skin pictures of the Linux program: PNG files in its GResource bundle, under /tarsel/skins.
#include "platform_linux/bundled_file.h"
#include "ui/skins.h"

namespace tarsel::ui {

std::span<const uint8_t> SkinPngBytes(SkinId id, int scale) {
  return BundledFile("/tarsel/skins/" + SkinPngName(id, scale));
}

}  // namespace tarsel::ui
