// Move-only owners for the GLib, GIO, GDK and cairo values that are not GObjects: each is freed once, by its own
// function, when its owner goes.
#pragma once

#include <cairo.h>
#include <gdk/gdk.h>
#include <glib.h>

#include <memory>

namespace tarsel {

template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};

using GErrorOwner = std::unique_ptr<GError, FreeWith<g_error_free>>;
using GBytesOwner = std::unique_ptr<GBytes, FreeWith<g_bytes_unref>>;
using GStringOwner = std::unique_ptr<char, FreeWith<g_free>>;
using GListOwner = std::unique_ptr<GList, FreeWith<g_list_free>>;
using CairoSurfaceOwner = std::unique_ptr<cairo_surface_t, FreeWith<cairo_surface_destroy>>;
using GdkEventOwner = std::unique_ptr<GdkEvent, FreeWith<gdk_event_free>>;
using CairoRegionOwner = std::unique_ptr<cairo_region_t, FreeWith<cairo_region_destroy>>;

}  // namespace tarsel
