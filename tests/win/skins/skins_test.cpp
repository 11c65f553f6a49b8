// The skin pictures as the windows get them: from the resources of the running module, decoded once, and
// copied to a device context through GDI. Each must be the committed picture, pixel for pixel, at both scales.
#include "ui/skins_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/graphics/png_decoder.h"
#include "platform_win/dib.h"
#include "platform_win/text.h"
#include "platform_win/unique_handle.h"
#include "platform_win/win32_error.h"
#include "support/temp_dir.h"
#include "support/win/wine_paths.h"

namespace tarsel {
namespace {

using ui::SkinId;

struct Committed {
  SkinId id;
  int scale;
  const char* file;
};
const Committed kSkins[] = {{SkinId::kLoginBackground, 1, "login_background.png"},
                            {SkinId::kCloseNormal, 1, "close_normal.png"},
                            {SkinId::kCloseHover, 1, "close_hover.png"},
                            {SkinId::kTitleLeft, 1, "title_left.png"},
                            {SkinId::kTitleMiddle, 1, "title_middle.png"},
                            {SkinId::kTitleRight, 1, "title_right.png"},
                            {SkinId::kFoot, 1, "foot.png"},
                            {SkinId::kLoginBackground, 2, "login_background@2x.png"},
                            {SkinId::kCloseNormal, 2, "close_normal@2x.png"},
                            {SkinId::kCloseHover, 2, "close_hover@2x.png"},
                            {SkinId::kTitleLeft, 2, "title_left@2x.png"},
                            {SkinId::kTitleMiddle, 2, "title_middle@2x.png"},
                            {SkinId::kTitleRight, 2, "title_right@2x.png"},
                            {SkinId::kFoot, 2, "foot@2x.png"}};

std::string CommittedBytes(const char* file) {
  return test::ReadFileBytes(test::WinePath(TARSEL_SOURCE_DIR "/assets/skins/" + std::string(file)));
}

gfx::Image CommittedImage(const char* file) {
  const std::string bytes = CommittedBytes(file);
  return gfx::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(Skins, EveryPictureLoadsFromThisProgramsResourcesAsCommitted) {
  for (const auto& skin : kSkins) {
    SCOPED_TRACE(skin.file);
    EXPECT_EQ(ui::SkinPngName(skin.id, skin.scale), skin.file);
    const gfx::Image& loaded = ui::Skin(skin.id, skin.scale);
    const gfx::Image expected = CommittedImage(skin.file);
    EXPECT_EQ(loaded.width, expected.width);
    EXPECT_EQ(loaded.height, expected.height);
    EXPECT_TRUE(loaded.pixels == expected.pixels);
  }
}

TEST(Skins, AreDecodedOnceAndKeptForTheRun) {
  for (const auto& skin : kSkins)
    EXPECT_EQ(&ui::Skin(skin.id, skin.scale), &ui::Skin(skin.id, skin.scale)) << skin.file;
  // Scale 1 is what a window gets when it names none.
  EXPECT_EQ(&ui::Skin(SkinId::kLoginBackground), &ui::Skin(SkinId::kLoginBackground, 1));
  EXPECT_NE(&ui::Skin(SkinId::kLoginBackground, 1), &ui::Skin(SkinId::kLoginBackground, 2));
}

TEST(Skins, NoOtherScaleIsCarried) {
  for (const int scale : {0, 3, -1}) {
    SCOPED_TRACE(scale);
    EXPECT_THROW(ui::Skin(SkinId::kFoot, scale), std::out_of_range);
    EXPECT_THROW(ui::SkinPngBytes(SkinId::kFoot, scale), std::out_of_range);
    EXPECT_THROW(ui::SkinPngName(SkinId::kFoot, scale), std::out_of_range);
  }
}

struct ModuleAsData {
  explicit ModuleAsData(const std::wstring& path)
      : module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  UniqueModule module;
};

TEST(Skins, EachLauncherCarriesThemUnderTheirNames) {
  std::vector<std::wstring> launchers = {test::LauncherExe()};
  if (!test::I686LauncherExe().empty()) launchers.push_back(test::I686LauncherExe());
  for (const auto& exe : launchers) {
    SCOPED_TRACE(Narrow(exe));
    ModuleAsData file(exe);
    ASSERT_TRUE(file.module) << GetLastError();
    for (const auto& skin : kSkins) {
      SCOPED_TRACE(skin.file);
      HRSRC info = FindResourceW(file.module.get(), ui::SkinResourceName(skin.id, skin.scale), RT_RCDATA);
      ASSERT_NE(info, nullptr) << GetLastError();
      const void* data = LockResource(LoadResource(file.module.get(), info));
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(std::string(static_cast<const char*>(data), SizeofResource(file.module.get(), info)),
                CommittedBytes(skin.file));
    }
  }
}

// A memory device context on a 32-bit top-down DIB section whose pixels the test can read.
class Canvas {
 public:
  Canvas(int width, int height, uint32_t fill) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    const BITMAPINFO info = TopDownDibInfo(width, height);
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bits_ = static_cast<uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) bits_[i] = fill;
    previous_ = SelectObject(dc_.get(), bitmap_.get());
  }
  ~Canvas() { SelectObject(dc_.get(), previous_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_.get(); }
  bool ok() const { return dc_ && bitmap_ && bits_; }
  // The colour at (x, y), without the unused top byte.
  uint32_t at(int x, int y) const {
    GdiFlush();
    return bits_[y * width_ + x] & 0x00FFFFFFu;
  }

 private:
  int width_;
  int height_;
  UniqueMemoryDc dc_;
  UniqueGdiObject bitmap_;
  uint32_t* bits_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

gfx::Image Pattern(int width, int height) {
  gfx::Image image = gfx::MakeImage(width, height, {});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.at(x, y) = gfx::OpaquePixel({static_cast<uint8_t>(x * 20 + 3), static_cast<uint8_t>(y * 30 + 5), 99});
  return image;
}

struct Placement {
  int x;
  int y;
};

TEST(DrawFrame, CopiesPixelForPixelAndClipsAtTheEdges) {
  const gfx::Image frame = Pattern(10, 8);
  for (const Placement at :
       {Placement{5, 7}, Placement{0, 0}, Placement{-3, -2}, Placement{25, 20}, Placement{-9, 28}, Placement{40, 0}}) {
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    Canvas canvas(30, 24, 0x00123456u);
    ASSERT_TRUE(canvas.ok());
    DrawFrame(canvas.dc(), at.x, at.y, frame);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 30; ++x) {
        const int fx = x - at.x, fy = y - at.y;
        const bool inside = fx >= 0 && fx < frame.width && fy >= 0 && fy < frame.height;
        ASSERT_EQ(canvas.at(x, y), inside ? frame.at(fx, fy) & 0x00FFFFFFu : 0x00123456u) << x << ", " << y;
      }
  }
}

TEST(DrawFrame, EmptyFrameDrawsNothing) {
  Canvas canvas(4, 4, 0x00ABCDEFu);
  ASSERT_TRUE(canvas.ok());
  EXPECT_NO_THROW(DrawFrame(canvas.dc(), 0, 0, gfx::Image{}));
  EXPECT_EQ(canvas.at(0, 0), 0x00ABCDEFu);
}

TEST(DrawFrame, RefusalBySystemIsAnError) {
  EXPECT_THROW(DrawFrame(reinterpret_cast<HDC>(static_cast<INT_PTR>(0x1234)), 0, 0, Pattern(2, 2)), Win32Error);
}

// The login window's case: the background blended over the colour key, then copied to the screen.
TEST(DrawFrame, ShowsTheBackgroundBlendedOverTheColourKey) {
  const gfx::Image& background = ui::Skin(SkinId::kLoginBackground);
  const gfx::Rgb key{160, 160, 164};
  gfx::Image frame = gfx::MakeImage(background.width, background.height, key);
  gfx::DrawOver(frame, background, 0, 0, {0, 0, frame.width, frame.height});
  Canvas canvas(frame.width, frame.height, 0);
  ASSERT_TRUE(canvas.ok());
  DrawFrame(canvas.dc(), 0, 0, frame);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      ASSERT_EQ(canvas.at(x, y), gfx::OpaquePixel(gfx::BlendOver(background.at(x, y), key)) & 0x00FFFFFFu)
          << x << ", " << y;
}

}  // namespace
}  // namespace tarsel
