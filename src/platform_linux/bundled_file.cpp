#include "platform_linux/bundled_file.h"

#include <gio/gio.h>

#include <map>
#include <stdexcept>

#include "platform_linux/glib_owners.h"

namespace tarsel {

std::span<const uint8_t> BundledFile(const std::string& path) {
  // Kept for the run: callers hold on to the bytes. One UI thread, so no lock.
  static std::map<std::string, GBytesOwner> files;
  auto found = files.find(path);
  if (found == files.end()) {
    GError* raw_error = nullptr;
    GBytesOwner bytes(g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, &raw_error));
    const GErrorOwner error(raw_error);
    if (!bytes) throw std::runtime_error(path + ": " + (error ? error->message : "not in the program's bundle"));
    found = files.emplace(path, std::move(bytes)).first;
  }
  gsize size = 0;
  const void* data = g_bytes_get_data(found->second.get(), &size);
  return {static_cast<const uint8_t*>(data), size};
}

}  // namespace tarsel
