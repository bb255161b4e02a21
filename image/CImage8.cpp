// The 8-bit plain image: life cycle, copies, fills, tests, mask ops, blits
// and the painters of pixels, runs and anti-aliased spans.
#include "image/CImage8.h"

#include "image/Clipping.h"
#include "image/internal/PaintRows.h"
#include "image/internal/Uniform.h"
#include "image/kernels/PixelKernels.h"
#include "image/kernels/RowKernels.h"

#include <cstring>

namespace tesk {

CImage8::CImage8() { Resize(1, 1); }

CImage8::CImage8(int w, int h) { Resize(w, h); }

CImage8::CImage8(const CImage8& src) : CImageBase() { Copy(src); }

CImage8& CImage8::operator=(const CImage8& src) {
  Copy(src);
  return *this;
}

CImage8::~CImage8() { Free(); }

// The size is kept, so pixels_ is what tells whether the image can be read or written.
void CImage8::Free() { pixels_.reset(); }

bool CImage8::Resize(int w, int h) {
  // A match returns with the old contents untouched; only a newly made buffer starts out cleared.
  if (w == width_ && h == height_ && pixels_) return true;
  Free();
  return AllocateSized(pixels_, w, h, 1.0);
}

bool CImage8::ResizeUncleared(int w, int h) {
  if (w == width_ && h == height_ && pixels_) return true;
  Free();
  return AllocateSized(pixels_, w, h, 1.0, false);
}

bool CImage8::Copy(const CImage8& src) {
  // Copying onto itself has nothing to do, and memcpy must not be given overlapping buffers. The
  // result then only says whether there are pixels.
  if (&src == this) return pixels_ != nullptr;
  if (!Resize(src.width_, src.height_)) return false;
  if (src.pixels_) std::memcpy(pixels_.get(), src.pixels_.get(), PixelCount());
  return true;
}

bool CImage8::Fill(std::uint8_t v) {
  if (pixels_) std::memset(pixels_.get(), v, PixelCount());
  return true;
}

bool CImage8::IsAll(std::uint8_t v) const {
  return internal::AllEqual<std::uint8_t>(pixels_.get(), PixelCount(), v);
}

bool CImage8::IsUniform(std::uint8_t& v) const {
  // v is written even when the answer is false, so a caller must check the result before taking it
  // as the colour of the whole image.
  v = GetPixel(0, 0);
  return IsAll(v);
}

bool CImage8::MaskPixelsRect(int x, int y, int w, int h, int op, std::uint8_t mask) {
  if (!pixels_ || !ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  auto each = [&](auto f) {
    for (int yy = y; yy < y + h; ++yy) {
      std::uint8_t* p = At(x, yy);
      // The ops work on unsigned int, and the cast drops the upper bits. NOT of 0x0F is
      // 0xFFFFFFF0, which is stored as 0xF0.
      for (int i = 0; i < w; ++i) p[i] = static_cast<std::uint8_t>(f(p[i]));
    }
  };
  switch (op) {
    case 0: each([mask](unsigned p) { return p & mask; }); break;
    case 1: each([mask](unsigned p) { return p | mask; }); break;
    case 2: each([mask](unsigned p) { return p ^ mask; }); break;
    case 3: each([](unsigned p) { return ~p; }); break;
    // An unknown op changes nothing, but the method still returns true because the rectangle was
    // not empty.
    default: break;
  }
  return true;
}

bool CImage8::Blt(const TBltInfo& info, int dx, int dy, const CImage8& src, int sx, int sy, int w, int h) {
  if (!pixels_ || !src.pixels_) return false;
  TCopyRect r{sx, sy, w, h, dx, dy};
  if (!ClipCopyRect(src.GetSize(), GetSize(), r)) return false;
  // As in the 32-bit blit, the same-image flag sets the row order, so the lambda must work with
  // rows arriving from either end.
  internal::ForEachCopyRow(r, &src == this, [&](int i) {
    BlendRow8(info, src.At(0, r.sy + i), r.sx, At(0, r.dy + i), r.dx, r.w);
  });
  return true;
}

bool CImage8::BltImage(const TBltInfo& info, int dx, int dy, const CImage8& src) {
  return Blt(info, dx, dy, src, 0, 0, src.width_, src.height_);
}

bool CImage8::BltCopy(int dx, int dy, const CImage8& src) { return BltImage(TBltInfo{}, dx, dy, src); }

// The result truncates: v = 200 at a = 128 over 100 gives (25600 + 12700) / 255 = 150. With a = 0
// the old value comes back exactly. The sum is at most 255 * 255 and is computed in int, so it
// cannot overflow.
void CImage8::BlendPixel(int x, int y, std::uint8_t v, std::uint8_t a) {
  if (!Inside(x, y) || !pixels_) return;
  std::uint8_t* d = At(x, y);
  *d = a > 254 ? v : static_cast<std::uint8_t>((v * a + (255 - a) * *d) / 255);
}

void CImage8::PaintPixel(int x, int y, TPaintColor paint) {
  // Only the low byte of the paint colour is used: 0x00112233 paints 0x33. The strength comes from
  // paint.opacity, not from the colour's alpha byte.
  const auto v = static_cast<std::uint8_t>(paint.color);
  if (Inside(x, y) && pixels_) BlendPixel8(At(x, y), &v, paint.opacity);
}

bool CImage8::BlendHLine(int x0, int x1, int y, TPaintColor paint) {
  int a = 0, b = 0;
  // The row test comes before any pointer is formed, since At does not check. Cast to unsigned, a
  // negative y is larger than any height and fails the same test.
  if (!pixels_ || static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_) ||
      !internal::ClipRun(x0, x1, width_, a, b)) {
    return false;
  }
  const auto v = static_cast<std::uint8_t>(paint.color);
  std::uint8_t* row = At(0, y);
  for (int x = a; x <= b; ++x) BlendPixel8(row + x, &v, paint.opacity);
  return true;
}

bool CImage8::BlendSpanAA(double x0, double x1, int y, std::uint8_t value, std::uint8_t opacity) {
  if (!pixels_ || static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_)) return false;
  // Only opacity and value are set; the other fields of the row op keep their defaults.
  TRowOp8 op;
  op.opacity = opacity;
  op.value = value;
  BlendSpanAA8(op, At(0, y), width_, x0, x1);
  return true;
}

}  // namespace tesk
