#include "core/text/download_figures.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;

struct FiguresCase {
  uint64_t received;
  std::optional<uint64_t> total;
  const char* text;
  std::optional<double> fraction;
};

class DownloadFigures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(DownloadFigures, ShowTheBytesAndOfHowMany) {
  const FiguresCase& c = GetParam();
  EXPECT_EQ(DownloadFiguresText(c.received, c.total), c.text);
  EXPECT_EQ(DownloadFraction(c.received, c.total), c.fraction);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DownloadFigures,
    ::testing::Values(FiguresCase{0, std::nullopt, "已下载 0 KB", std::nullopt},
                      FiguresCase{1023, 2 * kMiB, "已下载 0 KB / 2.0 MB", 1023.0 / (2 * kMiB)},
                      FiguresCase{kMiB - 1, std::nullopt, "已下载 1023 KB", std::nullopt},
                      FiguresCase{kMiB, 2 * kMiB, "已下载 1.0 MB / 2.0 MB", 0.5},
                      FiguresCase{3 * kMiB / 2, 2 * kMiB, "已下载 1.5 MB / 2.0 MB", 0.75},
                      // Rounded down: the last byte, not the one before it, shows the total.
                      FiguresCase{2 * kMiB - 1, 2 * kMiB, "已下载 1.9 MB / 2.0 MB", (2.0 * kMiB - 1) / (2 * kMiB)},
                      FiguresCase{2 * kMiB, 2 * kMiB, "已下载 2.0 MB / 2.0 MB", 1.0},
                      FiguresCase{64 * kMiB, std::nullopt, "已下载 64.0 MB", std::nullopt},
                      FiguresCase{0, 0, "已下载 0 KB / 0 KB", 1.0},
                      // More than announced never shows a bar past its end.
                      FiguresCase{3 * kMiB, 2 * kMiB, "已下载 3.0 MB / 2.0 MB", 1.0}));

}  // namespace
}  // namespace tarsel
