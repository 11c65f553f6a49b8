// The figure at the left of the login window: a hooded ranger with a spear, facing the login panel, the
// wind in the cloak. Painted back to front; the light comes from the panel's side (the right).
#include <cmath>

#include "login_background.h"
#include "ornament.h"
#include "palette.h"

namespace art {
namespace {

const Color kSkin = rgb(236, 196, 156);
const Color kSkinShade = rgb(176, 126, 96);
const Color kCloak = rgb(52, 104, 58);
const Color kCloakDark = rgb(14, 40, 22);
const Color kLining = rgb(132, 28, 24);
const Color kLeather = rgb(132, 88, 48);
const Color kLeatherDark = rgb(70, 42, 22);
const Color kBronze = rgb(196, 150, 70);
const Color kBronzeDark = rgb(104, 70, 30);

Paint lit_from_right(double x0, double x1, Color dark, Color light) {
  return linear_gradient(x0, 0, x1, 0, {{0.0, dark}, {1.0, light}});
}

// A thin band of warm light along a shape's right-hand edge, where the panel's glow would catch it.
void rim_light(Canvas& c, const Shape& s, double width, double strength) {
  c.fill(subtracted(s, moved(s, -width, 0)), rgb(255, 232, 170, strength));
}

void paint_ground(Canvas& c) {
  const Shape ledge = Path(10, 412)
                          .quad(14, 398, 40, 396)
                          .quad(90, 390, 150, 393)
                          .quad(220, 388, 262, 396)
                          .quad(274, 402, 270, 412)
                          .shape();
  c.fill(ledge, vertical_gradient(390, rgb(70, 62, 40), 412, rgb(30, 26, 18)));
  c.fill(intersected(ledge, rounded_rect(0, 380, 300, 398, 0)), rgb(140, 150, 80, 0.35));
  // Tufts of grass along the ledge, leaning with the wind.
  const double tufts[][2] = {{26, 398}, {58, 394}, {104, 392}, {232, 391}, {258, 397}};
  for (const auto& t : tufts) {
    for (int i = -2; i <= 2; ++i) {
      const double bx = t[0] + i * 2.2, by = t[1] + 2;
      const double tx = bx - 4 - std::abs(i) * 1.5 + i * 2, ty = by - 11 + std::abs(i) * 2.5;
      c.fill(leaf(bx, by, tx, ty, 1.4), i % 2 ? rgb(86, 122, 52) : rgb(120, 150, 64));
    }
  }
}

Shape cloak_shape() {
  return Path(134, 108)
      .cubic(104, 146, 84, 200, 66, 250)
      .cubic(50, 300, 30, 352, 12, 402)
      .quad(34, 390, 56, 401)
      .quad(78, 411, 100, 397)
      .quad(122, 386, 144, 403)
      .line(176, 404)
      .line(200, 240)
      .line(214, 114)
      .shape();
}

void paint_cloak(Canvas& c) {
  const Shape cloak = cloak_shape();
  // The red lining shows where the wind turns the cloak's edge.
  c.fill(cloak, linear_gradient(120, 150, 20, 400, {{0.0, rgb(168, 44, 36)}, {1.0, kLining}}));
  c.fill(intersected(cloak, moved(cloak, 8, -7)),
         linear_gradient(200, 120, 30, 400, {{0.0, kCloak}, {0.55, rgb(30, 70, 40)}, {1.0, kCloakDark}}));
  // Folds: shadowed grooves with a lit edge beside each, fanning out from the shoulders.
  const double folds[][8] = {{126, 132, 100, 220, 80, 320, 66, 392},
                             {142, 140, 128, 230, 114, 320, 108, 394},
                             {112, 160, 86, 232, 58, 318, 38, 388},
                             {160, 150, 156, 240, 150, 330, 150, 398}};
  for (const auto& f : folds) {
    const auto line = Path(f[0], f[1]).cubic(f[2], f[3], f[4], f[5], f[6], f[7]).points();
    c.fill(intersected(cloak, moved(stroke(line, 1.4), 2.5, 0)), rgb(120, 190, 110, 0.16));
    c.fill(intersected(cloak, stroke(line, 2.0)), rgb(0, 10, 0, 0.35));
  }
}

void paint_legs(Canvas& c) {
  // The far leg, in shadow.
  c.fill(polygon({{150, 278}, {176, 278}, {170, 364}, {150, 364}}), rgb(30, 36, 30));
  const Shape far_boot = Path(146, 324)
                             .line(170, 324)
                             .line(170, 390)
                             .quad(182, 394, 184, 405)
                             .line(138, 405)
                             .quad(138, 396, 146, 390)
                             .shape();
  c.fill(far_boot, lit_from_right(138, 184, rgb(40, 24, 12), rgb(84, 54, 30)));
  c.fill(rounded_rect(144, 320, 172, 328, 2), kBronzeDark);
  // The near leg, stepping towards the panel.
  const Shape near_leg = polygon({{184, 278}, {216, 278}, {219, 362}, {197, 362}});
  c.fill(near_leg, lit_from_right(184, 218, rgb(30, 38, 32), rgb(62, 76, 60)));
  c.fill(intersected(near_leg, stroke(Path(206, 300).quad(204, 316, 210, 330).points(), 0.8)), rgb(0, 0, 0, 0.3));
  const Shape near_boot = Path(195, 322)
                              .line(220, 322)
                              .line(221, 386)
                              .quad(240, 392, 244, 405)
                              .line(192, 405)
                              .quad(192, 394, 196, 388)
                              .shape();
  c.fill(near_boot, lit_from_right(192, 244, rgb(56, 34, 18), rgb(128, 84, 46)));
  rim_light(c, near_boot, 1.5, 0.25);
  c.fill(intersected(near_boot, rounded_rect(180, 398, 250, 406, 0)), rgb(30, 18, 8));
  c.fill(rounded_rect(193, 318, 222, 327, 2), vertical_gradient(318, palette::kGoldLight, 327, palette::kGoldDark));
  c.fill(rounded_rect(193, 324.5, 222, 326, 0), rgb(120, 80, 24, 0.7));
}

void paint_coat(Canvas& c) {
  const Shape coat = Path(140, 110)
                         .line(218, 112)
                         .quad(218, 160, 208, 194)
                         .quad(216, 236, 230, 284)
                         .quad(206, 292, 190, 286)
                         .quad(170, 294, 148, 288)
                         .quad(136, 246, 146, 194)
                         .quad(134, 150, 140, 110)
                         .shape();
  c.fill(coat, lit_from_right(136, 230, kLeatherDark, kLeather));
  rim_light(c, coat, 1.6, 0.25);
  // The coat is open below the belt and shows the legs' darker cloth.
  c.fill(polygon({{198, 206}, {214, 284}, {190, 286}}), rgb(24, 30, 24));
  c.fill(stroke(Path(198, 206).line(214, 284).points(), 1.0), palette::kGold);
  c.fill(intersected(coat, stroke(Path(148, 288).quad(170, 294, 190, 286).quad(206, 292, 230, 284).points(), 1.6)),
         palette::kGoldDark);
  c.fill(intersected(coat, stroke(Path(160, 210).quad(158, 250, 164, 288).points(), 1.2)), rgb(0, 0, 0, 0.25));

  // Bronze breastplate with a ridge down its middle.
  const Shape plate =
      Path(158, 116).line(212, 116).quad(212, 158, 204, 176).quad(184, 188, 164, 178).quad(152, 148, 158, 116).shape();
  c.fill(grown(plate, 1), rgb(40, 24, 10));
  c.fill(plate, linear_gradient(150, 120, 215, 180, {{0.0, kBronzeDark}, {0.6, kBronze}, {1.0, rgb(236, 200, 120)}}));
  c.fill(intersected(plate, stroke(Path(188, 116).quad(191, 150, 186, 186).points(), 0.9)), rgb(255, 236, 180, 0.7));
  c.fill(intersected(plate, stroke(Path(186, 116).quad(189, 150, 184, 186).points(), 0.7)), rgb(90, 60, 24, 0.7));

  // Belt with its buckle.
  c.fill(polygon({{144, 190}, {210, 188}, {212, 200}, {145, 202}}), rgb(46, 28, 14));
  c.fill(rounded_rect(183, 186, 197, 203, 2), vertical_gradient(186, palette::kGoldLight, 203, palette::kGoldDark));
  c.fill(rounded_rect(186.5, 190, 193.5, 199, 1), rgb(46, 28, 14));
}

// A sword at the far hip: the scabbard slants back behind the coat, the hilt rises in front of the belt.
void paint_scabbard(Canvas& c) {
  const Shape scabbard = segment(150, 212, 106, 322, 4.2);
  c.fill(grown(scabbard, 0.8), rgb(20, 12, 6));
  c.fill(scabbard, lit_from_right(100, 156, rgb(40, 24, 12), rgb(96, 62, 32)));
  const Shape chape = intersected(grown(scabbard, 0.6), circle(108, 317, 8));
  c.fill(chape, vertical_gradient(309, palette::kGoldLight, 326, palette::kGoldDark));
}

void paint_hilt(Canvas& c) {
  const Shape grip = segment(151, 207, 158, 188, 2.3);
  c.fill(grown(grip, 0.8), rgb(20, 12, 6));
  c.fill(grip, lit_from_right(148, 162, rgb(50, 30, 14), rgb(120, 80, 40)));
  for (const double t : {0.3, 0.6}) {
    const double x = 151 + 7 * t, y = 207 - 19 * t;
    c.fill(intersected(grip, segment(x - 3, y - 1, x + 3, y + 1, 0.6)), palette::kGold);
  }
  const Shape guard = segment(142, 203, 163, 212, 1.9);
  c.fill(grown(guard, 0.8), rgb(20, 12, 6));
  c.fill(guard, vertical_gradient(200, palette::kGoldLight, 215, palette::kGoldDark));
  const Shape pommel = circle(159.2, 185, 3.2);
  c.fill(grown(pommel, 0.8), rgb(20, 12, 6));
  c.fill(pommel, radial_gradient(158, 183.5, 4, palette::kGoldLight, palette::kGoldDark));
}

void paint_spear(Canvas& c) {
  const double tip_x = 259, tip_y = 3, base_x = 256.6, base_y = 60, butt_x = 246, butt_y = 404;
  const Shape shaft = segment(base_x, base_y, butt_x, butt_y, 3.0);
  c.fill(grown(shaft, 0.8), rgb(26, 14, 6));
  c.fill(shaft, lit_from_right(243, 259, rgb(64, 38, 18), rgb(150, 104, 56)));
  const Shape blade = leaf(base_x, base_y, tip_x, tip_y, 9);
  c.fill(grown(blade, 0.8), rgb(20, 24, 30));
  c.fill(blade, lit_from_right(248, 266, rgb(112, 124, 138), rgb(236, 242, 248)));
  c.fill(intersected(blade, segment(base_x, base_y, tip_x, tip_y, 0.7)), rgb(90, 100, 112));
  c.fill(rounded_rect(250.5, 58, 263, 70, 2.5), vertical_gradient(58, palette::kGoldLight, 70, palette::kGoldDark));
  c.fill(rounded_rect(252, 64, 261.5, 66, 0), rgb(120, 80, 24));
  // A red tassel under the blade, swaying away from the panel.
  for (int i = 0; i < 6; ++i) {
    const double x0 = 253 + i * 0.9;
    const auto strand = Path(x0, 70).cubic(x0 - 2, 80, x0 - 5 - i, 90, x0 - 9 - i * 0.6, 100 + (i % 3) * 2).points();
    c.fill(stroke(strand, 1.1), i % 2 ? rgb(150, 24, 20) : rgb(210, 52, 40));
  }
  c.fill(ellipse(255.5, 71.5, 4, 2.5), rgb(150, 24, 20));
}

void paint_arm(Canvas& c) {
  // Sleeve from under the mantle to the wrist, then the bracer, then the hand round the shaft.
  c.fill(segment(222, 136, 238, 172, 9), lit_from_right(212, 250, kLeatherDark, kLeather));
  const Shape bracer = segment(233, 160, 246, 184, 8.2);
  c.fill(grown(bracer, 0.8), rgb(40, 24, 10));
  c.fill(bracer, lit_from_right(224, 256, kBronzeDark, rgb(230, 190, 110)));
  for (const double t : {0.15, 0.85}) {
    const double x = 233 + 13 * t, y = 160 + 24 * t;
    c.fill(intersected(bracer, segment(x - 9, y + 5, x + 9, y - 5, 1.1)), palette::kGoldLight);
  }
  const Shape hand = ellipse(251, 194, 7.5, 8.5);
  c.fill(grown(hand, 0.8), rgb(60, 34, 20));
  c.fill(hand, lit_from_right(242, 260, kSkinShade, kSkin));
  for (const double y : {192.0, 196.0, 200.0})
    c.fill(intersected(hand, segment(246, y, 258, y - 1.5, 0.45)), rgb(150, 96, 70, 0.8));
  c.fill(intersected(grown(hand, 0.5), ellipse(252, 186.5, 6, 2.6)), rgb(246, 210, 176));  // the thumb over the fingers
}

void paint_head(Canvas& c) {
  // The hood's crown and back; its far edge hides behind the face, so the profile stands free.
  const Shape hood = Path(205, 50)
                         .quad(202, 22, 170, 22)
                         .quad(138, 24, 130, 58)
                         .quad(124, 88, 138, 104)
                         .line(196, 104)
                         .line(192, 94)
                         .line(199, 56)
                         .shape();
  c.fill(grown(hood, 1), rgb(8, 20, 10));
  c.fill(hood, linear_gradient(130, 40, 210, 70, {{0.0, kCloakDark}, {0.65, kCloak}, {1.0, rgb(96, 156, 92)}}));
  rim_light(c, hood, 1.8, 0.3);
  c.fill(stroke(Path(150, 34).quad(140, 60, 146, 96).points(), 1.2), rgb(0, 10, 0, 0.3));
  c.fill(stroke(Path(170, 26).quad(160, 50, 164, 74).points(), 1.0), rgb(0, 10, 0, 0.25));
  // Inside the opening the hood is in shadow; it shows beside the cheek and under the chin.
  const Shape opening = Path(204, 46).quad(184, 42, 176, 64).quad(172, 88, 188, 104).line(204, 104).shape();
  c.fill(intersected(hood, opening), rgb(30, 22, 18));

  const Shape face = Path(186, 50)
                         .quad(197, 48, 200, 58)
                         .line(201, 63)
                         .quad(203, 67, 207, 72)
                         .line(202, 75)
                         .line(203, 80)
                         .line(200, 82)
                         .line(201, 86)
                         .quad(202, 92, 196, 96)
                         .quad(188, 100, 182, 94)
                         .line(179, 70)
                         .quad(180, 56, 186, 50)
                         .shape();
  c.fill(grown(face, 0.5), rgb(60, 34, 24));
  c.fill(face, lit_from_right(178, 206, kSkinShade, kSkin));
  c.fill(intersected(face, rounded_rect(170, 40, 212, 68, 0)),
         vertical_gradient(46, rgb(30, 16, 12, 0.75), 64, rgb(30, 16, 12, 0.0)));  // the hood's shadow
  c.fill(intersected(face, stroke(Path(182, 74).quad(184, 88, 192, 95).points(), 2.5)), rgb(140, 86, 64, 0.25));
  c.fill(stroke(Path(189, 60).quad(194, 57.8, 199.5, 59.5).points(), 0.85), rgb(56, 32, 22));  // brow
  c.fill(leaf(190, 64.6, 198, 64, 2.0), rgb(250, 240, 228));                                   // eye
  c.fill(circle(195.6, 64.3, 1.5), rgb(52, 40, 28));
  c.fill(circle(196.1, 63.8, 0.55), rgb(255, 255, 255));
  c.fill(stroke(Path(189.5, 63.6).quad(194, 62, 198.5, 63.4).points(), 0.55), rgb(40, 24, 18));      // upper lid
  c.fill(stroke(Path(203.5, 72).quad(200.5, 71.5, 200, 74).points(), 0.45), rgb(150, 90, 70, 0.9));  // nostril
  c.fill(stroke(Path(195, 83.5).quad(198, 84, 200.5, 83).points(), 0.5), rgb(150, 80, 64));          // mouth
  // Dark hair escaping the hood over the forehead.
  for (int i = 0; i < 4; ++i) c.fill(leaf(183 + i * 4.2, 48, 184 + i * 4.6, 59 - i * 2.2, 1.8), rgb(44, 28, 22));

  // The hood's near edge frames the face, with a gold hem along it.
  const auto rim = Path(205, 48).quad(189, 38, 178, 58).quad(171, 84, 186, 104).points();
  c.fill(stroke(rim, 3.8), linear_gradient(168, 40, 208, 70, {{0.0, kCloakDark}, {1.0, rgb(90, 146, 88)}}));
  c.fill(stroke(Path(205, 52).quad(191, 43, 182.5, 60).quad(176, 84, 189, 103).points(), 0.9), palette::kGold);
}

void paint_mantle(Canvas& c) {
  const Shape mantle = Path(152, 94)
                           .quad(128, 100, 122, 118)
                           .quad(116, 136, 120, 146)
                           .quad(146, 156, 172, 150)
                           .quad(200, 154, 224, 142)
                           .quad(230, 120, 218, 106)
                           .quad(206, 96, 190, 98)
                           .line(152, 94)
                           .shape();
  c.fill(grown(mantle, 1), rgb(8, 20, 10));
  c.fill(mantle, linear_gradient(120, 100, 230, 140, {{0.0, kCloakDark}, {0.65, kCloak}, {1.0, rgb(96, 156, 92)}}));
  rim_light(c, mantle, 1.8, 0.3);
  const auto hem = Path(120, 146).quad(146, 156, 172, 150).quad(200, 154, 224, 142).points();
  c.fill(stroke(hem, 1.3), palette::kGold);
  c.fill(stroke(Path(150, 110).quad(160, 130, 156, 150).points(), 1.0), rgb(0, 10, 0, 0.35));
  c.fill(stroke(Path(206, 108).quad(212, 126, 210, 148).points(), 1.0), rgb(0, 10, 0, 0.3));
  paint_gem(c, 192, 108, 6, rgb(200, 40, 36));
}

// Leaves carried on the wind, past the figure and away from the panel.
void paint_drifting_leaves(Canvas& c) {
  const double leaves[][5] = {{38, 96, 26, 90, 4},    {74, 52, 62, 56, 3.5}, {22, 190, 10, 180, 3.5},
                              {100, 86, 92, 78, 3},   {56, 144, 42, 146, 3}, {226, 250, 214, 256, 3},
                              {272, 120, 266, 110, 3}};
  for (const auto& l : leaves) {
    const Shape s = leaf(l[0], l[1], l[2], l[3], l[4]);
    c.fill(grown(s, 0.6), rgb(20, 30, 10));
    c.fill(s, linear_gradient(l[0], l[1], l[2], l[3], {{0.0, rgb(120, 150, 50)}, {1.0, palette::kGoldLight}}));
  }
}

}  // namespace

void paint_character(Canvas& c) {
  paint_ground(c);
  paint_cloak(c);
  paint_scabbard(c);
  paint_legs(c);
  paint_coat(c);
  paint_hilt(c);
  paint_mantle(c);
  paint_head(c);
  paint_spear(c);
  paint_arm(c);
  paint_drifting_leaves(c);
}

}  // namespace art
