// make_assets <folder>: draws every picture of the launcher into <folder>.
#include <cstdio>
#include <exception>
#include <string>

#include "artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_assets <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    art::write_ico_32bpp(dir + "/mainicon.ico", art::draw_icon());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
