// The effect lines' shared steps: the guarded line count, the clip test and
// the per-line fill or centre line, over the tiled polygon fills and the
// shared line walks.
#include "geometry/EffectLineGenerator.h"

#include "core/MessageBox.h"
#include "geometry/CShape.h"
#include "geometry/TShapeFillInfo.h"
#include "geometry/TiledPolygonFill.h"
#include "image/LineWalk.h"

#include <cmath>

namespace tesk {

// A generator first calls TakeMaskBounds and OffsetClip to settle the area and clip, asks
// LineCount how many lines to lay out, then passes each line that Culled does not reject to
// DrawOne. DrawOne writes to each target that is set, through the polygon fills or, in line mode,
// the three DrawLineTile functions. LineCount uses negated comparisons so that NaN also gives 0,
// and an excessive count is refused, not capped: span 1000, width 10 and density 0.5 give 50
// lines.
double EffectLineGenerator::LineCount(double span) const {
  if (!(width > 0.0) || !(density > 0.0)) return 0.0;
  const double count = span / width * density;
  return std::isfinite(count) && count <= kMaxEffectLines ? count : 0.0;
}

void EffectLineGenerator::TakeMaskBounds(NRECT& area) const {
  // This overwrites the caller's own rectangle, so whatever is measured from the area has to be
  // measured afterwards.
  if (mask != nullptr) area = mask->GetContentBounds();
}

void EffectLineGenerator::OffsetClip() {
  if (clip.IsEmpty()) return;
  // Moves the clip into the layer's coordinates, where the line ends already are. The change is
  // made in place and so serves a single draw.
  clip.x -= offsetX;
  clip.y -= offsetY;
}

bool EffectLineGenerator::Culled(const CVector2<double>& p1, const CVector2<double>& p2, int margin) const {
  if (clip.IsEmpty()) return false;
  const double left = static_cast<double>(clip.x) - margin;
  const double top = static_cast<double>(clip.y) - margin;
  const double right = static_cast<double>(clip.Right()) + margin;
  const double bottom = static_cast<double>(clip.Bottom()) + margin;
  // Conservative: a line passing diagonally outside a corner has its ends beyond different sides
  // and is still drawn. The comparisons are strict, so an end exactly on the border does not count
  // as beyond it.
  return (p1.x < left && p2.x < left) || (p1.x > right && p2.x > right) || (p1.y < top && p2.y < top) ||
         (p1.y > bottom && p2.y > bottom);
}

void EffectLineGenerator::DrawOne(const CShape& outline, const CVector2<double>& p1, const CVector2<double>& p2,
                                  int i, double count) const {
  TShapeFillInfo info;
  info.antialias = antiAlias;
  info.subScanlines = antiAlias;
  // The targets are tested independently, not as alternatives, so one call can draw the same line
  // at several depths. Both outline and ends must already be in target pixels.
  if (target32 != nullptr) {
    if (lineMode) {
      DrawLineTile32(*target32, std::trunc(p1.x), std::trunc(p1.y), std::trunc(p2.x), std::trunc(p2.y), colour, 255);
    } else {
      FillOutline32(*target32, outline, colour, 255, info);
    }
  }
  if (target8 != nullptr) {
    if (lineMode) {
      DrawLineTile8(*target8, std::trunc(p1.x), std::trunc(p1.y), std::trunc(p2.x), std::trunc(p2.y), ink, 255);
    } else {
      FillOutline8(*target8, outline, ink, 255, info);
    }
  }
  if (target1 != nullptr) {
    if (lineMode) {
      DrawLineTile1(*target1, p1.x, p1.y, p2.x, p2.y, bit, 255);
    } else {
      FillOutline1(*target1, outline, bit, 255, info);
    }
  }
  // Reached for drawn lines only, so the reported line numbers skip those the caller culled.
  ReportProgressCount(progress, i, TruncateToInt32(count));
}

bool DrawLineTile32(CImageTile32& target, double x1, double y1, double x2, double y2, std::uint32_t colour,
                    std::uint8_t opacity) {
  // The same opacity at both ends keeps the line even along its length; the callback's a is the
  // share for one pixel.
  return WalkAntialiasedLine(x1, y1, opacity, x2, y2, opacity, target.GetWidth(), target.GetHeight(),
                             [&target, colour](int x, int y, int a) {
                               // A zero share would still create the tile.
                               if (a > 0) target.BlendPixel(x, y, colour, static_cast<std::uint8_t>(a));
                             });
}

bool DrawLineTile8(CImageTile8& target, double x1, double y1, double x2, double y2, std::uint8_t ink,
                   std::uint8_t opacity) {
  return WalkAntialiasedLine(x1, y1, opacity, x2, y2, opacity, target.GetWidth(), target.GetHeight(),
                             [&target, ink](int x, int y, int a) {
                               if (a > 0) target.BlendPixel(x, y, ink, static_cast<std::uint8_t>(a));
                             });
}

bool DrawLineTile1(CImageTile1& target, double x1, double y1, double x2, double y2, std::uint8_t bit,
                   std::uint8_t opacity) {
  // This walk hands over no share per pixel, so each visited pixel is blended with the full
  // opacity.
  return WalkLine(x1, y1, x2, y2, target.GetWidth(), target.GetHeight(),
                  [&target, bit, opacity](int x, int y) { target.BlendPixel(x, y, bit, opacity); });
}

}  // namespace tesk
