// The tool pictures as small vector drawings: shapes of grey laid over one
// another with 4 x 4 samples per pixel, then stored in the icon format.
#include "app/ToolIcons.h"

#include "app/ToolSlots.h"
#include "image/CImage32.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace tesk {
namespace {

// Draws the tool pictures by code. DrawToolIconPicture checks the slot and sizes the picture, Draw
// puts the shapes of that slot on a CSketch, and Store writes the result into the picture. Each
// shape is reduced to a test whether a point lies inside it, which Paint samples and blends onto
// the pixels. Later shapes cover earlier ones, so the order of the calls within a drawing matters.
// Coordinates are in pixels with y pointing down.
struct TPoint {
  double x;
  double y;
};

// The drawings use literal coordinates reaching to about 23 and are not scaled by this value.
// Another size would crop them or leave an empty margin.
constexpr int kSize = kToolIconSize;
constexpr double kInk = 40;     // outlines and solid parts
constexpr double kMid = 128;
constexpr double kPaper = 250;  // light insides

// Projects the point onto the line and clamps the position to the segment, which gives strokes
// their round ends. From (0, 0) to (10, 0), the point (13, 4) gets t = 1.3, clamped to 1, and the
// distance hypot(3, 4) = 5.
double SegmentDistance(double px, double py, TPoint a, TPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // A segment of length zero is treated as the point a, avoiding a division by zero.
  double t = length2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Straight-alpha coverage and grey per pixel; shapes are laid over each
// other in the order they are drawn.
class CSketch {
public:
  using TInside = std::function<bool(double x, double y)>;

  // The basis of all shapes. The 16 samples lie at offsets 0.125, 0.375, 0.625 and 0.875 within
  // the pixel, and their share of hits, times the opacity, is the coverage laid over what is
  // there.
  void Paint(const TInside& inside, double grey, double opacity = 1.0) {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
          }
        }
        // Besides saving work, this keeps an untouched pixel from dividing by zero below, where
        // both coverages would be 0.
        if (hits == 0) continue;
        const double c = hits / 16.0 * opacity;
        double& a = alpha_[Index(x, y)];
        double& g = grey_[Index(x, y)];
        const double out = c + a * (1.0 - c);
        // Grey is stored unweighted, hence the division by the new coverage. It must be computed
        // before a is overwritten. Example: grey 40 on half the samples over an opaque 250 gives
        // (40 * 0.5 + 250 * 0.5) / 1 = 145.
        g = (grey * c + g * a * (1.0 - c)) / out;
        a = out;
      }
    }
  }

  void Line(TPoint a, TPoint b, double width, double grey) {
    Paint([=](double x, double y) { return SegmentDistance(x, y, a, b) <= width / 2; }, grey);
  }
  // The round ends of neighbouring segments overlap and so fill the corners. Two points are not
  // closed, since that would paint the same segment twice.
  void Polyline(std::initializer_list<TPoint> points, bool closed, double width, double grey) {
    const std::vector<TPoint> p(points);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) Line(p[i], p[i + 1], width, grey);
    if (closed && p.size() > 2) Line(p.back(), p.front(), width, grey);
  }
  void Box(double x0, double y0, double x1, double y1, double grey, double opacity = 1.0) {
    // The lower bounds belong to the box and the upper ones do not, so boxes that touch share no
    // sample.
    Paint([=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, grey, opacity);
  }
  void Ellipse(TPoint c, double rx, double ry, double grey, double opacity = 1.0) {
    Paint([=](double x, double y) { return Norm(x, y, c, rx, ry) <= 1.0; }, grey, opacity);
  }
  // The width is exact for circles. For an ellipse it is exact only across the smaller radius:
  // with radii 8.5 and 5.5 and a width of 1.6, the band is about 2.5 wide at the left and right
  // ends.
  void Ring(TPoint c, double rx, double ry, double width, double grey) {
    const double r = std::min(rx, ry);
    Paint([=](double x, double y) { return std::abs(Norm(x, y, c, rx, ry) - 1.0) * r <= width / 2; }, grey);
  }
  // An arc of the circle from angle a0 to a1 (degrees, counter-clockwise
  // with y pointing down as on the screen).
  void Arc(TPoint c, double r, double width, double a0, double a1, double grey) {
    Paint(
        [=](double x, double y) {
          if (std::abs(std::hypot(x - c.x, y - c.y) - r) > width / 2) return false;
          // The y difference is reversed to make angles grow counter-clockwise on the screen. The
          // result lies between -180 and 180 and is raised by full turns until it reaches a0, so
          // a1 may exceed 360. For 330 to 540, a point at 10 degrees becomes 370 and is inside;
          // one at 200 becomes 560 and is outside.
          double a = std::atan2(c.y - y, x - c.x) * 180.0 / std::numbers::pi;
          while (a < a0) a += 360.0;
          return a <= a1;
        },
        grey);
  }
  void Polygon(std::initializer_list<TPoint> points, double grey) {
    const std::vector<TPoint> p(points);
    // Counts the edges crossed to the right of the point; an odd number means inside. An edge is
    // considered only if its ends lie on different sides of y, which rules out horizontal edges
    // and with them a division by zero. Capturing p by reference is fine because Paint has
    // finished before p goes away.
    Paint(
        [&p](double x, double y) {
          bool in = false;
          // Starting j at the last point makes the closing edge part of the test.
          for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            if ((p[i].y > y) != (p[j].y > y) &&
                x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
              in = !in;
            }
          }
          return in;
        },
        grey);
  }
  // An outline in dashes of 2 pixels with gaps of 2, as marching ants;
  // closed unless it is a single segment.
  void Dashed(const std::vector<TPoint>& p, double grey) {
    // Length travelled so far, carried across corners so that the dashes run on. After a side of
    // 17 the next one starts at 17 mod 4 = 1, in the middle of a dash.
    double along = 0.0;
    // With two points the way back would lie on the same segment and fill its gaps.
    const std::size_t segments = p.size() == 2 ? 1 : p.size();
    for (std::size_t i = 0; i < segments; ++i) {
      const TPoint a = p[i];
      const TPoint b = p[(i + 1) % p.size()];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      // Cuts the segment into pieces of 0.25 and draws those that fall into a dash. A segment of
      // length zero never enters the loop, so the divisions by length hold.
      for (double t = 0.0; t < length; t += 0.25) {
        if (std::fmod(along + t, 4.0) < 1.5) {  // the round ends fill the rest of 2
          const TPoint q{a.x + (b.x - a.x) * t / length, a.y + (b.y - a.y) * t / length};
          // The end is limited to the segment so that the last piece does not run past the corner.
          const TPoint r{a.x + (b.x - a.x) * std::min(t + 0.25, length) / length,
                         a.y + (b.y - a.y) * std::min(t + 0.25, length) / length};
          Line(q, r, 1.3, grey);
        }
      }
      along += length;
    }
  }
  // 40 points, 9 degrees apart. The first is not repeated at the end, because Dashed connects the
  // last point with it.
  static std::vector<TPoint> EllipsePoints(TPoint c, double rx, double ry) {
    std::vector<TPoint> p;
    for (int i = 0; i < 40; ++i) {
      const double a = 2.0 * std::numbers::pi * i / 40;
      p.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return p;
  }

  void Store(CImage32& picture) const {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Blending keeps the coverage between 0 and 1, so the rounded value fits into a byte.
        const auto opacity = static_cast<std::uint32_t>(std::lround(alpha_[Index(x, y)] * 255.0));
        const auto grey = static_cast<std::uint32_t>(std::lround(std::clamp(grey_[Index(x, y)], 0.0, 255.0)));
        // The top byte is fixed at FF, followed by opacity, grey and zero. Coverage 0.5 with grey
        // 40 gives 0xFF802800. Fully transparent pixels get grey 0, so they all have the same
        // value.
        picture.SetPixel(x, y, 0xFF000000u | opacity << 16 | (opacity == 0 ? 0 : grey) << 8);
      }
    }
  }

private:
  static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y * kSize + x); }
  static double Norm(double x, double y, TPoint c, double rx, double ry) {
    return std::hypot((x - c.x) / rx, (y - c.y) / ry);
  }

  // Coverage from 0 to 1, row by row. The grey of a pixel has no meaning while its coverage is 0.
  std::array<double, kSize * kSize> alpha_{};
  std::array<double, kSize * kSize> grey_{};
};

// Light body, its outline, then the solid tip over both. Slot 22 uses it too.
void Pencil(CSketch& s) {
  s.Polygon({{18, 2.5}, {21.5, 6}, {9, 18.5}, {5.5, 15}}, kPaper);
  s.Polyline({{18, 2.5}, {21.5, 6}, {9, 18.5}, {5.5, 15}}, true, 1.4, kInk);
  s.Polygon({{5.5, 15}, {9, 18.5}, {3.5, 20.5}}, kInk);
}

// The grey half is painted before the outline, which would otherwise lose the inner half of its
// stroke there. Slot 23 uses it too.
void Eraser(CSketch& s) {
  s.Polygon({{3.5, 15}, {12.5, 6}, {20, 13.5}, {11, 22.5}}, kPaper);
  s.Polygon({{3.5, 15}, {8, 10.5}, {15.5, 18}, {11, 22.5}}, kMid);
  s.Polyline({{3.5, 15}, {12.5, 6}, {20, 13.5}, {11, 22.5}}, true, 1.4, kInk);
  s.Line({8, 10.5}, {15.5, 18}, 1.2, kInk);
}

// The horizontal stroke is common to both signs; plus adds the vertical one.
void Magnifier(CSketch& s, bool plus) {
  s.Ellipse({10, 10}, 6.5, 6.5, kPaper);
  s.Ring({10, 10}, 6.5, 6.5, 2.0, kInk);
  s.Line({14.8, 14.8}, {20.5, 20.5}, 3.2, kInk);
  s.Line({7, 10}, {13, 10}, 1.8, kInk);
  if (plus) s.Line({10, 7}, {10, 13}, 1.8, kInk);
}

// Takes coordinates of an unscaled hand and maps them to the icon: scaled first, then shifted by
// at.
void Hand(CSketch& s, double scale, TPoint at) {
  const auto p = [&](double x, double y) { return TPoint{at.x + x * scale, at.y + y * scale}; };
  // The dark shape first, the same shape thinner and light over it: an outline.
  for (const auto& [grow, grey] : {std::pair{1.4, kInk}, std::pair{0.0, kPaper}}) {
    // The extra width is not scaled, so the outline is 0.7 pixels on each side at any size. At
    // scale 1 a finger is 4.0 wide in the dark pass and 2.6 in the light one. Since the whole dark
    // shape is finished first, no lines remain between fingers and palm.
    const double w = 2.6 * scale + grow;
    s.Ellipse(p(12, 15.5), 5.6 * scale + grow / 2, 5 * scale + grow / 2, grey);
    s.Line(p(8, 13), p(8, 5), w, grey);
    s.Line(p(11, 12), p(11, 3.5), w, grey);
    s.Line(p(14, 12), p(14, 4), w, grey);
    s.Line(p(17, 13), p(17, 6.5), w, grey);
    s.Line(p(7.5, 17), p(4, 12.5), w, grey);
  }
}

// The case numbers are the slot numbers given to DrawToolIconPicture. A slot without a case leaves
// the sketch empty and yields a transparent picture.
void Draw(int slot, CSketch& s) {
  switch (slot) {
    case 0:  // brush
      s.Line({20.5, 3.5}, {12.5, 11.5}, 3.0, kInk);
      s.Line({12.5, 11.5}, {10.5, 13.5}, 4.5, kMid);
      s.Polygon({{12, 14.5}, {9.5, 12}, {3.5, 20.5}}, kInk);
      break;
    case 1: Eraser(s); break;
    case 2:  // dot brush: a stair of square pixels
      // Squares of 3 pixels in steps of 3.5, from the lower left corner (3, 17) to the upper right
      // at (17, 3).
      for (int i = 0; i < 5; ++i) s.Box(3 + 3.5 * i, 17 - 3.5 * i, 6 + 3.5 * i, 20 - 3.5 * i, kInk);
      s.Box(3, 7, 6, 10, kMid);
      s.Box(17, 17, 20, 20, kMid);
      break;
    case 3:  // stamp
      s.Ellipse({12, 5.5}, 3.5, 3.5, kInk);
      s.Box(10.5, 8, 13.5, 14, kInk);
      s.Box(4.5, 14, 19.5, 18.5, kInk);
      s.Line({4.5, 21}, {19.5, 21}, 1.5, kMid);
      break;
    case 4: s.Box(4, 6, 20, 18, kInk); break;
    case 5: s.Ellipse({12, 12}, 8.5, 6.5, kInk); break;
    case 6: s.Polygon({{12, 3}, {21, 10}, {17.5, 20.5}, {6.5, 20.5}, {3, 10}}, kInk); break;
    case 7: s.Line({4, 19.5}, {20, 4.5}, 2.5, kInk); break;
    case 8:  // panel frame drawn corner by corner
      s.Polygon({{4, 4}, {20, 4}, {17, 20}, {4, 20}}, kPaper);
      s.Polyline({{4, 4}, {20, 4}, {17, 20}, {4, 20}}, true, 2.2, kInk);
      break;
    case 9:
      s.Box(4, 5, 20, 19, kPaper);
      s.Polyline({{4, 5}, {20, 5}, {20, 19}, {4, 19}}, true, 2.2, kInk);
      break;
    case 10:  // text: a capital A
      s.Polyline({{4.5, 20.5}, {12, 3.5}, {19.5, 20.5}}, false, 2.6, kInk);
      s.Line({8, 14.5}, {16, 14.5}, 2.2, kInk);
      break;
    case 11:  // object tool: a pointer over a vertex
      s.Box(14, 16, 19, 21, kPaper);
      s.Polyline({{14, 16}, {19, 16}, {19, 21}, {14, 21}}, true, 1.2, kInk);
      s.Polygon({{5, 2.5}, {5, 18}, {8.8, 14.5}, {11.5, 20}, {14, 19}, {11.3, 13.5}, {16.5, 13.5}}, kInk);
      break;
    case 12:  // bucket with a drop
      s.Polygon({{4, 10.5}, {12, 3.5}, {19, 11}, {11, 18.5}}, kPaper);
      s.Polyline({{4, 10.5}, {12, 3.5}, {19, 11}, {11, 18.5}}, true, 1.6, kInk);
      s.Polygon({{4, 10.5}, {11, 18.5}, {7.5, 14.5}}, kInk);
      s.Ellipse({19.5, 18.5}, 2.2, 3.0, kInk);
      break;
    case 13:  // gradation: a ramp from dark to light
      // 17 columns of one pixel that touch without overlapping. Their grey runs from 40 at i = 0
      // over 145 at i = 8 to 250 at i = 16.
      for (int i = 0; i < 17; ++i) s.Box(3.5 + i, 6, 4.5 + i, 18, kInk + (kPaper - kInk) * i / 16.0);
      s.Polyline({{3.5, 6}, {20.5, 6}, {20.5, 18}, {3.5, 18}}, true, 1.2, kInk);
      break;
    case 14:  // move: arrows to four sides
      s.Line({12, 3}, {12, 21}, 2.0, kInk);
      s.Line({3, 12}, {21, 12}, 2.0, kInk);
      s.Polygon({{12, 1.5}, {16, 6}, {8, 6}}, kInk);
      s.Polygon({{12, 22.5}, {16, 18}, {8, 18}}, kInk);
      s.Polygon({{1.5, 12}, {6, 8}, {6, 16}}, kInk);
      s.Polygon({{22.5, 12}, {18, 8}, {18, 16}}, kInk);
      break;
    case 15:  // rotate: an arc with its head
      // The gap between 0 and 60 degrees leaves room for the head, whose base sits at the 60
      // degree end.
      s.Arc({12, 12}, 7.5, 2.4, 60, 360, kInk);
      s.Polygon({{16, 1.5}, {16, 11}, {21.5, 6.5}}, kInk);
      s.Ellipse({12, 12}, 1.8, 1.8, kInk);
      break;
    case 16: s.Dashed({{3.5, 5.5}, {20.5, 5.5}, {20.5, 18.5}, {3.5, 18.5}}, kInk); break;
    // This ellipse and the pentagon of the next slot have the measures of the solid shapes in
    // slots 5 and 6.
    case 17: s.Dashed(CSketch::EllipsePoints({12, 12}, 8.5, 6.5), kInk); break;
    case 18: s.Dashed({{12, 3}, {21, 10}, {17.5, 20.5}, {6.5, 20.5}, {3, 10}}, kInk); break;
    case 19:  // lasso: a loop with its rope
      s.Ring({12, 9}, 8.5, 5.5, 1.6, kInk);
      s.Polyline({{7, 13.5}, {6, 17}, {9, 19}, {7, 22}}, false, 1.6, kInk);
      break;
    case 20:  // magic wand with a spark
      s.Line({3.5, 20.5}, {14, 10}, 2.8, kInk);
      s.Line({18, 2.5}, {18, 10.5}, 1.4, kInk);
      s.Line({14, 6.5}, {22, 6.5}, 1.4, kInk);
      s.Line({15.2, 3.7}, {20.8, 9.3}, 1.1, kMid);
      s.Line({20.8, 3.7}, {15.2, 9.3}, 1.1, kMid);
      break;
    case 21:  // colour range: three overlapping inks
      // The opacity below 1 lets a lower ink show through: where the second disc covers the first,
      // the grey is about 117 instead of 128.
      s.Ellipse({8.5, 9}, 5.5, 5.5, kInk, 0.85);
      s.Ellipse({15.5, 9}, 5.5, 5.5, kMid, 0.85);
      s.Ellipse({12, 15}, 5.5, 5.5, 190, 0.85);
      break;
    case 22:  // selection pen: a pencil drawing ants
      Pencil(s);
      s.Dashed({{10.5, 21.5}, {22.5, 21.5}}, kInk);
      break;
    case 23:  // selection eraser: an eraser over ants
      s.Dashed({{2.5, 3.5}, {14.5, 3.5}}, kInk);
      Eraser(s);
      break;
    case 24:  // eyedropper
      s.Line({4, 20}, {13, 11}, 2.4, kInk);
      s.Line({11, 9}, {15, 13}, 2.2, kInk);
      s.Ellipse({16.5, 7.5}, 4.0, 4.0, kInk);
      break;
    case 25:  // ruler with its marks
      s.Polygon({{2, 16}, {16, 2}, {22, 8}, {8, 22}}, kPaper);
      s.Polyline({{2, 16}, {16, 2}, {22, 8}, {8, 22}}, true, 1.4, kInk);
      // Marks divide the upper left edge into six parts, every second one longer. The factor 0.707
      // turns the length by 45 degrees, straight into the ruler: mark 3 runs from (9, 9) to about
      // (10.8, 10.8).
      for (int i = 1; i < 6; ++i) {
        const double x = 2 + i * 14 / 6.0;
        const double y = 16 - i * 14 / 6.0;
        const double length = i % 2 == 0 ? 4.0 : 2.5;
        s.Line({x, y}, {x + length * 0.707, y + length * 0.707}, 1.1, kInk);
      }
      break;
    case 26: Hand(s, 1.0, {0, 0.5}); break;
    case 27:  // hand with a turning arrow
      Hand(s, 0.72, {0, 7});
      // 540 is 180 plus a full turn, so the arc runs from the lower right over the top to the left
      // side.
      s.Arc({15, 9}, 6.0, 2.0, 330, 540, kInk);
      s.Polygon({{17, 15}, {23, 12}, {23, 18}}, kInk);
      break;
    case 28: Magnifier(s, true); break;
    case 29: Magnifier(s, false); break;
    default: break;
  }
}

}  // namespace

// The slot is checked before the picture is touched, so an invalid slot leaves it as it was. The
// pixels are checked as well as the result of Resize, because Store writes to each of them.
bool DrawToolIconPicture(int slot, CImage32& picture) {
  if (slot < 0 || slot >= kToolSlotCount) return false;
  if (!picture.Resize(kSize, kSize) || picture.Pixels().empty()) return false;
  CSketch sketch;
  Draw(slot, sketch);
  sketch.Store(picture);
  return true;
}

}  // namespace tesk
