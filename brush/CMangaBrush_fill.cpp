// The brush's area fills (outlines, outline sets, rectangles) into the bound
// target, directly or through the work image with the selection mask and
// protect-alpha, and the pixel reads of the bound target.
#include "brush/CMangaBrush.h"

#include "core/MathUtil.h"
#include "engine/CompositeBlends.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/TiledPolygonFill.h"
#include "image/CImageTile.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>

namespace tesk {
namespace {

// The work image of a depth, made or resized to the target's size when a
// fill needs it: it exists for script brushes, and any fill through a mask
// may come before (or without) one. Null when memory is short.
template <class TTile>
TTile* WorkImage(std::unique_ptr<TTile>& work, const TTile& target) {
  if (!work) work = std::make_unique<TTile>();
  if (work->GetWidth() != target.GetWidth() || work->GetHeight() != target.GetHeight()) {
    if (!work->Resize(target.GetWidth(), target.GetHeight())) return nullptr;
  }
  return work.get();
}

// The pixels (trunc(x), trunc(y)) of the points, held to `bounds` (a script
// may put points anywhere; what lies beyond the bounds cannot be drawn).
void GrowArea(NRECT& area, std::span<const CVector2<double>> points, const NRECT& bounds) {
  const auto right = static_cast<int>(bounds.Right() - 1), bottom = static_cast<int>(bounds.Bottom() - 1);
  for (const CVector2<double>& p : points) {
    area.AddPoint(std::clamp(TruncateToInt32(p.x), bounds.x, right),
                  std::clamp(TruncateToInt32(p.y), bounds.y, bottom));
  }
}

// Not-a-number goes to lo.
double Clamp(double v, double lo, double hi) { return v >= lo ? (v <= hi ? v : hi) : lo; }

// What a fill of outlines does, summed over the outlines, as the scanner
// does it: every edge is looked at once per 16-row band, every edge in a
// band once per scanline of the band, every crossing is sorted, every
// scanline paints at most the image's width.
struct TFillWork {
  double points = 0;
  double edges = 0;
  double bandEdges = 0;  // edges over the bands they reach
  double crossings = 0;
  bool any = false;
  double top = 0;
  double bottom = 0;

  void Add(std::span<const CVector2<double>> outline, int height, int scanlines) {
    points += static_cast<double>(outline.size());
    if (outline.size() < 3) return;
    const double h = height;
    for (std::size_t i = 0; i < outline.size(); ++i) {
      const CVector2<double>& p = outline[i];
      const CVector2<double>& q = outline[i + 1 < outline.size() ? i + 1 : 0];
      const double y0 = Clamp(std::min(p.y, q.y), -2.0, h + 2.0);
      const double y1 = Clamp(std::max(p.y, q.y), -2.0, h + 2.0);
      if (y1 < 0.0 || y0 > h) continue;  // left out by the fill
      edges += 1;
      bandEdges += std::floor(y1 / 16.0) - std::floor(y0 / 16.0) + 2.0;
      crossings += (y1 - y0 + 2.0) * scanlines;
      top = any ? std::min(top, y0) : y0;
      bottom = any ? std::max(bottom, y1) : y1;
      any = true;
    }
  }

  double Total(TImageSize size, int scanlines, bool composite) const {
    if (!any || size.width <= 0 || size.height <= 0) return 1.0 + points * (4.0 + 2.0 * std::log2(points + 2.0));
    const double rows = std::min(bottom - top + 3.0, size.height + 3.0);
    const double bands = rows / 16.0 + 2.0;
    // A pixel is a fraction of a unit: rows are written a run at a time.
    const double perPixel = 0.25 * (scanlines + 1 + (composite ? 3 : 0));
    // Every point is clipped and its edge sorted with the others, also
    // those the target leaves out.
    return 1.0 + points * (4.0 + 2.0 * std::log2(points + 2.0)) + edges * bands + bandEdges * 16.0 * scanlines + crossings * (2.0 + std::log2(edges + 2.0)) +
           rows * (size.width + 2.0) * perPixel;
  }
};

// The fill of an outline (non-zero) or of outlines together (even-odd) by depth.
bool FillShape(CImageTile32& t, const CShape& s, std::uint32_t c, std::uint8_t o, TShapeFillInfo& i) {
  return FillOutline32(t, s, c, o, i);
}
bool FillShape(CImageTile8& t, const CShape& s, std::uint8_t v, std::uint8_t o, TShapeFillInfo& i) {
  return FillOutline8(t, s, v, o, i);
}
bool FillShape(CImageTile1& t, const CShape& s, std::uint8_t v, std::uint8_t o, TShapeFillInfo& i) {
  return FillOutline1(t, s, v, o, i);
}
bool FillShape(CImageTile32& t, const CShape2& s, std::uint32_t c, std::uint8_t o, TShapeFillInfo& i) {
  return FillOutlines32(t, s, c, o, i);
}
bool FillShape(CImageTile8& t, const CShape2& s, std::uint8_t v, std::uint8_t o, TShapeFillInfo& i) {
  return FillOutlines8(t, s, v, o, i);
}
bool FillShape(CImageTile1& t, const CShape2& s, std::uint8_t v, std::uint8_t o, TShapeFillInfo& i) {
  return FillOutlines1(t, s, v, o, i);
}

TShapeFillInfo FillFlags(bool antialias) {
  TShapeFillInfo info;
  info.antialias = antialias;
  info.subScanlines = antialias;
  return info;
}

}  // namespace

template <class TFill>
void CMangaBrush::FillArea(const NRECT& area, std::uint32_t colour, std::uint8_t opacity, TFill&& fill) {
  const int mx = static_cast<int>(std::int64_t{area.x} + offsetX);
  const int my = static_cast<int>(std::int64_t{area.y} + offsetY);
  if (depth == 32 && target32.target) {
    CImageTile32& target = *target32.target;
    const CImageTile8* mask = target32.selectionMask;
    if (!mask && !protectAlpha) {
      fill(target, colour, opacity);
    } else if (CImageTile32* work = WorkImage(scriptWork32, target)) {
      fill(*work, colour, opacity);
      if (mask) {
        TBltInfo32 bi;
        bi.op = kBltOpEraseAlphaEmpty;  // the work alpha lowered by 255 minus the mask
        work->BltFromTile8(bi, area.x, area.y, *mask, mx, my, area.width, area.height);
      }
      TBltInfo32 bi;
      bi.op = protectAlpha ? kBltOpPaint : kBltOpSourceOver;
      target.BltTracked(bi, area.x, area.y, *work, area.x, area.y, area.width, area.height);
      work->Clear();
    }
  } else if (depth == 8 && target8.target) {
    CImageTile8& target = *target8.target;
    const std::uint8_t ink = GetInkValue(colour);
    const CImageTile8* mask = target8.selectionMask;
    if (!mask) {
      fill(target, ink, opacity);
    } else if (CImageTile8* work = WorkImage(scriptWork8, target)) {
      fill(*work, std::uint8_t{255}, std::uint8_t{255});
      TBltInfo bi;
      bi.op = kBltOpSubtractInverse;  // the work value lowered by 255 minus the mask
      work->BltTracked(bi, area.x, area.y, *mask, mx, my, area.width, area.height);
      bi.op = kBltOpPaintValue;
      bi.opacity = opacity;
      bi.paintValue = ink;
      target.BltTracked(bi, area.x, area.y, *work, area.x, area.y, area.width, area.height);
      work->Clear();
    }
  } else if (depth == 1 && target1.target) {
    CImageTile1& target = *target1.target;
    const bool bit = IsDarkColour(colour);
    const CImageTile8* mask = target1.selectionMask;
    if (!mask) {
      fill(target, static_cast<std::uint8_t>(bit ? 1 : 0), opacity);
    } else if (CImageTile1* work = WorkImage(scriptWork1, target)) {
      fill(*work, std::uint8_t{1}, opacity);
      TBltInfo bi;
      bi.op = kBltOpSubtractInverse;  // work bits cleared where the mask is below 128
      BlendTileRows1(bi, *work, area.x, area.y, *mask, mx, my, area.width, area.height);
      bi.op = bit ? kBltOpOr : kBltOpSubtract;
      target.BltTracked(bi, area.x, area.y, *work, area.x, area.y, area.width, area.height);
      work->Clear();
    }
  }
  scriptRect.Union(area);
}

TImageSize CMangaBrush::TargetSize() const {
  if (depth == 32 && target32.target) return target32.target->GetSize();
  if (depth == 8 && target8.target) return target8.target->GetSize();
  if (depth == 1 && target1.target) return target1.target->GetSize();
  return TImageSize{};
}

NRECT CMangaBrush::ClampToScriptArea(std::int64_t left, std::int64_t top, std::int64_t right,
                                     std::int64_t bottom) const {
  const TImageSize size = TargetSize();
  const std::int64_t x0 = -kScriptMargin, y0 = -kScriptMargin;
  const std::int64_t x1 = std::int64_t{size.width} + kScriptMargin, y1 = std::int64_t{size.height} + kScriptMargin;
  left = std::clamp(left, x0, x1);
  top = std::clamp(top, y0, y1);
  right = std::clamp(right, x0, x1);
  bottom = std::clamp(bottom, y0, y1);
  return NRECT(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
               static_cast<int>(bottom - top));
}

namespace {

// Whether a fill goes through the work image and its two composites.
bool Composites(const CMangaBrush& b) {
  if (b.depth == 32) return b.protectAlpha || b.target32.selectionMask;
  return b.depth == 8 ? b.target8.selectionMask != nullptr : b.target1.selectionMask != nullptr;
}

}  // namespace

NRECT CMangaBrush::ScriptBounds() const {
  const TImageSize size = TargetSize();
  return NRECT(-kScriptMargin, -kScriptMargin, size.width + 2 * kScriptMargin, size.height + 2 * kScriptMargin);
}

double CMangaBrush::FillWork(const CShape& outline) const {
  const TImageSize size = TargetSize();
  const int scanlines = antialias ? 4 : 1;
  TFillWork work;
  work.Add(outline.points, size.height, scanlines);
  return work.Total(size, scanlines, Composites(*this));
}

double CMangaBrush::FillWork(const CShape2& outlines) const {
  const TImageSize size = TargetSize();
  const int scanlines = antialias ? 4 : 1;
  TFillWork work;
  for (const std::vector<CVector2<double>>& points : outlines.outlines) work.Add(points, size.height, scanlines);
  return work.Total(size, scanlines, Composites(*this));
}

double CMangaBrush::RectWork(int x, int y, int width, int height) const {
  const TImageSize size = TargetSize();
  const double w = std::max<std::int64_t>(
      0, std::min<std::int64_t>(std::int64_t{x} + width, size.width) - std::max<std::int64_t>(x, 0));
  const double h = std::max<std::int64_t>(
      0, std::min<std::int64_t>(std::int64_t{y} + height, size.height) - std::max<std::int64_t>(y, 0));
  return 1.0 + w * h * (Composites(*this) ? 1.0 : 0.25);
}

void CMangaBrush::FillPolygon(const CShape& outline, std::uint32_t colour, std::uint8_t opacity) {
  NRECT area;
  GrowArea(area, outline.points, ScriptBounds());
  area.Inflate(2, 2);
  FillArea(area, colour, opacity, [&](auto& image, auto value, std::uint8_t o) {
    TShapeFillInfo info = FillFlags(antialias);
    FillShape(image, outline, value, o, info);
  });
}

void CMangaBrush::FillPolygons(const CShape2& outlines, std::uint32_t colour, std::uint8_t opacity) {
  NRECT area;
  const NRECT bounds = ScriptBounds();
  for (const std::vector<CVector2<double>>& points : outlines.outlines) GrowArea(area, points, bounds);
  area.Inflate(2, 2);
  FillArea(area, colour, opacity, [&](auto& image, auto value, std::uint8_t o) {
    TShapeFillInfo info = FillFlags(antialias);
    FillShape(image, outlines, value, o, info);
  });
}

void CMangaBrush::FillRect(int x, int y, int width, int height, std::uint32_t colour, std::uint8_t opacity) {
  if (width > 0 && height > 0) {  // far edges held to the script area (x + width may pass 32 bits)
    const NRECT held = ClampToScriptArea(x, y, std::int64_t{x} + width, std::int64_t{y} + height);
    x = held.x, y = held.y, width = held.width, height = held.height;
  }
  FillArea(NRECT(x, y, width, height), colour, opacity, [&](auto& image, auto value, std::uint8_t o) {
    using TTile = std::decay_t<decltype(image)>;
    if constexpr (std::is_same_v<TTile, CImageTile32>) {
      image.FillRect(TFillInfo{kFillOpOver, o, value}, x, y, width, height);
    } else if constexpr (std::is_same_v<TTile, CImageTile8>) {
      image.ApplyRowOp(TRowOp8{3, o, value}, x, y, width, height);
    } else {
      image.ApplyRowOp(TRowOp1{0, 255, value}, x, y, width, height);  // the opacity plays no part on bits
    }
  });
}

std::uint32_t CMangaBrush::GetPixelColor(int x, int y) const {
  if (depth == 32 && target32.target) return target32.target->GetPixel(x, y);
  if (depth == 8 && target8.target) return 0xFF000000u + (255u - target8.target->GetPixel(x, y)) * 0x010101u;
  if (depth == 1 && target1.target) return target1.target->GetPixel(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
  return 0;
}

int CMangaBrush::GetPixelAlpha(int x, int y) const {
  if (depth == 32 && target32.target) return static_cast<int>(target32.target->GetPixel(x, y) >> 24);
  if (depth == 8 && target8.target) return target8.target->GetPixel(x, y);
  if (depth == 1 && target1.target) return target1.target->GetPixel(x, y) ? 255 : 0;
  return 0;
}

}  // namespace tesk
