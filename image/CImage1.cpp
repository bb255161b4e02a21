// The 1-bit plain image: life cycle, copies, coverage, fills, tests and blits.
#include "image/CImage1.h"

#include "image/BitRow.h"
#include "image/Clipping.h"
#include "image/internal/PaintRows.h"
#include "image/internal/Uniform.h"
#include "image/kernels/RowKernels.h"

#include <algorithm>
#include <cstring>

namespace tesk {

CImage1::CImage1() { Resize(1, 1); }

CImage1::CImage1(const CImage1& src) : CImageBase() { Copy(src); }

CImage1& CImage1::operator=(const CImage1& src) {
  Copy(src);
  return *this;
}

CImage1::~CImage1() { Free(); }

void CImage1::Free() { bits_.reset(); }

bool CImage1::Resize(int w, int h) {
  // An image that already has this size keeps its pixels, so a caller that needs a blank one must
  // also call Fill. The test of bits_ matters after Free, which drops the buffer but leaves width
  // and height as they were.
  if (w == width_ && h == height_ && bits_) return true;
  Free();
  // 0.125 is the bytes per pixel: eight pixels share a byte.
  return AllocateSized(bits_, w, h, 0.125);
}

bool CImage1::ResizeUncleared(int w, int h) {
  if (w == width_ && h == height_ && bits_) return true;
  Free();
  return AllocateSized(bits_, w, h, 0.125, false);
}

bool CImage1::Copy(const CImage1& src) {
  if (&src == this) return bits_ != nullptr;
  if (!Resize(src.width_, src.height_)) return false;
  if (!src.bits_) return true;  // a source without bits leaves the zero-filled 1 x 1
  const std::size_t whole = static_cast<std::size_t>(width_) >> 3;
  const int spare = width_ & 7;
  // The last, partly used byte is merged so that the target's spare bits survive. At width 13 one
  // whole byte is copied, then 5 bits of the next come from the source and 3 stay.
  const auto keep = static_cast<std::uint8_t>(GetBitTable()[kBitTableBelow + spare]);
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* d = Row(y);
    const std::uint8_t* s = src.Row(y);
    std::memcpy(d, s, whole);
    if (spare != 0) d[whole] = static_cast<std::uint8_t>((d[whole] & ~keep) | (s[whole] & keep));
  }
  return true;
}

int CImage1::Coverage(std::uint8_t b0, std::uint8_t b1, int bit) {
  if ((b0 | b1) == 0) return 0;
  if ((b0 & b1) == 0xFF) return 255;
  const TBitTable& t = GetBitTable();
  const unsigned pair = bit == 7 ? 1u : 3u;  // at bit 7 the second pixel lies in the next byte
  const std::uint32_t n = t[kBitTableCount2 + ((b0 >> bit) & pair)] +
                          t[kBitTableCount2 + ((b1 >> bit) & pair)];
  // Each set pixel of the 2 x 2 block adds 64: three give 192, and four would give 256, hence the
  // cap.
  return std::min<int>(static_cast<int>(64 * n), 255);
}

bool CImage1::Fill(bool bit) {
  // Spare bits are filled too, which IsAll relies on because it compares whole bytes of the
  // buffer.
  if (bits_) std::memset(bits_.get(), bit ? 0xFF : 0x00, BufferBytes());
  return true;
}

bool CImage1::IsAll(bool bit) const {
  return internal::AllEqual<std::uint8_t>(bits_.get(), BufferBytes(), bit ? 0xFF : 0x00);
}

bool CImage1::IsUniform(bool& bit) const {
  // The first pixel is the only possible common value; bit receives it even when the answer is
  // false.
  bit = GetPixel(0, 0);
  return IsAll(bit);
}

bool CImage1::Blt(const TBltInfo& info, int dx, int dy, const CImage1& src, int sx, int sy, int w, int h) {
  if (!bits_ || !src.bits_) return false;
  TCopyRect r{sx, sy, w, h, dx, dy};
  // Clipping rewrites r, so everything below must use r and not the arguments.
  if (!ClipCopyRect(src.GetSize(), GetSize(), r)) return false;
  // Within one image a row written early could be a source row still to be read, so the row loop
  // is told when both are the same.
  internal::ForEachCopyRow(r, &src == this, [&](int i) {
    BlendRow1(info, src.Row(r.sy + i), r.sx, Row(r.dy + i), r.dx, r.w);
  });
  return true;
}

bool CImage1::BltImage(const TBltInfo& info, int dx, int dy, const CImage1& src) {
  return Blt(info, dx, dy, src, 0, 0, src.width_, src.height_);
}

bool CImage1::BltCopy(int dx, int dy, const CImage1& src) { return BltImage(TBltInfo{}, dx, dy, src); }

}  // namespace tesk
