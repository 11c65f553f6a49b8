// make_assets <folder>: draws every picture of the launcher into <folder>:
//   mainicon.ico                  the Windows icon, the emblem at 32 x 32;
//   icons/tarsel-<n>.png          the emblem drawn at n x n for n = 16, 24, 32, 48, 64, 128 and 256, which the
//                                 Linux program carries (the one at 32 holds the Windows icon's pixels);
//   skins/<name>.png, <name>@2x.png   each skin at one pixel per unit and at two, for displays that scale by 2.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "artwork.h"

namespace {

void write_skins(const std::string& folder, double scale, const std::string& suffix) {
  const auto file = [&](const char* name) { return folder + "/" + name + suffix + ".png"; };
  art::write_png_rgba(file("login_background"), art::draw_login_background(scale));
  art::write_png_rgba(file("close_normal"), art::draw_close_normal(scale));
  art::write_png_rgba(file("close_hover"), art::draw_close_hover(scale));
  art::write_png_rgba(file("title_left"), art::draw_title_left(scale));
  art::write_png_rgba(file("title_middle"), art::draw_title_middle(scale));
  art::write_png_rgba(file("title_right"), art::draw_title_right(scale));
  art::write_png_rgb(file("foot"), art::draw_foot(scale));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_assets <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string skins = dir + "/skins";
  try {
    std::filesystem::create_directories(skins);
    std::filesystem::create_directories(dir + "/icons");
    art::write_ico_32bpp(dir + "/mainicon.ico", art::draw_icon(32));
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
      art::write_png_rgba(dir + "/icons/tarsel-" + std::to_string(size) + ".png", art::draw_icon(size));
    write_skins(skins, 1, "");
    write_skins(skins, 2, "@2x");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
