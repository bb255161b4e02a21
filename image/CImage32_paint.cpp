// The painting side of the 32-bit plain image: blits through BlendRow32 and
// BlendRow8To32, rectangle fills, single-pixel painters, straight runs,
// anti-aliased spans, the 2 x 2 average, lines and outlines. Each clips first
// and hands the pixels to the kernels of image/kernels/.
#include "image/CImage32.h"

#include "core/MathUtil.h"
#include "image/CImage8.h"
#include "image/Clipping.h"
#include "image/NRECT.h"
#include "image/LineWalk.h"
#include "image/internal/PaintRows.h"
#include "image/kernels/CrossRowKernels.h"
#include "image/kernels/PixelKernels.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tesk {

// --- Blits ---

bool CImage32::Blt(const TBltInfo32& info, int dx, int dy, const CImage32& src, int sx, int sy, int w, int h) {
  // The member blits all end in this static form, so clipping and the handling of a shared image
  // are kept in one place.
  return BltRectFrom32(info, *this, dx, dy, src, sx, sy, w, h);
}

bool CImage32::BltImage(const TBltInfo32& info, int dx, int dy, const CImage32& src) {
  return Blt(info, dx, dy, src, 0, 0, src.width_, src.height_);
}

bool CImage32::BltCopy(int dx, int dy, const CImage32& src) { return BltImage(TBltInfo32{}, dx, dy, src); }

bool CImage32::BltCopyRect(int dx, int dy, const CImage32& src, int sx, int sy, int w, int h) {
  return Blt(TBltInfo32{}, dx, dy, src, sx, sy, w, h);
}

bool CImage32::BltFrom32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage32& src) {
  return BltRectFrom32(info, dst, x, y, src, 0, 0, src.width_, src.height_);
}

bool CImage32::BltRectFrom32(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage32& src, int sx,
                             int sy, int w, int h) {
  // The sizes survive Free, so clipping could still leave a rectangle on an image without pixels,
  // and At would then offset a null pointer.
  if (!dst.pixels_ || !src.pixels_) return false;
  TCopyRect r{sx, sy, w, h, x, y};
  if (!ClipCopyRect(src.GetSize(), dst.GetSize(), r)) return false;
  // The flag says whether both images are the same object, which decides the row order. Copying an
  // image onto itself one row lower must start at the bottom, or each row would be overwritten
  // before it is read. The rows may therefore come in either order, and the lambda must depend on
  // i alone.
  internal::ForEachCopyRow(r, &src == &dst, [&](int i) {
    // The kernel takes the start of each row plus a column, not a pointer to the first pixel, so
    // r.sx and r.dx must not be added to the pointers as well.
    BlendRow32(info, src.At(0, r.sy + i), r.sx, dst.At(0, r.dy + i), r.dx, r.w);
  });
  return true;
}

bool CImage32::BltFrom8(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage8& src) {
  return BltRectFrom8(info, dst, x, y, src, 0, 0, src.GetWidth(), src.GetHeight());
}

bool CImage32::BltRectFrom8(const TBltInfo32& info, CImage32& dst, int x, int y, const CImage8& src, int sx,
                            int sy, int w, int h) {
  if (!dst.pixels_ || src.Pixels().empty()) return false;
  TCopyRect r{sx, sy, w, h, x, y};
  if (!ClipCopyRect(src.GetSize(), dst.GetSize(), r)) return false;
  // Source and target are different image types and cannot be the same object, so plain top-down
  // order will do.
  for (int i = 0; i < r.h; ++i) {
    // GetPtr gives null outside the image, but the clipped rows lie inside the source and column 0
    // exists, so the pointer is valid here.
    BlendRow8To32(info, src.GetPtr(0, r.sy + i), r.sx, dst.At(0, r.dy + i), r.dx, r.w);
  }
  return true;
}

// --- Fills ---

bool CImage32::FillRectInfo(const TFillInfo& info, int x, int y, int w, int h) {
  if (!pixels_ || !ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  for (int yy = y; yy < y + h; ++yy) FillRow32(info, At(0, yy), x, w);
  return true;
}

bool CImage32::FillRect(int x, int y, int w, int h, std::uint32_t color) {
  // The op is left at the TFillInfo default, which this method relies on being the plain store.
  TFillInfo info;
  info.color = color;
  return FillRectInfo(info, x, y, w, h);
}

bool CImage32::FillRectBlend(int x, int y, int w, int h, std::uint32_t color, std::uint8_t opacity) {
  TFillInfo info;
  info.op = kFillOpLerp;
  info.opacity = opacity;
  info.color = color;
  return FillRectInfo(info, x, y, w, h);
}

// --- Single pixels ---

void CImage32::BlendPixelKeepAlpha(int x, int y, TPaintColor paint) {
  if (Inside(x, y) && pixels_) BlendPixelNormal(At(x, y), &paint.color, paint.opacity);
}

void CImage32::BlendPixelVisible(int x, int y, TPaintColor paint) {
  if (!Inside(x, y) || !pixels_) return;
  std::uint32_t* d = At(x, y);
  // Fully transparent pixels are skipped, so the colour bits hidden under alpha 0 stay as they
  // are.
  if ((*d >> 24) != 0) BlendPixelNormal(d, &paint.color, paint.opacity);
}

void CImage32::LerpPixel(int x, int y, TPaintColor paint) {
  if (Inside(x, y) && pixels_) BlendPixelColor(At(x, y), &paint.color, paint.opacity);
}

void CImage32::AddPixel(int x, int y, TPaintColor paint) {
  if (Inside(x, y) && pixels_) BlendPixelAdd(At(x, y), &paint.color, paint.opacity);
}

void CImage32::BlendPixelOpaque(int x, int y, TPaintColor paint) {
  if (Inside(x, y) && pixels_) BlendPixelOverOpaque(At(x, y), &paint.color, paint.opacity);
}

void CImage32::BlendPixel(int x, int y, TPaintColor paint) {
  if (!Inside(x, y) || !pixels_) return;
  std::uint32_t* d = At(x, y);
  const std::uint32_t c = paint.color;
  const std::uint32_t ca = c >> 24;
  const std::uint32_t da = *d >> 24;
  const std::uint32_t o = paint.opacity;
  // This case must come first: the hidden colour of a transparent pixel must not be mixed into the
  // result.
  if (da == 0) {
    *d = c;
    // Colour alpha 200 at opacity 127 stores (200 * 128) >> 8 = 100. At opacity 255 the formula
    // would give the alpha back unchanged, so the plain store above is enough. At opacity 0 the
    // alpha becomes 0, but the colour bits are still replaced.
    if (o < 255) *d = (c & 0x00FFFFFFu) | (((ca * (o + 1)) >> 8) << 24);
  } else if (ca > 254 && o > 254) {
    *d = c;
  } else if (da > 254) {
    BlendPixelOverOpaque(d, &c, paint.opacity);
  } else {
    BlendPixelOver(d, &c, paint.opacity);
  }
}

// --- Runs and spans ---

namespace {

// The painter of the straight runs: Normal onto opaque pixels, Over elsewhere.
void RunPixel(std::uint32_t* d, const TPaintColor& paint) {
  // Unlike BlendPixel, this has no case of its own for transparent pixels; they go to
  // BlendPixelOver with the translucent ones.
  if ((*d >> 24) > 254) {
    BlendPixelNormal(d, &paint.color, paint.opacity);
  } else {
    BlendPixelOver(d, &paint.color, paint.opacity);
  }
}

}  // namespace

bool CImage32::BlendHLine(int x0, int x1, int y, TPaintColor paint) {
  int a = 0, b = 0;
  // The unsigned comparison checks both ends at once: y = -1 becomes 4294967295 and fails. ClipRun
  // runs last and fills a and b, which are used only when it succeeds.
  if (!pixels_ || static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_) ||
      !internal::ClipRun(x0, x1, width_, a, b)) {
    return false;
  }
  std::uint32_t* row = At(0, y);
  // Both ends belong to the run, so a equal to b still paints one pixel.
  for (int x = a; x <= b; ++x) RunPixel(row + x, paint);
  return true;
}

bool CImage32::BlendVLine(int x, int y0, int y1, TPaintColor paint) {
  int a = 0, b = 0;
  if (!pixels_ || static_cast<std::uint32_t>(x) >= static_cast<std::uint32_t>(width_) ||
      !internal::ClipRun(y0, y1, height_, a, b)) {
    return false;
  }
  for (int y = a; y <= b; ++y) RunPixel(At(x, y), paint);
  return true;
}

bool CImage32::BlendSpanAA(double x0, double x1, int y, std::uint32_t color, std::uint8_t opacity) {
  if (!pixels_ || static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_)) return false;
  TFillInfo info;
  info.opacity = opacity;
  info.color = color;
  // The fractional ends are passed on unclipped together with the row width, and a span that
  // misses the row still makes the method return true.
  BlendSpanAA32(info, At(0, y), width_, x0, x1);
  return true;
}

// --- 2 x 2 average ---

std::uint32_t CImage32::Average2x2(int x, int y) const { return AveragePixels2x2(At(x, y), width_); }

std::uint32_t CImage32::Average2x2Checked(int x, int y) const {
  // The block needs a right and a lower neighbour, so the last column and row are refused. In an
  // image 5 wide x may be at most 3, and an image 1 wide has no valid block.
  if (!pixels_ || x < 0 || y < 0 || x >= width_ - 1 || y >= height_ - 1) return 0;
  return Average2x2(x, y);
}

// --- Lines and outlines ---

bool CImage32::DrawLine(CImage32& img, double x0, double y0, double x1, double y1, TPaintColor paint) {
  // BlendPixel would ignore every pixel of such an image anyway; the early test is what makes the
  // result false.
  if (!img.pixels_) return false;
  return WalkLine(x0, y0, x1, y1, img.width_, img.height_, [&img, paint](int x, int y) { img.BlendPixel(x, y, paint); });
}

bool CImage32::DrawDoubleLine(CImage32& img, double x0, double y0, double x1, double y1, TPaintColor paint) {
  // The comparison is strict, so an exact diagonal such as (0, 0) to (10, 10) counts as running
  // down and its second line is shifted to the right.
  const bool across = std::abs(x1 - x0) > std::abs(y1 - y0);
  const double dx = across ? 0.0 : 1.0, dy = across ? 1.0 : 0.0;
  const bool first = DrawLine(img, x0, y0, x1, y1, paint);
  const bool second = DrawLine(img, x0 + dx, y0 + dy, x1 + dx, y1 + dy, paint);
  // Both results are stored before they are combined. Calling DrawLine inside the || would skip
  // the second line whenever the first one was visible. One line may also lie just outside the
  // image while the other shows.
  return first || second;
}

bool CImage32::DrawRect(CImage32& img, int x, int y, int w, int h, TPaintColor paint) {
  // In doubles: the corners of a rectangle near the int range stay exact.
  const double wr = std::max(static_cast<double>(w) - 1.0, 1.0);
  const double hr = std::max(static_cast<double>(h) - 1.0, 1.0);
  // These are inclusive pixel positions. For x = 10, y = 20, w = 5, h = 4 the corners are (10, 20)
  // and (14, 23).
  const double l = x, t = y, r = l + wr, b = t + hr;
  DrawLine(img, l, t, r, t, paint);
  DrawLine(img, l, b, r, b, paint);
  // The top and bottom lines already hold the corners. In the example above the sides cover only
  // rows 21 and 22, so translucent paint does not hit a corner twice.
  DrawLine(img, l, t + 1.0, l, b - 1.0, paint);
  DrawLine(img, r, t + 1.0, r, b - 1.0, paint);
  return true;
}

}  // namespace tesk
