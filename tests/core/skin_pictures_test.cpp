// The committed skin pictures at both scales, decoded by our own decoder, against what the two windows need of
// them: sizes, alpha, transparent margins, the painted close button and the title bar's buttons under their hot
// spots; at scale 2 the same picture with detail of its own. The icon at every size. Natively, the artwork
// generator is also run again to prove the files are still what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Every picture is committed at these scales: "<name>.png" at 1, "<name>@2x.png" at 2.
constexpr int kScales[] = {1, 2};

std::string FileName(const std::string& name, int scale) {
  return scale == 1 ? name + ".png" : name + "@" + std::to_string(scale) + "x.png";
}

SkinFile Load(const std::string& name, int scale = 1, const std::string& folder = TARSEL_SOURCE_DIR "/assets") {
  SkinFile skin;
  skin.bytes = test::ReadFileBytes(HostPath(folder + "/skins/" + FileName(name, scale)));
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

// A picture at its scale, read in the units the windows' geometry uses (pixels at scale 1).
struct Scaled {
  const Image& image;
  int scale;

  // The pixels that make up the unit pixel (x, y): one at scale 1, a square of scale x scale beyond.
  template <typename F>
  bool All(int x, int y, F test) const {
    for (int dy = 0; dy < scale; ++dy)
      for (int dx = 0; dx < scale; ++dx)
        if (!test(image.at(x * scale + dx, y * scale + dy))) return false;
    return true;
  }
  uint32_t At(int x, int y) const { return image.at(x * scale, y * scale); }
};

const char* const kSkinNames[] = {"login_background", "close_normal", "close_hover", "title_left",
                                  "title_middle",     "title_right",  "foot"};

TEST(SkinPictures, HaveTheirSizesAndAlphaChannelsAtEachScale) {
  struct Expected {
    const char* name;
    int width;  // at scale 1
    int height;
    uint8_t colour_type;  // 6: RGBA, 2: RGB without alpha
  };
  const Expected table[] = {{"login_background", 719, 418, 6},
                            {"close_normal", 26, 26, 6},
                            {"close_hover", 26, 26, 6},
                            {"title_left", 317, 26, 6},
                            {"title_middle", 213, 26, 6},
                            {"title_right", 181, 26, 6},
                            {"foot", 712, 11, 2}};
  for (const int scale : kScales)
    for (const auto& e : table) {
      SCOPED_TRACE(FileName(e.name, scale));
      const SkinFile skin = Load(e.name, scale);
      EXPECT_EQ(skin.image.width, e.width * scale);
      EXPECT_EQ(skin.image.height, e.height * scale);
      EXPECT_EQ(ColourType(skin), e.colour_type);
    }
}

// The picture at scale 2 is the same picture as at 1: averaged over each square of 2 x 2 pixels it gives the
// picture at 1 within the rounding of the edges' coverage.
TEST(SkinPictures, AtScaleTwoShowTheSamePictureAsAtOne) {
  for (const char* name : kSkinNames) {
    SCOPED_TRACE(name);
    const Image one = Load(name, 1).image;
    const Image two = Load(name, 2).image;
    ASSERT_EQ(two.width, one.width * 2);
    ASSERT_EQ(two.height, one.height * 2);
    double total_difference = 0;
    int far_off = 0;
    for (int y = 0; y < one.height; ++y)
      for (int x = 0; x < one.width; ++x)
        for (const int shift : {24, 16, 8, 0}) {
          int sum = 0;
          for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            sum += (two.at(2 * x + dx, 2 * y + dy) >> shift) & 0xFF;
          const int difference = std::abs(sum / 4 - static_cast<int>((one.at(x, y) >> shift) & 0xFF));
          total_difference += difference;
          far_off += difference > 96;
        }
    const double mean = total_difference / (4.0 * one.width * one.height);
    EXPECT_LT(mean, 2.0) << "mean difference per channel";
    EXPECT_LT(far_off, one.width * one.height / 100 + 2) << "channels far from the picture at 1";
  }
}

// ... and it is drawn at that size, not enlarged (an enlarged picture is made of squares of 2 x 2 pixels of one
// colour): along its edges and through its gradients the pixels of one square differ from each other. The foot
// is bands one unit high, the same at every scale.
TEST(SkinPictures, AtScaleTwoAreDrawnNotEnlarged) {
  struct Expected {
    const char* name;
    double detailed;  // at least this part of the squares of 2 x 2 pixels are not one colour
  };
  const Expected table[] = {{"login_background", 0.15}, {"close_normal", 0.5}, {"close_hover", 0.5},
                            {"title_left", 0.5},        {"title_middle", 0.5}, {"title_right", 0.5}};
  for (const auto& e : table) {
    SCOPED_TRACE(e.name);
    const Image two = Load(e.name, 2).image;
    int detailed = 0, squares = 0;
    for (int y = 0; y + 1 < two.height; y += 2)
      for (int x = 0; x + 1 < two.width; x += 2, ++squares) {
        const uint32_t p = two.at(x, y);
        detailed += two.at(x + 1, y) != p || two.at(x, y + 1) != p || two.at(x + 1, y + 1) != p;
      }
    EXPECT_GT(static_cast<double>(detailed) / squares, e.detailed) << detailed << " of " << squares;
  }
}

TEST(LoginBackground, IsTransparentOutsideTheFigureAndThePanel) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image bg = Load("login_background", scale).image;
    ASSERT_EQ(bg.width, 719 * scale);
    ASSERT_EQ(bg.height, 418 * scale);
    for (int y = 0; y < bg.height; ++y)
      for (int x = 0; x < bg.width; ++x)
        if (x >= (719 - 53) * scale || y >= (418 - 5) * scale) {
          ASSERT_EQ(bg.at(x, y), 0u) << "pixel " << x << ", " << y;
        }

    size_t transparent = 0, partial = 0;
    for (const uint32_t p : bg.pixels) {
      transparent += AlphaOf(p) == 0;
      partial += AlphaOf(p) != 0 && AlphaOf(p) != 255;
    }
    // Edges are as long in units at each scale, so their share of the pixels falls as the scale grows.
    const double total = static_cast<double>(bg.pixels.size());
    EXPECT_GT(transparent / total, 0.40);
    EXPECT_LT(transparent / total, 0.60);
    EXPECT_GT(partial / total, 0.01 / scale) << "soft edges";
    EXPECT_LT(partial / total, 0.06 / scale) << "only a few percent partly transparent";
  }
}

TEST(LoginBackground, FigureFillsTheLeftFromTopToBottom) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image bg = Load("login_background", scale).image;
    int top = bg.height, bottom = -1;
    for (int y = 0; y < bg.height; ++y)
      for (int x = 0; x < 280 * scale; ++x)
        if (AlphaOf(bg.at(x, y)) == 255) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_LT(top, 20 * scale);
    EXPECT_GT(bottom, 400 * scale);
  }
}

TEST(LoginBackground, PanelIsOpaqueUnderTheBrowserAndAroundIt) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image bg = Load("login_background", scale).image;
    for (int y = (212 - 8) * scale; y < (212 + 150 + 8) * scale; ++y)
      for (int x = (298 - 8) * scale; x < (298 + 345 + 8) * scale; ++x)
        ASSERT_EQ(AlphaOf(bg.at(x, y)), 255) << x << ", " << y;
  }
}

TEST(LoginBackground, CarriesTheNormalCloseButtonAt624By160) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image bg = Load("login_background", scale).image;
    const Image close = Load("close_normal", scale).image;
    int compared = 0;
    for (int y = 0; y < close.height; ++y)
      for (int x = 0; x < close.width; ++x)
        if (AlphaOf(close.at(x, y)) == 255) {
          ASSERT_EQ(bg.at(624 * scale + x, 160 * scale + y), close.at(x, y)) << "button pixel " << x << ", " << y;
          ++compared;
        }
    EXPECT_GT(compared, 400 * scale * scale);
  }
}

TEST(CloseButton, BothLooksShareOneRoundOutlineAndDifferInTheCross) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image normal_image = Load("close_normal", scale).image;
    const Image hover_image = Load("close_hover", scale).image;
    ASSERT_EQ(normal_image.pixels.size(), hover_image.pixels.size());
    for (size_t i = 0; i < normal_image.pixels.size(); ++i)
      ASSERT_EQ(AlphaOf(normal_image.pixels[i]), AlphaOf(hover_image.pixels[i]))
          << "pixel " << i % normal_image.width << ", " << i / normal_image.width;
    const Scaled normal{normal_image, scale}, hover{hover_image, scale};
    const auto transparent = [](uint32_t p) { return AlphaOf(p) == 0; };
    const auto opaque = [](uint32_t p) { return AlphaOf(p) == 255; };
    for (const auto& [x, y] : {std::pair{0, 0}, {25, 0}, {0, 25}, {25, 25}, {1, 1}, {24, 24}, {2, 0}, {0, 2}})
      EXPECT_TRUE(normal.All(x, y, transparent)) << "corner " << x << ", " << y;
    for (const auto& [x, y] : {std::pair{13, 1}, {1, 13}, {13, 24}, {24, 13}, {13, 13}})
      EXPECT_TRUE(normal.All(x, y, opaque)) << "inside " << x << ", " << y;
    // The button's face is green; the cross at its centre is dark in the normal look and white on hover.
    const uint32_t face = normal.At(13, 6);
    EXPECT_GT(Green(face), Red(face));
    EXPECT_GT(Green(face), Blue(face));
    EXPECT_TRUE(normal.All(13, 13, [](uint32_t p) { return Brightness(p) < 150; }));
    EXPECT_TRUE(hover.All(13, 13, [](uint32_t p) { return Brightness(p) > 700; }));
    EXPECT_EQ(normal.At(13, 6), hover.At(13, 6));
  }
}

TEST(TitleBar, PiecesAreOpaqueAndJoinWithoutASeam) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image left = Load("title_left", scale).image;
    const Image middle = Load("title_middle", scale).image;
    const Image right = Load("title_right", scale).image;
    EXPECT_TRUE(AllOpaque(left));
    EXPECT_TRUE(AllOpaque(middle));
    EXPECT_TRUE(AllOpaque(right));
    for (int y = 0; y < 26 * scale; ++y) {
      EXPECT_EQ(left.at(left.width - 1, y), middle.at(0, y)) << "row " << y;
      EXPECT_EQ(right.at(0, y), middle.at(0, y)) << "row " << y;
    }
  }
}

TEST(TitleBar, MiddleIsOneGradientWithBrownEdges) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image middle = Load("title_middle", scale).image;
    EXPECT_TRUE(RowsUniform(middle)) << "identical in every column";
    // One unit of brown at the top and at the bottom.
    for (int y = 0; y < middle.height; ++y) {
      if (y >= scale && y < 25 * scale) continue;
      const uint32_t p = middle.at(0, y);
      EXPECT_GT(Red(p), Green(p)) << "brown line, row " << y;
      EXPECT_GT(Green(p), Blue(p)) << "brown line, row " << y;
    }
    // Olive at the top, darkest in the middle.
    int darkest = scale;
    for (int y = scale; y < 25 * scale; ++y)
      if (Brightness(middle.at(0, y)) < Brightness(middle.at(0, darkest))) darkest = y;
    EXPECT_GE(darkest, 9 * scale);
    EXPECT_LE(darkest, 16 * scale);
    const uint32_t top = middle.at(0, 2 * scale);
    EXPECT_GT(Brightness(top), Brightness(middle.at(0, darkest)) + 150);
    EXPECT_GT(Red(top), Blue(top) + 40) << "olive, not grey";
  }
}

// The pixels of the right end that differ from the plain bar, which is the middle piece's column, in units.
std::vector<std::pair<int, int>> PaintedPixels(const Image& piece, const Image& middle, int scale) {
  std::vector<std::pair<int, int>> painted;
  for (int y = 0; y < piece.height; ++y)
    for (int x = 0; x < piece.width; ++x)
      if (piece.at(x, y) != middle.at(0, y)) painted.push_back({x / scale, y / scale});
  return painted;
}

TEST(TitleBar, RightEndPaintsItsButtonsUnderTheHotSpots) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image right = Load("title_right", scale).image;
    const Image middle = Load("title_middle", scale).image;
    // Hot spots of the game window in this picture's units (the picture's left edge is 181 units from the
    // bar's right end): settings x 21..63 (rows 0..17), minimise 108..131, maximise 135..158, close 158..180.
    int settings = 0, minimise = 0, maximise = 0, close = 0;
    for (const auto& [x, y] : PaintedPixels(right, middle, scale)) {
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
    const int pixels_per_unit = scale * scale;
    EXPECT_GT(settings, 300 * pixels_per_unit);
    EXPECT_GT(minimise, 10 * pixels_per_unit);
    EXPECT_GT(maximise, 30 * pixels_per_unit);
    EXPECT_GT(close, 30 * pixels_per_unit);
    // The painted buttons lie about 118..173 across.
    int first = right.width, last = 0;
    for (const auto& [x, y] : PaintedPixels(right, middle, scale))
      if (x >= 100) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    EXPECT_NEAR(first, 118, 3);
    EXPECT_NEAR(last, 173, 3);
  }
}

TEST(TitleBar, SettingsTabIsRedAt22To61By1To11) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image right = Load("title_right", scale).image;
    int red = 0, total = 0;
    for (int y = 1 * scale; y < 12 * scale; ++y)
      for (int x = 22 * scale; x < 62 * scale; ++x, ++total) {
        const uint32_t p = right.at(x, y);
        red += Red(p) > Green(p) + 40 && Red(p) > Blue(p) + 40;
      }
    EXPECT_GT(red, total * 6 / 10) << red << " of " << total;
    // Its corners stay inside that box: just outside it the bar shows.
    const Image middle = Load("title_middle", scale).image;
    for (const int y : {3, 6})
      for (const int x : {18, 66})
        EXPECT_EQ(Scaled({right, scale}).At(x, y), middle.at(0, y * scale)) << x << ", " << y;
  }
}

TEST(TitleBar, LeftEndShowsTheNameInYellowNearItsStart) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const Image left = Load("title_left", scale).image;
    int yellow = 0, rightmost = 0;
    for (int y = 0; y < left.height; ++y)
      for (int x = 0; x < left.width; ++x) {
        const uint32_t p = left.at(x, y);
        if (Red(p) > 200 && Green(p) > 170 && Blue(p) < 140) {
          ++yellow;
          rightmost = std::max(rightmost, x);
        }
      }
    EXPECT_GT(yellow, 100 * scale * scale);
    EXPECT_LT(rightmost, 140 * scale);
  }
}

TEST(Foot, HasNoAlphaAndRunsFromOliveToBrownInBands) {
  for (const int scale : kScales) {
    SCOPED_TRACE(scale);
    const SkinFile foot = Load("foot", scale);
    EXPECT_EQ(ColourType(foot), 2);
    EXPECT_TRUE(AllOpaque(foot.image));
    EXPECT_TRUE(RowsUniform(foot.image));
    const Scaled bands{foot.image, scale};
    for (int y = 0; y < 11; ++y)
      EXPECT_TRUE(bands.All(0, y, [&](uint32_t p) { return p == bands.At(0, y); })) << "one band a unit high, " << y;
    const uint32_t top = bands.At(0, 0), middle = bands.At(0, 5), bottom = bands.At(0, 10);
    EXPECT_GT(Brightness(top), Brightness(middle) + 150) << "light olive over dark green";
    EXPECT_GT(Green(middle), Red(middle)) << "dark green";
    EXPECT_GT(Red(bottom), Green(bottom)) << "dark brown";
    EXPECT_GT(Green(bottom), Blue(bottom)) << "dark brown";
    EXPECT_LT(Brightness(bottom), 200);
  }
}

const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

Image LoadIcon(int size, const std::string& folder = TARSEL_SOURCE_DIR "/assets") {
  const std::string png = test::ReadFileBytes(HostPath(folder + "/icons/tarsel-" + std::to_string(size) + ".png"));
  return DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size());
}

// Both programs show one icon: the 32 x 32 PNG the Linux program carries holds the pixels of the Windows icon
// file's one 32 x 32 image (32 bits, bottom-up BGRA after the 6-byte header, one 16-byte entry and a 40-byte
// header).
TEST(Icon, PngAt32HoldsThePixelsOfTheIconFile) {
  const std::string ico = test::ReadFileBytes(HostPath(TARSEL_SOURCE_DIR "/assets/mainicon.ico"));
  const Image icon = LoadIcon(32);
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

int ColourDistance(uint32_t a, uint32_t b) {
  return std::max({std::abs(Red(a) - Red(b)), std::abs(Green(a) - Green(b)), std::abs(Blue(a) - Blue(b)),
                   std::abs(AlphaOf(a) - AlphaOf(b))});
}

bool Gold(uint32_t p) { return AlphaOf(p) == 255 && Red(p) > 190 && Green(p) > 140 && Blue(p) + 40 < Green(p); }
bool ShieldGreen(uint32_t p) { return AlphaOf(p) == 255 && Green(p) > Red(p) + 20 && Green(p) > Blue(p) + 20; }

// The colours of the 256-pixel icon at a height in the 32-unit square, where no edge is near: the letter's gold
// in its stem's middle, the shield's green between the letter and the rim.
struct Large {
  Image icon;
  uint32_t Gold(double unit_y) const { return icon.at(128, static_cast<int>(unit_y * 8)); }
  uint32_t Green(double unit_y) const { return icon.at(60, static_cast<int>(unit_y * 8)); }
};

// The emblem at every size: a gold "T" on a green shield on a transparent square.
TEST(Icon, ShowsTheEmblemAtEverySize) {
  for (const int size : kIconSizes) {
    SCOPED_TRACE(size);
    const Image icon = LoadIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    const auto at = [&](double x, double y) {  // in the 32-unit square the emblem is designed on
      return icon.at(static_cast<int>(x * size / 32), static_cast<int>(y * size / 32));
    };
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {31.5, 0.0}, {0.0, 31.5}, {31.5, 31.5}, {2.0, 28.0}})
      EXPECT_EQ(AlphaOf(at(x, y)), 0) << "corner " << x << ", " << y;
    EXPECT_TRUE(Gold(at(16, 9.5))) << "the letter's bar";
    EXPECT_TRUE(Gold(at(16, 16))) << "the letter's stem";
    EXPECT_TRUE(ShieldGreen(at(9, 18))) << "the shield";
    EXPECT_TRUE(ShieldGreen(at(23, 18))) << "the shield";
  }
}

// Drawn at each size, not scaled: at 16 and 24 pixels the letter's edges lie on whole pixels. Its stem is two
// columns and its bar whole rows of the letter's own gold, with the shield's own green right beside them (each
// the colour the large icon shows at that height, away from any edge); a picture scaled from another size, or
// drawn without fitting, mixes the two along those edges.
TEST(Icon, SmallSizesKeepTheLettersEdgesOnWholePixels) {
  struct Expected {
    int size;
    int stem_left;   // the stem's two columns
    int bar_bottom;  // the row below the bar (the highlight of the shield's top lies over the bar's first rows)
  };
  const Large large{LoadIcon(256)};
  for (const Expected& e : {Expected{16, 7, 6}, Expected{24, 11, 9}}) {
    SCOPED_TRACE(e.size);
    const Image icon = LoadIcon(e.size);
    const auto unit = [&](int pixel) { return (pixel + 0.5) * 32 / e.size; };
    const auto is_gold = [&](int x, int y) { return ColourDistance(icon.at(x, y), large.Gold(unit(y))) <= 3; };
    const auto is_green = [&](int x, int y) { return ColourDistance(icon.at(x, y), large.Green(unit(y))) <= 3; };
    const int row = e.size / 2;
    EXPECT_TRUE(is_green(e.stem_left - 1, row));
    EXPECT_TRUE(is_gold(e.stem_left, row));
    EXPECT_TRUE(is_gold(e.stem_left + 1, row));
    EXPECT_TRUE(is_green(e.stem_left + 2, row));
    const int column = e.size * 11 / 32;  // under the bar, away from its rounded ends and from the stem
    EXPECT_TRUE(is_gold(column, e.bar_bottom - 1));
    EXPECT_TRUE(is_green(column, e.bar_bottom));
  }
}

#ifndef _WIN32
// The generator is a native program, so this one runs natively only.
TEST(Pictures, AreExactlyWhatTheGeneratorDraws) {
  const test::TempDir out("tarsel skins");
  const std::string command = "'" TARSEL_MAKE_ASSETS_EXE "' '" + out.path().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const int scale : kScales)
    for (const char* name : kSkinNames) {
      SCOPED_TRACE(FileName(name, scale));
      const SkinFile committed = Load(name, scale);
      const SkinFile drawn = Load(name, scale, out.path().string());
      EXPECT_EQ(ColourType(committed), ColourType(drawn));
      EXPECT_EQ(committed.image.width, drawn.image.width);
      EXPECT_EQ(committed.image.height, drawn.image.height);
      EXPECT_TRUE(committed.image.pixels == drawn.image.pixels) << "run tools/make-assets.sh and commit the pictures";
    }
  std::vector<std::string> icons = {"mainicon.ico"};
  for (const int size : kIconSizes) icons.push_back("icons/tarsel-" + std::to_string(size) + ".png");
  for (const std::string& icon : icons)
    EXPECT_EQ(test::ReadFileBytes(out.path() / icon), test::ReadFileBytes(TARSEL_SOURCE_DIR "/assets/" + icon)) << icon;
}
#endif

}  // namespace
}  // namespace tarsel::gfx
