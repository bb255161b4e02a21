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

// The pixels (trunc(x), trunc(y)) of the points, widened by 2 on every side.
void GrowArea(NRECT& area, std::span<const CVector2<double>> points) {
  for (const CVector2<double>& p : points) area.AddPoint(TruncateToInt32(p.x), TruncateToInt32(p.y));
}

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

void CMangaBrush::FillPolygon(const CShape& outline, std::uint32_t colour, std::uint8_t opacity) {
  NRECT area;
  GrowArea(area, outline.points);
  area.Inflate(2, 2);
  FillArea(area, colour, opacity, [&](auto& image, auto value, std::uint8_t o) {
    TShapeFillInfo info = FillFlags(antialias);
    FillShape(image, outline, value, o, info);
  });
}

void CMangaBrush::FillPolygons(const CShape2& outlines, std::uint32_t colour, std::uint8_t opacity) {
  NRECT area;
  for (const std::vector<CVector2<double>>& points : outlines.outlines) GrowArea(area, points);
  area.Inflate(2, 2);
  FillArea(area, colour, opacity, [&](auto& image, auto value, std::uint8_t o) {
    TShapeFillInfo info = FillFlags(antialias);
    FillShape(image, outlines, value, o, info);
  });
}

void CMangaBrush::FillRect(int x, int y, int width, int height, std::uint32_t colour, std::uint8_t opacity) {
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
