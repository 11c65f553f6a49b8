#include "lettering.h"

#include <map>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

using Bitmap = std::vector<std::string>;  // '#' is ink; every row of a character has the same length

// Latin letters stand on the same baseline as the Chinese characters (row 10 of 12); the tab's label uses
// the 9-row characters.
const std::map<char32_t, Bitmap>& glyphs() {
  // clang-format off
  static const std::map<char32_t, Bitmap> table = {
      {U'T', {"#######",
              "#######",
              "...#...",
              "...#...",
              "...#...",
              "...#...",
              "...#...",
              "...#...",
              "...#...",
              "...#...",
              ".......",
              "......."}},
      {U'a', {".....",
              ".....",
              ".....",
              ".....",
              ".###.",
              "....#",
              ".####",
              "#...#",
              "#..##",
              ".##.#",
              ".....",
              "....."}},
      {U'r', {"....",
              "....",
              "....",
              "....",
              "#.##",
              "##..",
              "#...",
              "#...",
              "#...",
              "#...",
              "....",
              "...."}},
      {U's', {".....",
              ".....",
              ".....",
              ".....",
              ".####",
              "#....",
              ".###.",
              "....#",
              "....#",
              "####.",
              ".....",
              "....."}},
      {U'e', {".....",
              ".....",
              ".....",
              ".....",
              ".###.",
              "#...#",
              "#####",
              "#....",
              "#...#",
              ".###.",
              ".....",
              "....."}},
      {U'l', {"##.",
              ".#.",
              ".#.",
              ".#.",
              ".#.",
              ".#.",
              ".#.",
              ".#.",
              ".#.",
              "###",
              "...",
              "..."}},
      {U' ', {".", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "."}},
      {U'登', {".####..#..#.",
               "....#.#.##..",
               ".#.#...#..#.",
               "..#...#....#",
               "..########..",
               "............",
               "...######...",
               "...#....#...",
               "...######...",
               "....#..#....",
               ".....##.....",
               "############"}},
      {U'录', {".########...",
               "........#...",
               "..#######...",
               "........#...",
               "###########.",
               ".....#......",
               ".#...#...#..",
               "..#..#..#...",
               "....###.....",
               "..##.#.##...",
               "##...#...##.",
               "....##......"}},
      {U'器', {".####.####..",
               ".#..#.#..#..",
               ".####.####..",
               "......#..#..",
               "###########.",
               "....#.#.....",
               "..##...##...",
               "##.......##.",
               ".####.####..",
               ".#..#.#..#..",
               ".#..#.#..#..",
               ".####.####.."}},
      {U'设', {"#...####.",
               ".#..#..#.",
               "....#..#.",
               "##.#...##",
               ".#.#####.",
               ".#..#..#.",
               ".#...##..",
               ".##.#..#.",
               ".#.#....#"}},
      {U'置', {"#########",
               "#..#.#..#",
               "#########",
               "....#....",
               ".#######.",
               "#..#...#.",
               "#..#####.",
               "#..#...#.",
               "#########"}},
  };
  // clang-format on
  return table;
}

const Bitmap& glyph(char32_t c) {
  const auto found = glyphs().find(c);
  if (found == glyphs().end()) throw std::runtime_error("the small font has no glyph for this character");
  return found->second;
}

void stamp(Canvas& canvas, const std::u32string& text, int x, int y, Color colour) {
  for (const char32_t c : text) {
    const Bitmap& rows = glyph(c);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t i = 0; i < rows[r].size(); ++i)
        if (rows[r][i] == '#') {
          const double px = x + static_cast<double>(i), py = y + static_cast<double>(r);
          canvas.fill(rounded_rect(px, py, px + 1, py + 1, 0), colour);
        }
    x += static_cast<int>(rows[0].size()) + 1;
  }
}

}  // namespace

int text_width(const std::u32string& text) {
  int width = 0;
  for (const char32_t c : text) width += static_cast<int>(glyph(c)[0].size()) + 1;
  return text.empty() ? 0 : width - 1;
}

void draw_text(Canvas& canvas, const std::u32string& text, int x, int y, Color ink, Color shadow) {
  stamp(canvas, text, x + 1, y + 1, shadow);
  stamp(canvas, text, x, y, ink);
}

}  // namespace art
