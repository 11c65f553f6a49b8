// What the player reads while the new program downloads, and when the window that shows it appears.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tarsel {

// A fetch that ends sooner than this shows no progress window: a fast start or update looks as it always did.
inline constexpr std::chrono::milliseconds kProgressWindowDelay{500};

// "已下载 1.5 MB / 2.0 MB", or "已下载 1.5 MB" while the length is not known; below 1 MB in whole KB. Figures are
// rounded down, so the received one never shows the total before the last byte.
std::string DownloadFiguresText(uint64_t received, std::optional<uint64_t> total);

// The part received, 0 to 1, when the length is known.
std::optional<double> DownloadFraction(uint64_t received, std::optional<uint64_t> total);

}  // namespace tarsel
