#include "core/text/download_figures.h"

#include <algorithm>

#include "core/text/texts.h"

namespace tarsel {
namespace {

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * 1024;

std::string Size(uint64_t bytes) {
  if (bytes < kMiB) return std::to_string(bytes / kKiB) + " KB";
  const uint64_t tenths = bytes / kMiB * 10 + bytes % kMiB * 10 / kMiB;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::string DownloadFiguresText(uint64_t received, std::optional<uint64_t> total) {
  std::string text = std::string(kDownloadReceived) + Size(received);
  if (total) text += " / " + Size(*total);
  return text;
}

std::optional<double> DownloadFraction(uint64_t received, std::optional<uint64_t> total) {
  if (!total) return std::nullopt;
  if (*total == 0) return 1.0;
  return std::min(1.0, static_cast<double>(received) / static_cast<double>(*total));
}

}  // namespace tarsel
