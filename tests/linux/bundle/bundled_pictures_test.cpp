// The pictures the Linux program carries in its resource bundle: every skin at both scales and the icon at every
// size, byte for byte the committed files, and decoded as the windows get them.
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/graphics/png_decoder.h"
#include "shell/application_icon_linux.h"
#include "support/temp_dir.h"
#include "ui/app_icon_linux.h"
#include "ui/skins.h"

namespace tarsel::ui {
namespace {

constexpr SkinId kSkins[] = {SkinId::kLoginBackground, SkinId::kCloseNormal, SkinId::kCloseHover, SkinId::kTitleLeft,
                             SkinId::kTitleMiddle,     SkinId::kTitleRight,  SkinId::kFoot};

std::string Committed(const std::string& file) {
  return test::ReadFileBytes(TARSEL_SOURCE_DIR "/assets/skins/" + file);
}

// Scale 2 is decoded ahead on threads of its own (as the login window does with its picture), scale 1 when asked:
// both give the committed pixels.
TEST(BundledSkins, AreTheCommittedFilesAtBothScalesAlsoWhenDecodedAhead) {
  for (const SkinId id : kSkins) DecodeSkinAhead(id, 2);
  DecodeSkinAhead(SkinId::kFoot, 2);  // already under way: nothing more
  EXPECT_NO_THROW(DecodeSkinAhead(SkinId::kFoot, 3));
  int carried = 0;
  for (const int scale : {1, 2})
    for (const SkinId id : kSkins) {
      const std::string file = SkinPngName(id, scale);
      SCOPED_TRACE(file);
      const std::span<const uint8_t> bytes = SkinPngBytes(id, scale);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), Committed(file));
      const std::string committed = Committed(file);
      const gfx::Image expected = gfx::DecodePng(reinterpret_cast<const uint8_t*>(committed.data()), committed.size());
      const gfx::Image& loaded = Skin(id, scale);
      EXPECT_EQ(loaded.width, expected.width);
      EXPECT_EQ(loaded.height, expected.height);
      EXPECT_TRUE(loaded.pixels == expected.pixels);
      ++carried;
    }
  EXPECT_EQ(carried, 2 * kSkinCount);
}

TEST(BundledSkins, NameTheirScaleInTheFileName) {
  EXPECT_EQ(SkinPngName(SkinId::kLoginBackground, 1), "login_background.png");
  EXPECT_EQ(SkinPngName(SkinId::kLoginBackground, 2), "login_background@2x.png");
  EXPECT_EQ(SkinPngName(SkinId::kFoot, 2), "foot@2x.png");
  EXPECT_EQ(Skin(SkinId::kCloseNormal, 2).width, 2 * Skin(SkinId::kCloseNormal).width);
  EXPECT_EQ(&Skin(SkinId::kCloseNormal), &Skin(SkinId::kCloseNormal, 1));
  for (const int scale : {0, 3, -1}) {
    SCOPED_TRACE(scale);
    EXPECT_THROW(Skin(SkinId::kFoot, scale), std::out_of_range);
    EXPECT_THROW(SkinPngBytes(SkinId::kFoot, scale), std::out_of_range);
  }
}

TEST(BundledIcon, IsTheCommittedPictureAtEverySize) {
  std::vector<int> sizes(std::begin(kApplicationIconSizes), std::end(kApplicationIconSizes));
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
  for (const int size : kApplicationIconSizes) {
    SCOPED_TRACE(size);
    const std::span<const uint8_t> bytes = ApplicationIconPng(size);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
              test::ReadFileBytes(TARSEL_SOURCE_DIR "/assets/icons/tarsel-" + std::to_string(size) + ".png"));
  }
  EXPECT_THROW(ApplicationIconPng(20), std::runtime_error);
}

// What the windows show: the 32 x 32 picture first, then each size up to 128, each with the committed pixels.
TEST(BundledIcon, GivesTheWindowsEverySizeUpTo128) {
  const std::vector<GObjectPtr<GdkPixbuf>> icons = ApplicationIcons();
  std::vector<int> sizes;
  for (const auto& icon : icons) {
    const int size = gdk_pixbuf_get_width(icon.get());
    SCOPED_TRACE(size);
    sizes.push_back(size);
    ASSERT_EQ(gdk_pixbuf_get_height(icon.get()), size);
    ASSERT_TRUE(gdk_pixbuf_get_has_alpha(icon.get()));
    const std::span<const uint8_t> png = ApplicationIconPng(size);
    const gfx::Image expected = gfx::DecodePng(png.data(), png.size());
    const guchar* pixels = gdk_pixbuf_get_pixels(icon.get());
    const int stride = gdk_pixbuf_get_rowstride(icon.get());
    int opaque = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const guchar* p = pixels + y * stride + x * 4;
        const uint32_t want = expected.at(x, y);
        ASSERT_EQ(p[3], gfx::AlphaOf(want)) << x << ", " << y;
        if (p[3] != 255) continue;  // partly transparent pixels pass through premultiplication and back
        ++opaque;
        ASSERT_EQ(gfx::ColorOf(want), (gfx::Rgb{p[0], p[1], p[2]})) << x << ", " << y;
      }
    EXPECT_GT(opaque, size * size / 3);
  }
  EXPECT_EQ(sizes, (std::vector<int>{32, 16, 24, 48, 64, 128}));
}

}  // namespace
}  // namespace tarsel::ui
