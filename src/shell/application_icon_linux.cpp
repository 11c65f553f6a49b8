// The launcher's icon as the Linux program carries it: a PNG file in its resource bundle.
#include <gio/gio.h>

#include <stdexcept>
#include <string>

#include "shell/desktop_entry_linux.h"

namespace tarsel {

std::span<const uint8_t> ApplicationIconPng() {
  constexpr char kPath[] = "/tarsel/icon.png";
  // Looked up once; the bundle is part of the program, so the bytes stay for its whole life.
  static GBytes* const bytes = g_resources_lookup_data(kPath, G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) throw std::runtime_error(std::string("the program holds no icon at ") + kPath);
  gsize size = 0;
  const auto* data = static_cast<const uint8_t*>(g_bytes_get_data(bytes, &size));
  return {data, size};
}

}  // namespace tarsel
