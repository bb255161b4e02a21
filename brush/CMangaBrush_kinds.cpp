// The kinds that draw from something other than the foreground colour: the
// copy stamp (the layer's own pixels from an offset), the blur (a blurred
// copy of the layer through the coverage) and the bitmap tip (a grey image
// turned and scaled to each dab).
#include "brush/CMangaBrush.h"

#include "brush/BrushImageBlits.h"
#include "brush/CBrushStroke.h"
#include "brush/CBrushTip.h"
#include "brush/RoundDab.h"
#include "brush/internal/DabInput.h"
#include "core/MathUtil.h"
#include "image/BlitImageToTile.h"
#include "image/CImageTile.h"
#include "image/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tesk {
namespace {

// Stamp and blur strokes gather coverage first, and their composites then build the layer from its
// backup through that coverage, while the bitmap tip paints every dab straight into the bound
// target. The blur also keeps a blurred copy between calls and adds just the area that lastRect
// lacks, so lastRect has to describe the previous call of the same stroke and be empty at a
// stroke's start. Layer images share the rectangle's coordinates; coverage and selection masks are
// read at those coordinates plus offsetX and offsetY.
constexpr int kTipLevels = 7;         // levels 0 .. 6 are drawn from
constexpr double kMaxTipRadius = 500.0;  // as the round dabs
// Just above the square root of 2, so a square turned by 45 degrees still fits the work image with
// its corners.
constexpr double kRotatedTipFactor = 1.42;
constexpr double kTipFactor = 1.1;

// (o (255 - c) + b c + 1), rounded down by 255 with the shift of the blur composite.
constexpr unsigned MixBlur32(unsigned o, unsigned b, unsigned c) {
  // The added 1 and the folded-in high byte give an exact division by 255: o 200, b 100, c 128
  // gives t 38201, then (149 + 38201) >> 8 = 149. Coverage 0 returns o and 255 returns b without
  // loss.
  const unsigned t = o * (255u - c) + b * c + 1u;
  return ((t >> 8) + t) >> 8;
}

// The rectangle's part inside an image of the size.
bool ClipToImage(const NRECT& rect, int width, int height, int& x0, int& y0, int& x1, int& y1) {
  // The bounds are compared in 64 bits before narrowing. The outputs are written even when the
  // result is false, but they then span no pixels.
  x0 = static_cast<int>(std::max<std::int64_t>(rect.x, 0));
  y0 = static_cast<int>(std::max<std::int64_t>(rect.y, 0));
  x1 = static_cast<int>(std::min<std::int64_t>(rect.Right(), width));
  y1 = static_cast<int>(std::min<std::int64_t>(rect.Bottom(), height));
  return x0 < x1 && y0 < y1;
}

// A missing coverage image or a place outside it counts as 0, so callers may pass shifted canvas
// coordinates without clipping them first.
int CoverageAt(const CImageTile8* coverage, std::int64_t x, std::int64_t y) {
  if (!coverage || x < 0 || y < 0 || x >= coverage->GetWidth() || y >= coverage->GetHeight()) return 0;
  return coverage->GetPixel(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

// The selection mask may be null and is passed on unchecked; a null target, source or parameter
// block ends the call with false before anything is dereferenced.
bool CMangaBrush::DrawStampDab8(CImageTile8* dst, const CImageTile8* src, const CImageTile8* mask, int maskOffsetX,
                                int maskOffsetY, double x, double y, double r, const TBltParam8* params, int dx,
                                int dy) {
  if (!dst || !src || !params) return false;
  return DrawStampRoundDab8(*dst, *src, mask, maskOffsetX, maskOffsetY, x, y, r, *params, dx, dy);
}

bool CMangaBrush::DrawStampDab1(CImageTile1* dst, const CImageTile1* src, const CImageTile8* mask, int maskOffsetX,
                                int maskOffsetY, double x, double y, double r, const TBltParam8* params, int dx,
                                int dy) {
  if (!dst || !src || !params) return false;
  return DrawStampRoundDab1(*dst, *src, mask, maskOffsetX, maskOffsetY, x, y, r, *params, dx, dy);
}

// Blends onto whatever the target holds, so Composite restores the rectangle from the backup
// before calling. Sources are read from the backup at (px + dx, py + dy), which keeps the stamp
// from picking up its own paint.
void CMangaBrush::CompositeStamp32(CImageTile32* target, const CImageTile32* backup, int x, int y, int w, int h,
                                   const CImageTile8* coverage, int dx, int dy, int offsetX, int offsetY) {
  if (!target || !backup || !coverage) return;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!ClipToImage(NRECT(x, y, w, h), target->GetWidth(), target->GetHeight(), x0, y0, x1, y1)) return;
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      // Coverage is canvas-sized: with offsetX 20, layer column 5 looks up coverage column 25.
      const int c = CoverageAt(coverage, std::int64_t{px} + offsetX, std::int64_t{py} + offsetY);
      if (c == 0) continue;
      // No wrapping here: a source outside the backup is transparent.
      const std::int64_t sx = std::int64_t{px} + dx, sy = std::int64_t{py} + dy;
      std::uint32_t s = 0;
      if (sx >= 0 && sy >= 0 && sx < backup->GetWidth() && sy < backup->GetHeight()) {
        s = backup->GetPixel(static_cast<int>(sx), static_cast<int>(sy));
      }
      target->BlendPixel(px, py, s, static_cast<std::uint8_t>(c));
    }
  }
}

// Every pixel in the clipped rectangle is written from backup and blurred copy, not from the
// target's present value. Repeated calls over the same place therefore do not add up, and no
// restore is needed first; where coverage is 0 the backup pixel comes back.
void CMangaBrush::CompositeBlur32(const NRECT* rect, CImageTile32* target, const CImageTile32* blurred,
                                  const CImageTile32* backup, const CImageTile8* coverage) const {
  if (!rect || !target || !blurred || !backup) return;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!ClipToImage(*rect, target->GetWidth(), target->GetHeight(), x0, y0, x1, y1)) return;
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      const std::uint32_t o = backup->GetPixel(px, py), b = blurred->GetPixel(px, py);
      const auto c = static_cast<unsigned>(CoverageAt(coverage, std::int64_t{px} + offsetX, std::int64_t{py} + offsetY));
      std::uint32_t out = 0;
      // Alpha is mixed by the same formula as the colour channels, with no weighting of colour by
      // alpha.
      for (const int shift : {24, 16, 8, 0}) {
        out |= std::uint32_t{MixBlur32((o >> shift) & 0xFFu, (b >> shift) & 0xFFu, c)} << shift;
      }
      target->SetPixel(px, py, out);
    }
  }
}

void CMangaBrush::CompositeBlur8(const NRECT* rect, CImageTile8* target, const CImageTile8* blurred,
                                 const CImageTile8* backup, const CImageTile8* coverage) const {
  if (!rect || !target || !blurred || !backup) return;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!ClipToImage(*rect, target->GetWidth(), target->GetHeight(), x0, y0, x1, y1)) return;
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      const unsigned o = backup->GetPixel(px, py), b = blurred->GetPixel(px, py);
      const auto c = static_cast<unsigned>(CoverageAt(coverage, std::int64_t{px} + offsetX, std::int64_t{py} + offsetY));
      // The same division by 255 as MixBlur32, with the 1 added in the next step instead.
      const unsigned t = o * (255u - c) + b * c;
      target->SetPixel(px, py, static_cast<std::uint8_t>((t + 1u + ((t + 1u) >> 8)) >> 8));
    }
  }
}

// Runs linearly from rMax / 32 at amount 0 to rMax / 6 at amount 100. With rMax 48 and amount 50
// the strength is 4.75, and the margin is 4.75 * 3 + 2 = 16.25, cut to 16.
double CMangaBrush::BlurStrength(int amount, double rMax, int* margin) {
  const double s = 0.01 * amount * (rMax / 6.0 - rMax * 0.03125) + rMax * 0.03125;
  if (margin) *margin = TruncateToInt32(s * 3.0 + 2.0);
  return s;
}

namespace {

// The parts of rect that lastRect does not cover, each blurred from the
// backup (grown by the margin so that its edge sees its neighbours) into the
// blur buffer.
// The scratch image keeps its tiles from call to call: the blur reads only
// the grown rectangle that was just copied into it.
template <class TTile, class TBlur>
void BlurNewArea(const NRECT& rect, const NRECT& lastRect, const TTile& backup, TTile& blurBuffer, TTile& temp,
                 double s, int margin, TBlur&& blur) {
  std::vector<NRECT> parts;
  int code = 0;
  // The blur buffer still holds the blurred pixels of lastRect from the call before, so they are
  // not computed again. This holds as long as the backup stays unchanged during the stroke.
  if (lastRect.IsEmpty()) {
    parts.push_back(rect);
  } else {
    rect.Subtract(lastRect, parts, code);
  }
  for (const NRECT& q : parts) {
    if (q.width <= 0 || q.height <= 0) continue;
    // A failed resize skips the part, leaving the blur buffer there as it was.
    if ((temp.GetWidth() != backup.GetWidth() || temp.GetHeight() != backup.GetHeight()) &&
        !temp.Resize(backup.GetWidth(), backup.GetHeight())) {
      continue;
    }
    NRECT grown = q;
    grown.Inflate(margin, margin);
    typename TTile::BltInfo copy;
    // Copied afresh for each part, because the blur works in place: a neighbouring part's margin
    // may overlap pixels that the previous pass has already blurred.
    temp.Blt(copy, grown.x, grown.y, backup, grown.x, grown.y, grown.width, grown.height);
    TFilterArea area;
    area.area = grown;
    blur(&area, &temp, s);
    // Just the ungrown part is kept; the margin around it was blurred without all of its
    // neighbours.
    blurBuffer.Blt(copy, q.x, q.y, temp, q.x, q.y, q.width, q.height);
  }
}

}  // namespace

// First brings the blur buffer up to date for the new area, then composites the whole rectangle,
// since coverage may also have grown where the blur was already known. The scratch image is made
// on first use and dropped by BeginStroke. Other depths, or a missing backup or blur buffer, leave
// the layer alone.
void CMangaBrush::CompositeBlurKind(const NRECT& rect, const CBrushInfo& brush, double rMax) {
  int margin = 0;
  const double s = BlurStrength(brush.property.value[0], rMax, &margin);
  if (depth == 32 && target32.target && target32.backup && target32.blurBuffer) {
    if (!blurScratch32) blurScratch32 = std::make_unique<CImageTile32>();
    BlurNewArea(rect, lastRect, *target32.backup, *target32.blurBuffer, *blurScratch32, s, margin,
                [](const TFilterArea* a, CImageTile32* image, double strength) {
                  GaussianBlur32(a, image, image, strength);
                });
    CompositeBlur32(&rect, target32.target, target32.blurBuffer, target32.backup, target32.coverageA);
  } else if (depth == 8 && target8.target && target8.backup && target8.blurBuffer) {
    if (!blurScratch8) blurScratch8 = std::make_unique<CImageTile8>();
    BlurNewArea(rect, lastRect, *target8.backup, *target8.blurBuffer, *blurScratch8, s, margin,
                [](const TFilterArea* a, CImageTile8* image, double strength) {
                  GaussianBlur8(a, image, image, strength);
                });
    CompositeBlur8(&rect, target8.target, target8.blurBuffer, target8.backup, target8.coverageA);
  }
}

// Halves the limit until s lies above it, so that the remaining scale stays within (0.5, 1] for
// levels above 0. For s = 0.3 the result is level 1, levelScale 0.5 and rest 0.6. At 1/128 or
// less, or for not-a-number, it returns -1 and leaves both outputs unwritten.
int CMangaBrush::PickTipLevel(double s, double* levelScale, double* rest) {
  double scale = 1.0;
  int level = 0;
  if (!(s > 0.5)) {
    double m = 0.5;
    while (!(s > m)) {
      m *= 0.5;
      if (++level == kTipLevels) return -1;
    }
    scale = 2.0 * m;
  }
  if (levelScale) *levelScale = scale;
  if (rest) *rest = s / scale;
  return level;
}

bool CMangaBrush::DrawTipDab(const TDabInput& in) {
  // Cleared before any return, because DrawStroke reads it after the dab to widen the changed
  // rectangle; a value left from an earlier dab would mislead it.
  tipRotated = false;
  const CBrushTip* tip = in.brush->tip;
  if (!tip) return false;
  const int tw = tip->tip.GetWidth(), th = tip->tip.GetHeight();
  if (tw < 1 || th < 1 || !(in.r > 0.0) || in.r > kMaxTipRadius) return false;
  // The tip's longer side is fitted to the dab's diameter: r 30 with a 200 x 100 tip gives 60 /
  // 200 = 0.3.
  const double s = th > tw ? 2.0 * in.r / th : 2.0 * in.r / tw;
  double levelScale = 1.0, rest = 1.0;
  const int level = PickTipLevel(s, &levelScale, &rest);
  if (level < 0) return true;  // too small to see: drawn as nothing
  const CImage8* source = tip->levels.GetLevel(level);
  if (!source || source->GetWidth() < 1 || source->GetHeight() < 1) return true;

  double angle = 0.0;
  if (in.brush->property.value[1] != 0) {
    // The direction comes from two curve points 0.01 apart in t. Each has its own segment index,
    // since t + 0.01 may already lie in the next segment. Points that coincide leave the angle at
    // 0.
    const double t2 = in.t + 0.01;
    const int i1 = TruncateToInt32(in.t), i2 = TruncateToInt32(t2);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, p = 0, chord = 0;
    in.stroke->InterpolateCurve(i1, in.t - i1, x1, y1, p, chord);
    in.stroke->InterpolateCurve(i2, t2 - i2, x2, y2, p, chord);
    if (x2 != x1 || y2 != y1) angle = -std::atan2(y2 - y1, x2 - x1);
  }
  tipRotated = angle != 0.0;
  const double f = tipRotated ? kRotatedTipFactor : kTipFactor;
  const int sw = source->GetWidth(), sh = source->GetHeight();
  // A square around the scaled level image with some room: a longer side of 100 and rest 0.6 give
  // 66 pixels unturned and 85 turned.
  const int size = TruncateToInt32((sh > sw ? sh : sw) * rest * f);
  // The work image is reused from dab to dab, so it is zeroed here before the tip is drawn into
  // it. Failure to prepare it still returns true, with nothing drawn.
  if (size < 1 || !tipWork.Resize(size, size) || tipWork.Pixels().empty() || !tipWork.Fill(0)) return true;
  DrawRotatedImage8(&tipWork, source, angle, rest, in.info->antialias, nullptr, sw / 2, sh / 2);

  const float px = static_cast<float>(in.x - size * 0.5);
  const float py = static_cast<float>(in.y - size * 0.5);
  const int bx = TruncateToInt32(px), by = TruncateToInt32(py);
  // The mask lowers each work pixel by 255 - m of the mask pixel it lies on.
  const auto limit = [&](const CImageTile8* mask) {
    if (!mask) return;
    TBltInfo lower;
    lower.op = kBltOpSubtractInverse;
    // The mask's origin expressed in work pixels: with px 100 and offsetX 20 it is -120, so work
    // pixel 0 meets mask pixel 120.
    BlitTile8ToImage8(&lower, &tipWork, TruncateToInt32(-static_cast<double>(px) - offsetX),
                      TruncateToInt32(-static_cast<double>(py) - offsetY), mask);
  };
  const int luminance = GetColourLuminance(in.info->foreColour);
  if (depth == 32 && target32.target) {
    // The mask has to be applied to the work image before the blit below, which paints through
    // what is left of it.
    limit(target32.selectionMask);
    TBltInfo32 paint;
    paint.op = kBltOpSourceOver;
    paint.paintColor = in.info->foreColour;
    paint.opacity = in.opacity;
    BlitImage8ToTile32(&paint, target32.target, bx, by, &tipWork);
  } else if (depth == 8 && target8.target) {
    limit(target8.selectionMask);
    TBltInfo paint;
    paint.op = kBltOpPaintValue;
    paint.paintValue = static_cast<std::uint8_t>(255 - luminance);
    paint.opacity = in.opacity;
    BlitImageToTile8(paint, *target8.target, bx, by, tipWork);
  } else if (depth == 1 && target1.target) {
    limit(target1.selectionMask);
    TBltInfo paint;
    // A light colour clears bits and a dark one sets them, split between luminance 127 and 128.
    paint.op = luminance > 127 ? kBltOpSubtract : kBltOpOr;
    paint.opacity = in.opacity;
    BlitImage8ToTile1(&paint, target1.target, bx, by, &tipWork);
  } else {
    return false;
  }
  return true;
}

}  // namespace tesk
