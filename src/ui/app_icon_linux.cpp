#include "ui/app_icon_linux.h"

#include <gdk/gdk.h>

#include "core/graphics/png_decoder.h"
#include "platform_linux/glib_owners.h"
#include "shell/application_icon_linux.h"

namespace tarsel::ui {
namespace {

// Window managers draw a window's icon at 128 pixels at most (a window switcher); a larger one would only
// make every window's icon property bigger.
constexpr int kLargestWindowIcon = 128;

GObjectPtr<GdkPixbuf> DecodedIcon(int size) {
  const std::span<const uint8_t> png = ApplicationIconPng(size);
  gfx::Image icon = gfx::DecodePng(png.data(), png.size());
  // The decoded words are cairo's premultiplied ARGB; GDK turns them into the pixbuf's straight RGBA.
  const CairoSurfaceOwner surface(
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(icon.pixels.data()), CAIRO_FORMAT_ARGB32,
                                          icon.width, icon.height, icon.width * 4));
  return GObjectPtr<GdkPixbuf>::Adopt(gdk_pixbuf_get_from_surface(surface.get(), 0, 0, icon.width, icon.height));
}

}  // namespace

std::vector<GObjectPtr<GdkPixbuf>> ApplicationIcons() {
  std::vector<GObjectPtr<GdkPixbuf>> icons;
  icons.push_back(DecodedIcon(32));
  for (const int size : kApplicationIconSizes)
    if (size != 32 && size <= kLargestWindowIcon) icons.push_back(DecodedIcon(size));
  return icons;
}

}  // namespace tarsel::ui
