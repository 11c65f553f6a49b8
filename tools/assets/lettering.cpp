#include "lettering.h"

#include <algorithm>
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

bool ink(const Bitmap& rows, int r, int i) {
  return r >= 0 && i >= 0 && r < static_cast<int>(rows.size()) && i < static_cast<int>(rows[r].size()) &&
         rows[r][i] == '#';
}

// The character as a pen would write it: one-unit strokes through the centres of its ink pixels, joining each
// to its neighbours, and diagonally where two pixels touch only at a corner. On a canvas denser than the
// bitmap, a diagonal stroke then comes out as a line rather than as enlarged steps.
Shape pen_strokes(const Bitmap& rows, double x, double y) {
  std::vector<std::pair<Point, Point>> strokes;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int i = 0; i < static_cast<int>(rows[r].size()); ++i) {
      if (!ink(rows, r, i)) continue;
      const Point here{x + i + 0.5, y + r + 0.5};
      const auto join = [&](int dr, int di) { strokes.push_back({here, {here.first + di, here.second + dr}}); };
      strokes.push_back({here, here});
      if (ink(rows, r, i + 1)) join(0, 1);
      if (ink(rows, r + 1, i)) join(1, 0);
      if (ink(rows, r + 1, i + 1) && !ink(rows, r, i + 1) && !ink(rows, r + 1, i)) join(1, 1);
      if (ink(rows, r + 1, i - 1) && !ink(rows, r, i - 1) && !ink(rows, r + 1, i)) join(1, -1);
    }
  std::vector<Shape> pieces;
  for (const auto& [a, b] : strokes) pieces.push_back(segment(a.first, a.second, b.first, b.second, 0.5));
  return [pieces = std::move(pieces)](double px, double py) {
    double d = 1e18;
    for (const Shape& piece : pieces) d = std::min(d, piece(px, py));
    return d;
  };
}

void stamp(Canvas& canvas, const std::u32string& text, int x, int y, Color colour) {
  for (const char32_t c : text) {
    const Bitmap& rows = glyph(c);
    if (canvas.scale() > 1) {
      if (c != U' ') canvas.fill(pen_strokes(rows, x, y), colour);
    } else {
      // At its own size the bitmap is the font: every ink pixel whole, nothing between them.
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < rows[r].size(); ++i)
          if (rows[r][i] == '#') {
            const double px = x + static_cast<double>(i), py = y + static_cast<double>(r);
            canvas.fill(rounded_rect(px, py, px + 1, py + 1, 0), colour);
          }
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
