// The pictures the Linux program carries in its resource bundle: every skin at both scales, byte for byte the
// committed file, and decoded as the windows get it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/graphics/png_decoder.h"
#include "support/temp_dir.h"
#include "ui/skins.h"

namespace tarsel::ui {
namespace {

constexpr SkinId kSkins[] = {SkinId::kLoginBackground, SkinId::kCloseNormal, SkinId::kCloseHover, SkinId::kTitleLeft,
                             SkinId::kTitleMiddle,     SkinId::kTitleRight,  SkinId::kFoot};

std::string Committed(const std::string& file) {
  return test::ReadFileBytes(TARSEL_SOURCE_DIR "/assets/skins/" + file);
}

TEST(BundledSkins, AreTheCommittedFilesAtBothScales) {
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

}  // namespace
}  // namespace tarsel::ui
