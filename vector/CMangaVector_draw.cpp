// Rasterising an object into a 32-bit image: the shared set-up, the plain
// shapes, panel frames with their edit marks, and comic page templates
// (images, texts and 3D scenes in CMangaVector_image.cpp).
#include "vector/CMangaVector.h"

#include "core/CLine.h"
#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/PointListBounds.h"
#include "geometry/PolygonFill.h"
#include "vector/ThickLines.h"

#include <cmath>
#include <utility>

namespace tesk {
namespace {

// Panel edit marks: translucent red guides and the grown panel.
inline constexpr std::uint32_t kGuideColor = 0xFFFF0000;
inline constexpr std::uint8_t kGuideLineOpacity = 128;
inline constexpr std::uint8_t kGuideAreaOpacity = 48;
// Comic page templates: blue frame guides in the view, black crop marks everywhere.
inline constexpr std::uint32_t kTemplateGuideColor = 0xFF0040FF;
inline constexpr std::uint8_t kTemplateGuideOpacity = 96;
inline constexpr std::uint32_t kCropMarkColor = 0xFF000000;
inline constexpr std::uint8_t kCropMarkOpacity = 255;
inline constexpr double kCropMarkCm = 2.0;
inline constexpr double kCentreCrossCm = 1.0;

CShape AsShape(std::vector<CVector2<double>> points) {
  CShape shape;
  shape.points = std::move(points);
  return shape;
}

// Every coordinate handed to the line and rectangle drawing is truncated.
int Px(double v) { return TruncateToInt32(v); }

void GuideLine(CImage32& target, double x0, double y0, double x1, double y1) {
  CImage32::DrawLine(target, x0, y0, x1, y1, {kGuideColor, kGuideLineOpacity});
}

// The edited panel in the view: its edges as guides across the whole image
// (or the dragged vertex as a cross-hair) and the panel grown by the gap.
void DrawPanelEditMarks(CImage32& target, const std::vector<CVector2<double>>& panel, const TMangaRenderInfo& info,
                        TShapeFillInfo& fill) {
  const double width = target.GetWidth();
  const double height = target.GetHeight();
  double x = 0, y = 0, w = 0, h = 0;
  if (GetPolygonRect(panel, x, y, w, h)) {
    // Each edge becomes a 2-pixel line: the column (row) on it and the one outside.
    for (const double c : {x - 1, x, x + w, x + w - 1}) GuideLine(target, c, 0, c, height);
    for (const double r : {y - 1, y, y + h, y + h - 1}) GuideLine(target, 0, r, width, r);
    TFillInfo area;
    area.op = kFillOpOver;
    area.opacity = kGuideAreaOpacity;
    area.color = kGuideColor;
    target.FillRectInfo(area, Px(x - info.frameGapX), Px(y - info.frameGapY), Px(w + 2.0 * info.frameGapX),
                        Px(h + 2.0 * info.frameGapY));
    return;
  }
  const int n = static_cast<int>(panel.size());
  if (info.editIndex >= 0 && info.editIndex < n) {
    const CVector2<double> p = panel[static_cast<std::size_t>(info.editIndex)];
    GuideLine(target, p.x, 0, p.x, height);
    GuideLine(target, p.x + 1, 0, p.x + 1, height);
    GuideLine(target, 0, p.y, width, p.y);
    GuideLine(target, 0, p.y + 1, width, p.y + 1);
  }
  // Each edge moves away from the centroid by the gap: flat edges (45
  // degrees included) vertically, steep ones horizontally.
  double cx = 0, cy = 0;
  if (!CShape::Centroid(panel, cx, cy)) return;
  std::vector<CLine> lines;
  lines.reserve(panel.size());
  for (int i = 0; i < n; ++i) {
    const CVector2<double> a = panel[static_cast<std::size_t>(i)];
    const CVector2<double> b = panel[static_cast<std::size_t>((i + 1) % n)];
    if (std::fabs(a.x - b.x) >= std::fabs(a.y - b.y)) {
      const double s = (a.y + b.y) * 0.5 < cy ? -info.frameGapY : info.frameGapY;
      lines.emplace_back(a.x, a.y + s, b.x, b.y + s);
    } else {
      const double s = (a.x + b.x) * 0.5 < cx ? -info.frameGapX : info.frameGapX;
      lines.emplace_back(a.x + s, a.y, b.x + s, b.y);
    }
  }
  CShape grown;
  grown.points.resize(panel.size());
  for (int i = 0; i < n; ++i) {
    // Two neighbouring edges that do not meet cancel the area for this draw.
    if (!CLine::Intersect(lines[static_cast<std::size_t>(i)], lines[static_cast<std::size_t>((i + 1) % n)],
                          grown.points[static_cast<std::size_t>(i)])) {
      return;
    }
  }
  FillPolygon32(target, grown, kGuideColor, kGuideAreaOpacity, fill);
}

// A mark at a corner (x, y) of the bleed, (u, v) pointing away from the page:
// the outer pair on the bleed edge, the inner pair moved by the bleed onto
// the trim edge.
void CornerMark(CImage32& target, double x, double y, int u, int v, double length, double bleed) {
  DrawLine3X(target, Px(x), Px(y), Px(x), Px(y + v * length), kCropMarkColor, kCropMarkOpacity);
  DrawLine3Y(target, Px(x), Px(y), Px(x + u * length), Px(y), kCropMarkColor, kCropMarkOpacity);
  DrawLine3X(target, Px(x - u * bleed), Px(y), Px(x - u * bleed), Px(y + v * length), kCropMarkColor,
             kCropMarkOpacity);
  DrawLine3Y(target, Px(x), Px(y - v * bleed), Px(x + u * length), Px(y - v * bleed), kCropMarkColor,
             kCropMarkOpacity);
}

void CropX(CImage32& target, double x, double y0, double y1) {
  DrawLine3X(target, Px(x), Px(y0), Px(x), Px(y1), kCropMarkColor, kCropMarkOpacity);
}

void CropY(CImage32& target, double x0, double x1, double y) {
  DrawLine3Y(target, Px(x0), Px(y), Px(x1), Px(y), kCropMarkColor, kCropMarkOpacity);
}

}  // namespace

void CMangaVector::Draw(CImage32& target, const TMangaRenderInfo& info) {
  bool aa = prop.aa;
  if (info.aaMode == 1) aa = true;
  if (info.aaMode == 2) aa = false;
  TShapeFillInfo fill;
  fill.antialias = aa;
  fill.subScanlines = aa;
  // The list is set up in a copy: set-up values belong to one target.
  CFiller filler;
  if (fills.entries.GetCount() > 0 && filler.Assign(fills)) {
    filler.Offset(info.offsetX, info.offsetY);
    filler.SetTransform(TruncateToInt32(info.originX), TruncateToInt32(info.originY), info.scaleX);
    fill.filler = &filler;
  }
  BuildOutline(target, info);
  switch (prop.kind) {
    case kVectorKindRectangle: {
      if (rot == 0.0 && fills.entries.GetCount() == 0 && !prop.round) {
        // Whole pixels, never anti-aliased: floor of the position, ceiling of the size.
        TFillInfo rect;
        rect.color = (prop.color & 0x00FFFFFF) | (std::uint32_t{prop.alpha} << 24);
        rect.op = prop.alpha == 255 ? kFillOpStore : kFillOpOver;
        target.FillRectInfo(rect, TruncateToInt32(std::floor((bounds.x + info.offsetX) * info.scaleX + info.originX)),
                            TruncateToInt32(std::floor((bounds.y + info.offsetY) * info.scaleY + info.originY)),
                            TruncateToInt32(std::ceil(bounds.width * info.scaleX)),
                            TruncateToInt32(std::ceil(bounds.height * info.scaleY)));
      } else {
        FillPolygon32(target, AsShape(outline), prop.color, prop.alpha, fill);
      }
      break;
    }
    case kVectorKindEllipse: FillPolygon32(target, AsShape(outline), prop.color, prop.alpha, fill); break;
    case kVectorKindPolygon:
      if (prop.oddEven) FillPolygon32(target, AsShape(outline), prop.color, prop.alpha, fill);
      else FillPolygonNonZero32(target, AsShape(outline), prop.color, prop.alpha, fill);
      break;
    case kVectorKindLine:
    case kVectorKindBrushStroke: FillPolygonNonZero32(target, AsShape(outline), prop.color, prop.alpha, fill); break;
    case kVectorKindPolygonFrame:
    case kVectorKindRectFrame: DrawPanelFrame(target, info, fill); break;
    case kVectorKindComicTemplate: DrawComicTemplate(target, info); break;
    case kVectorKindImage:
    case kVectorKindText: DrawOwnImage(target, info); break;
    case kVectorKindScene3D: DrawScene(target, info); break;
    default: break;
  }
}

void CMangaVector::DrawPanelFrame(CImage32& target, const TMangaRenderInfo& info, TShapeFillInfo& fill) {
  // Axis-parallel panels are drawn on whole pixels.
  double x = 0, y = 0, w = 0, h = 0;
  if (prop.kind == kVectorKindRectFrame || GetPolygonRect(points, x, y, w, h)) {
    fill.antialias = false;
    fill.subScanlines = false;
  }
  if (info.editFrame && outlineSet.size() >= 2) DrawPanelEditMarks(target, outlineSet[1], info, fill);
  // The band goes over the marks.
  CShape2 band;
  band.outlines = outlineSet;
  FillPolygons32(target, band, prop.color, prop.alpha, fill);
}

void CMangaVector::DrawComicTemplate(CImage32& target, const TMangaRenderInfo& info) {
  if (engine == nullptr) return;
  const TComicTemplateSize& size = prop.templateSize;
  const int dpi = engine->GetDpi();
  const auto px = [dpi](double cm) { return CmToPixel(cm, dpi); };
  const double sx = info.scaleX;
  const double sy = info.scaleY;
  const double length = px(kCropMarkCm) * sx;
  const double bleed = px(size.cutSize) * sx;
  const double spreadOffset = px(size.openOffset) * sx;
  const double cross = px(kCentreCrossCm) * sx;
  const double hw = px(size.outerWidth) * 0.5 * sx;
  const double hh = px(size.outerHeight) * 0.5 * sy;
  const double pitch = px(size.outerWidth) * sx;
  const double cx = engine->GetWidth() * sx * 0.5 + info.originX;
  const double cy = engine->GetHeight() * sy * 0.5 + info.originY;

  // The frame guides of one page, in the view only.
  const auto guides = [&](double x0) {
    const std::pair<double, double> frames[] = {
        {px(size.innerWidth) * sx, px(size.innerHeight) * sy},
        {px(size.outerWidth) * sx, px(size.outerHeight) * sy},
        {px(size.outerWidth + 2.0 * size.cutSize) * sx, px(size.outerHeight + 2.0 * size.cutSize) * sy},
    };
    const TPaintColor guide{kTemplateGuideColor, kTemplateGuideOpacity};
    for (const auto& [w, h] : frames) {
      CImage32::DrawRect(target, Px(x0 - w / 2), Px(cy - h / 2), Px(w), Px(h), guide);
      CImage32::DrawRect(target, Px(x0 - w / 2 - 1), Px(cy - h / 2 - 1), Px(w + 2), Px(h + 2), guide);
    }
    DrawLine2Y(target, Px(x0 - cross), Px(cy), Px(x0 + cross), Px(cy), kTemplateGuideColor, kTemplateGuideOpacity);
    DrawLine2X(target, Px(x0), Px(cy - cross), Px(x0), Px(cy + cross), kTemplateGuideColor, kTemplateGuideOpacity);
  };
  const double hw2 = hw + bleed;
  const double hh2 = hh + bleed;
  if (!size.open) {
    if (!info.compositing) guides(cx);
    CornerMark(target, cx - hw - bleed, cy - hh - bleed, -1, -1, length, bleed);
    CornerMark(target, cx + hw + bleed, cy - hh - bleed, +1, -1, length, bleed);
    CornerMark(target, cx - hw - bleed, cy + hh + bleed, -1, +1, length, bleed);
    CornerMark(target, cx + hw + bleed, cy + hh + bleed, +1, +1, length, bleed);
    CropX(target, cx, cy - hh2 - length, cy - hh2);
    CropX(target, cx, cy + hh2 + length, cy + hh2);
    CropY(target, cx - hw2 - length, cx - hw2, cy);
    CropY(target, cx + hw2 + length, cx + hw2, cy);
    return;
  }
  // A spread: two pages 2 x the offset apart, marked at the outer corners only.
  const double left = cx - pitch / 2 - spreadOffset;
  const double right = cx + pitch / 2 + spreadOffset;
  if (!info.compositing) {
    guides(left);
    guides(right);
  }
  CornerMark(target, left - hw - bleed, cy - hh - bleed, -1, -1, length, bleed);
  CornerMark(target, right + hw + bleed, cy - hh - bleed, +1, -1, length, bleed);
  CornerMark(target, left - hw - bleed, cy + hh + bleed, -1, +1, length, bleed);
  CornerMark(target, right + hw + bleed, cy + hh + bleed, +1, +1, length, bleed);
  CropY(target, left - hw2 - length, left - hw2, cy);
  CropY(target, right + hw2 + length, right + hw2, cy);
  CropX(target, left, cy - hh2 - length, cy - hh2);
  CropX(target, left, cy + hh2 + length, cy + hh2);
  CropX(target, right, cy - hh2 - length, cy - hh2);
  CropX(target, right, cy + hh2 + length, cy + hh2);
}

}  // namespace tesk
