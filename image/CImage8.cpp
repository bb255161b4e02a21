// The 8-bit plain image: life cycle, copies, fills, tests and mask ops.
#include "image/CImage8.h"

#include "image/Clipping.h"
#include "image/internal/Uniform.h"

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

void CImage8::Free() { pixels_.reset(); }

bool CImage8::Resize(int w, int h) {
  if (w == width_ && h == height_ && pixels_) return true;
  Free();
  return AllocateSized(pixels_, w, h, 1.0);
}

bool CImage8::Copy(const CImage8& src) {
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
  v = GetPixel(0, 0);
  return IsAll(v);
}

bool CImage8::MaskPixelsRect(int x, int y, int w, int h, int op, std::uint8_t mask) {
  if (!pixels_ || !ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  auto each = [&](auto f) {
    for (int yy = y; yy < y + h; ++yy) {
      std::uint8_t* p = At(x, yy);
      for (int i = 0; i < w; ++i) p[i] = static_cast<std::uint8_t>(f(p[i]));
    }
  };
  switch (op) {
    case 0: each([mask](unsigned p) { return p & mask; }); break;
    case 1: each([mask](unsigned p) { return p | mask; }); break;
    case 2: each([mask](unsigned p) { return p ^ mask; }); break;
    case 3: each([](unsigned p) { return ~p; }); break;
    default: break;
  }
  return true;
}

}  // namespace tesk
