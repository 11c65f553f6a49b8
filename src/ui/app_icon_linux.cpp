#include "ui/app_icon_linux.h"

#include <gdk/gdk.h>

#include "core/graphics/png_decoder.h"
#include "platform_linux/glib_owners.h"
#include "shell/desktop_entry_linux.h"

namespace tarsel::ui {

GObjectPtr<GdkPixbuf> ApplicationIcon() {
  const std::span<const uint8_t> png = ApplicationIconPng();
  gfx::Image icon = gfx::DecodePng(png.data(), png.size());
  // The decoded words are cairo's premultiplied ARGB; GDK turns them into the pixbuf's straight RGBA.
  const CairoSurfaceOwner surface(
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(icon.pixels.data()), CAIRO_FORMAT_ARGB32,
                                          icon.width, icon.height, icon.width * 4));
  return GObjectPtr<GdkPixbuf>::Adopt(gdk_pixbuf_get_from_surface(surface.get(), 0, 0, icon.width, icon.height));
}

}  // namespace tarsel::ui
