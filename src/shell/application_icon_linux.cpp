#include "shell/application_icon_linux.h"

#include <string>

#include "platform_linux/bundled_file.h"

namespace tarsel {

std::span<const uint8_t> ApplicationIconPng(int size) {
  return BundledFile("/tarsel/icons/tarsel-" + std::to_string(size) + ".png");
}

}  // namespace tarsel
