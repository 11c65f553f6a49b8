// A picture of a game window as the screen shows it, saved under the build tree for people to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "game_fixture.h"
#include "support/png_builder.h"
#include "support/win/screen.h"
#include "support/win/wine_paths.h"

namespace tarsel::test {
namespace {

void SavePng(const gfx::Image& image, const std::string& unix_path) {
  RawPicture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.channels = 3;
  // Appends three samples a pixel, matching channels above, in the order the image stores them; a
  // 2 by 2 image gives 12.
  for (uint32_t pixel : image.pixels) {
    const gfx::Rgb c = gfx::ColorOf(pixel);
    picture.samples.insert(picture.samples.end(), {c.r, c.g, c.b});
  }
  // Binary mode matters: text mode on Windows would write each byte 10 as 13, 10 and spoil the
  // PNG.
  std::ofstream out(WinePath(unix_path).c_str(), std::ios::binary);
  out << BuildPng(picture);
}

TEST_F(GameWindowTest, Screenshot) {
  ui::TFormMain* game = HandOff("/game/server_list_pc?uid=1");
  ASSERT_NE(game, nullptr);
  // Both waits come before the capture, which copies whatever the screen shows at that moment,
  // even a half-drawn window.
  ASSERT_TRUE(PumpUntil([&] { return TitleBarShows(*game); }));
  ASSERT_TRUE(PumpUntilPainted(game->handle()));
  const gfx::Rect r = WindowRect(game->handle());
  const std::string path = std::string(TARSEL_BINARY_DIR) + "/game_window.png";
  SavePng(CaptureScreen({r.left, r.top, r.right, r.bottom}), path);
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  // SavePng reports no write error, so the file itself is checked: a missing one fails here, an
  // empty one on the next line.
  ASSERT_TRUE(GetFileAttributesExW(WinePath(path).c_str(), GetFileExInfoStandard, &data));
  EXPECT_GT(data.nFileSizeLow, 0u);
  RecordProperty("screenshot", path);
}

}  // namespace
}  // namespace tarsel::test
