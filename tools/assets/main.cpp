// make_assets <folder>: draws every picture of the launcher into <folder> (the icon, as the Windows icon file and
// as the PNG the Linux program carries) and <folder>/skins.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_assets <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string skins = dir + "/skins";
  try {
    std::filesystem::create_directories(skins);
    const art::Canvas icon = art::draw_icon();
    art::write_ico_32bpp(dir + "/mainicon.ico", icon);
    art::write_png_rgba(dir + "/mainicon.png", icon);
    art::write_png_rgba(skins + "/login_background.png", art::draw_login_background());
    art::write_png_rgba(skins + "/close_normal.png", art::draw_close_normal());
    art::write_png_rgba(skins + "/close_hover.png", art::draw_close_hover());
    art::write_png_rgba(skins + "/title_left.png", art::draw_title_left());
    art::write_png_rgba(skins + "/title_middle.png", art::draw_title_middle());
    art::write_png_rgba(skins + "/title_right.png", art::draw_title_right());
    art::write_png_rgb(skins + "/foot.png", art::draw_foot());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
