// The committed skin pictures, decoded by our own decoder, against what the two windows need of them:
// sizes, alpha, transparent margins, the painted close button and the title bar's buttons under their hot
// spots. Natively, the artwork generator is also run again to prove the files are still what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/graphics/png_decoder.h"
#include "support/temp_dir.h"

namespace tarsel::gfx {
namespace {

// A path of this machine as the test program sees it; under Wine the machine's root is drive Z:.
std::string HostPath(const std::string& path) {
#ifdef _WIN32
  return "Z:" + path;
#else
  return path;
#endif
}

struct SkinFile {
  std::string bytes;
  Image image;
};

SkinFile Load(const std::string& name, const std::string& folder = TARSEL_SOURCE_DIR "/assets") {
  SkinFile skin;
  skin.bytes = test::ReadFileBytes(HostPath(folder + "/skins/" + name));
  skin.image = DecodePng(reinterpret_cast<const uint8_t*>(skin.bytes.data()), skin.bytes.size());
  return skin;
}

uint8_t ColourType(const SkinFile& skin) { return static_cast<uint8_t>(skin.bytes.at(25)); }

int Red(uint32_t p) { return (p >> 16) & 0xFF; }
int Green(uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(uint32_t p) { return p & 0xFF; }
int Brightness(uint32_t p) { return Red(p) + Green(p) + Blue(p); }

bool AllOpaque(const Image& image) {
  return std::all_of(image.pixels.begin(), image.pixels.end(), [](uint32_t p) { return AlphaOf(p) == 255; });
}

// Every pixel of a row has the same value.
bool RowsUniform(const Image& image) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 1; x < image.width; ++x)
      if (image.at(x, y) != image.at(0, y)) return false;
  return true;
}

TEST(SkinPictures, HaveTheirSizesAndAlphaChannels) {
  struct Expected {
    const char* name;
    int width;
    int height;
    uint8_t colour_type;  // 6: RGBA, 2: RGB without alpha
  };
  const Expected table[] = {{"login_background.png", 719, 418, 6},
                            {"close_normal.png", 26, 26, 6},
                            {"close_hover.png", 26, 26, 6},
                            {"title_left.png", 317, 26, 6},
                            {"title_middle.png", 213, 26, 6},
                            {"title_right.png", 181, 26, 6},
                            {"foot.png", 712, 11, 2}};
  for (const auto& e : table) {
    SCOPED_TRACE(e.name);
    const SkinFile skin = Load(e.name);
    EXPECT_EQ(skin.image.width, e.width);
    EXPECT_EQ(skin.image.height, e.height);
    EXPECT_EQ(ColourType(skin), e.colour_type);
  }
}

TEST(LoginBackground, IsTransparentOutsideTheFigureAndThePanel) {
  const Image bg = Load("login_background.png").image;
  ASSERT_EQ(bg.width, 719);
  ASSERT_EQ(bg.height, 418);
  for (int y = 0; y < bg.height; ++y)
    for (int x = 0; x < bg.width; ++x)
      if (x >= 719 - 53 || y >= 418 - 5) {
        ASSERT_EQ(bg.at(x, y), 0u) << "pixel " << x << ", " << y;
      }

  size_t transparent = 0, partial = 0;
  for (const uint32_t p : bg.pixels) {
    transparent += AlphaOf(p) == 0;
    partial += AlphaOf(p) != 0 && AlphaOf(p) != 255;
  }
  const double total = static_cast<double>(bg.pixels.size());
  EXPECT_GT(transparent / total, 0.40);
  EXPECT_LT(transparent / total, 0.60);
  EXPECT_GT(partial / total, 0.01) << "soft edges";
  EXPECT_LT(partial / total, 0.06) << "only a few percent partly transparent";
}

TEST(LoginBackground, FigureFillsTheLeftFromTopToBottom) {
  const Image bg = Load("login_background.png").image;
  int top = bg.height, bottom = -1;
  for (int y = 0; y < bg.height; ++y)
    for (int x = 0; x < 280; ++x)
      if (AlphaOf(bg.at(x, y)) == 255) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_LT(top, 20);
  EXPECT_GT(bottom, 400);
}

TEST(LoginBackground, PanelIsOpaqueUnderTheBrowserAndAroundIt) {
  const Image bg = Load("login_background.png").image;
  for (int y = 212 - 8; y < 212 + 150 + 8; ++y)
    for (int x = 298 - 8; x < 298 + 345 + 8; ++x) ASSERT_EQ(AlphaOf(bg.at(x, y)), 255) << x << ", " << y;
}

TEST(LoginBackground, CarriesTheNormalCloseButtonAt624By160) {
  const Image bg = Load("login_background.png").image;
  const Image close = Load("close_normal.png").image;
  int compared = 0;
  for (int y = 0; y < close.height; ++y)
    for (int x = 0; x < close.width; ++x)
      if (AlphaOf(close.at(x, y)) == 255) {
        ASSERT_EQ(bg.at(624 + x, 160 + y), close.at(x, y)) << "button pixel " << x << ", " << y;
        ++compared;
      }
  EXPECT_GT(compared, 400);
}

TEST(CloseButton, BothLooksShareOneRoundOutlineAndDifferInTheCross) {
  const Image normal = Load("close_normal.png").image;
  const Image hover = Load("close_hover.png").image;
  ASSERT_EQ(normal.pixels.size(), hover.pixels.size());
  for (size_t i = 0; i < normal.pixels.size(); ++i)
    ASSERT_EQ(AlphaOf(normal.pixels[i]), AlphaOf(hover.pixels[i])) << "pixel " << i % 26 << ", " << i / 26;
  for (const auto& [x, y] : {std::pair{0, 0}, {25, 0}, {0, 25}, {25, 25}, {1, 1}, {24, 24}, {2, 0}, {0, 2}})
    EXPECT_EQ(AlphaOf(normal.at(x, y)), 0) << "corner " << x << ", " << y;
  for (const auto& [x, y] : {std::pair{13, 1}, {1, 13}, {13, 24}, {24, 13}, {13, 13}})
    EXPECT_EQ(AlphaOf(normal.at(x, y)), 255) << "inside " << x << ", " << y;
  // The button's face is green; the cross at its centre is dark in the normal look and white on hover.
  const uint32_t face = normal.at(13, 6);
  EXPECT_GT(Green(face), Red(face));
  EXPECT_GT(Green(face), Blue(face));
  EXPECT_LT(Brightness(normal.at(13, 13)), 150);
  EXPECT_GT(Brightness(hover.at(13, 13)), 700);
  EXPECT_EQ(normal.at(13, 6), hover.at(13, 6));
}

TEST(TitleBar, PiecesAreOpaqueAndJoinWithoutASeam) {
  const Image left = Load("title_left.png").image;
  const Image middle = Load("title_middle.png").image;
  const Image right = Load("title_right.png").image;
  EXPECT_TRUE(AllOpaque(left));
  EXPECT_TRUE(AllOpaque(middle));
  EXPECT_TRUE(AllOpaque(right));
  for (int y = 0; y < 26; ++y) {
    EXPECT_EQ(left.at(left.width - 1, y), middle.at(0, y)) << "row " << y;
    EXPECT_EQ(right.at(0, y), middle.at(0, y)) << "row " << y;
  }
}

TEST(TitleBar, MiddleIsOneGradientWithBrownEdges) {
  const Image middle = Load("title_middle.png").image;
  EXPECT_TRUE(RowsUniform(middle)) << "identical in every column";
  for (const int y : {0, 25}) {
    const uint32_t p = middle.at(0, y);
    EXPECT_GT(Red(p), Green(p)) << "brown line, row " << y;
    EXPECT_GT(Green(p), Blue(p)) << "brown line, row " << y;
  }
  // Olive at the top, darkest in the middle.
  int darkest = 1;
  for (int y = 1; y < 25; ++y)
    if (Brightness(middle.at(0, y)) < Brightness(middle.at(0, darkest))) darkest = y;
  EXPECT_GE(darkest, 9);
  EXPECT_LE(darkest, 16);
  const uint32_t top = middle.at(0, 2);
  EXPECT_GT(Brightness(top), Brightness(middle.at(0, darkest)) + 150);
  EXPECT_GT(Red(top), Blue(top) + 40) << "olive, not grey";
}

// The pixels of the right end that differ from the plain bar, which is the middle piece's column.
std::vector<std::pair<int, int>> PaintedPixels(const Image& piece, const Image& middle) {
  std::vector<std::pair<int, int>> painted;
  for (int y = 0; y < piece.height; ++y)
    for (int x = 0; x < piece.width; ++x)
      if (piece.at(x, y) != middle.at(0, y)) painted.push_back({x, y});
  return painted;
}

TEST(TitleBar, RightEndPaintsItsButtonsUnderTheHotSpots) {
  const Image right = Load("title_right.png").image;
  const Image middle = Load("title_middle.png").image;
  // Hot spots of the game window in this picture's pixels (the picture's left edge is 181 pixels from
  // the bar's right end): settings x 21..63 (rows 0..17), minimise 108..131, maximise 135..158, close 158..180.
  int settings = 0, minimise = 0, maximise = 0, close = 0;
  for (const auto& [x, y] : PaintedPixels(right, middle)) {
    if (x >= 21 && x <= 63 && y <= 17) {
      ++settings;
    } else if (x >= 108 && x <= 131) {
      ++minimise;
    } else if (x >= 135 && x <= 157) {
      ++maximise;
    } else if (x >= 159 && x <= 180) {
      ++close;
    } else {
      ADD_FAILURE() << "painted outside every hot spot at " << x << ", " << y;
    }
  }
  EXPECT_GT(settings, 300);
  EXPECT_GT(minimise, 10);
  EXPECT_GT(maximise, 30);
  EXPECT_GT(close, 30);
  // The painted buttons lie about 118..173 across.
  int first = right.width, last = 0;
  for (const auto& [x, y] : PaintedPixels(right, middle))
    if (x >= 100) {
      first = std::min(first, x);
      last = std::max(last, x);
    }
  EXPECT_NEAR(first, 118, 3);
  EXPECT_NEAR(last, 173, 3);
}

TEST(TitleBar, SettingsTabIsRedAt22To61By1To11) {
  const Image right = Load("title_right.png").image;
  int red = 0, total = 0;
  for (int y = 1; y <= 11; ++y)
    for (int x = 22; x <= 61; ++x, ++total) {
      const uint32_t p = right.at(x, y);
      red += Red(p) > Green(p) + 40 && Red(p) > Blue(p) + 40;
    }
  EXPECT_GT(red, total * 6 / 10) << red << " of " << total;
  // Its corners stay inside that box: just outside it the bar shows.
  const Image middle = Load("title_middle.png").image;
  for (const int y : {3, 6})
    for (const int x : {18, 66}) EXPECT_EQ(right.at(x, y), middle.at(0, y)) << x << ", " << y;
}

TEST(TitleBar, LeftEndShowsTheNameInYellowNearItsStart) {
  const Image left = Load("title_left.png").image;
  int yellow = 0, rightmost = 0;
  for (int y = 0; y < left.height; ++y)
    for (int x = 0; x < left.width; ++x) {
      const uint32_t p = left.at(x, y);
      if (Red(p) > 200 && Green(p) > 170 && Blue(p) < 140) {
        ++yellow;
        rightmost = std::max(rightmost, x);
      }
    }
  EXPECT_GT(yellow, 100);
  EXPECT_LT(rightmost, 140);
}

TEST(Foot, HasNoAlphaAndRunsFromOliveToBrownInBands) {
  const SkinFile foot = Load("foot.png");
  EXPECT_EQ(ColourType(foot), 2);
  EXPECT_TRUE(AllOpaque(foot.image));
  EXPECT_TRUE(RowsUniform(foot.image));
  const uint32_t top = foot.image.at(0, 0), middle = foot.image.at(0, 5), bottom = foot.image.at(0, 10);
  EXPECT_GT(Brightness(top), Brightness(middle) + 150) << "light olive over dark green";
  EXPECT_GT(Green(middle), Red(middle)) << "dark green";
  EXPECT_GT(Red(bottom), Green(bottom)) << "dark brown";
  EXPECT_GT(Green(bottom), Blue(bottom)) << "dark brown";
  EXPECT_LT(Brightness(bottom), 200);
}

// Both programs show one icon: the PNG the Linux program carries holds the pixels of the Windows icon file's
// one 32 x 32 image (32 bits, bottom-up BGRA after the 6-byte header, one 16-byte entry and a 40-byte header).
TEST(Icon, PngHoldsThePixelsOfTheIconFile) {
  const std::string ico = test::ReadFileBytes(HostPath(TARSEL_SOURCE_DIR "/assets/mainicon.ico"));
  const std::string png = test::ReadFileBytes(HostPath(TARSEL_SOURCE_DIR "/assets/mainicon.png"));
  const Image icon = DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  constexpr size_t kPixels = 6 + 16 + 40;
  ASSERT_GE(ico.size(), kPixels + 32 * 32 * 4);
  int opaque = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const size_t at = kPixels + (static_cast<size_t>(31 - y) * 32 + x) * 4;
      const auto byte = [&](size_t i) { return static_cast<uint8_t>(ico[at + i]); };
      ASSERT_EQ(icon.at(x, y), PremultipliedPixel({byte(2), byte(1), byte(0)}, byte(3))) << x << ", " << y;
      opaque += byte(3) == 255;
    }
  EXPECT_GT(opaque, 300) << "a picture, not an empty square";
}

#ifndef _WIN32
// The generator is a native program, so this one runs natively only.
TEST(SkinPictures, AreExactlyWhatTheGeneratorDraws) {
  const char* const kSkinNames[] = {"login_background.png", "close_normal.png", "close_hover.png", "title_left.png",
                                    "title_middle.png",     "title_right.png",  "foot.png"};
  const test::TempDir out("tarsel skins");
  const std::string command = "'" TARSEL_MAKE_ASSETS_EXE "' '" + out.path().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : kSkinNames) {
    SCOPED_TRACE(name);
    const SkinFile committed = Load(name);
    const SkinFile drawn = Load(name, out.path().string());
    EXPECT_EQ(ColourType(committed), ColourType(drawn));
    EXPECT_EQ(committed.image.width, drawn.image.width);
    EXPECT_EQ(committed.image.height, drawn.image.height);
    EXPECT_TRUE(committed.image.pixels == drawn.image.pixels) << "run tools/make-assets.sh and commit the pictures";
  }
  for (const char* icon : {"mainicon.ico", "mainicon.png"}) {
    EXPECT_EQ(test::ReadFileBytes(out.path() / icon),
              test::ReadFileBytes(std::string(TARSEL_SOURCE_DIR "/assets/") + icon))
        << icon;
  }
}
#endif

}  // namespace
}  // namespace tarsel::gfx
