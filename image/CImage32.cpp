// The 32-bit plain image: life cycle, copies, fills, checkerboards, tests
// and mask ops.
#include "image/CImage32.h"

#include "core/CpuFeatures.h"
#include "core/MathUtil.h"
#include "image/Clipping.h"
#include "image/internal/Uniform.h"

#include <algorithm>
#include <cstring>

namespace tesk {

// Virtual dispatch stops at this class during construction, so this Resize is CImage32's own even
// while a subclass is being built. A subclass with its own memory starts from TNoPixels instead. A
// failed allocation is not reported here; it only shows as an image without pixels.
CImage32::CImage32() { Resize(1, 1); }

CImage32::CImage32(int w, int h) { Resize(w, h); }

CImage32::CImage32(const CImage32& src) : CImageBase() { Copy(src); }

CImage32& CImage32::operator=(const CImage32& src) {
  Copy(src);
  return *this;
}

CImage32::~CImage32() { Free(); }

// For attached pixels owned_ is already empty, so nothing is released and only the pointer is
// dropped. Since width and height stay as they were, the size alone never proves that pixels
// exist; that is why the other methods test pixels_ as well.
void CImage32::Free() {
  owned_.reset();
  pixels_ = nullptr;
}

bool CImage32::Resize(int w, int h) {
  // The pixels_ test matters after Free, which keeps the size: without it, a Resize to that same
  // size would succeed with no buffer.
  if (w == width_ && h == height_ && pixels_) return true;
  Free();
  if (!AllocateSized(owned_, w, h, 4.0)) return false;
  pixels_ = owned_.get();
  return true;
}

bool CImage32::ResizeUncleared(int w, int h) {
  // On this path the old pixels stay in place, so the caller must overwrite them just as it would
  // an uncleared buffer.
  if (w == width_ && h == height_ && pixels_) return true;
  Free();
  if (!AllocateSized(owned_, w, h, 4.0, false)) return false;
  pixels_ = owned_.get();
  return true;
}

bool CImage32::Copy(const CImage32& src) {
  if (&src == this) return pixels_ != nullptr;
  // A source that has a size but no pixels still sizes the target, and the call then returns true
  // with nothing copied.
  if (!Resize(src.width_, src.height_)) return false;
  // A subclass's Resize may keep an old size when it fails; copy only what fits.
  if (src.pixels_ && pixels_ && width_ == src.width_ && height_ == src.height_) {
    std::memcpy(pixels_, src.pixels_, PixelCount() * sizeof(std::uint32_t));
  }
  return true;
}

int CImage32::GetLuminanceAt(int x, int y) const {
  const std::uint32_t* p = GetPtr(x, y);
  return p ? GetLuminance(reinterpret_cast<const std::uint8_t*>(p)) : 0;
}

bool CImage32::Fill(std::uint32_t v) {
  if (pixels_ == nullptr) return true;
  // A value of four equal bytes (clear, white) is a byte fill, which runs
  // at the memory's speed.
  if (v == (v & 0xFFu) * 0x01010101u) {
    std::memset(pixels_, static_cast<int>(v & 0xFFu), PixelCount() * sizeof(std::uint32_t));
  } else {
    // Opaque black, 0xFF000000, comes here: its low byte 0 multiplies out to 0, which differs from
    // the value, so a byte fill would lose the alpha.
    std::fill_n(pixels_, PixelCount(), v);
  }
  return true;
}

bool CImage32::FillCheckerRect(int x, int y, int w, int h, std::uint32_t a, std::uint32_t b,
                               int period, int ox, int oy) {
  // Clipping changes x, y, w and h in place. The pattern does not shift with it, because the tests
  // below use absolute image coordinates.
  if (period <= 0 || !pixels_ || !ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  const int half = period / 2;
  // The mask replaces a modulo, which holds only for a power of two. It also wraps negative
  // differences: with period 8, -3 & 7 is 5. Period 1 gives half 0, so both tests fail everywhere
  // and every pixel gets a.
  const int mask = period - 1;
  const int px = PositiveModulo(ox, static_cast<std::uint32_t>(period));
  const int py = PositiveModulo(oy, static_cast<std::uint32_t>(period));
  // A row is one of two patterns: each is made once, the other rows copy it.
  int made[2] = {-1, -1};
  for (int yy = y; yy < y + h; ++yy) {
    // With period 16 and py 3, rows 3 to 10 give true, while row 0 gives -3 & 15 = 13 and so
    // false. The square at the offset point is true in both directions, and equal flags select a.
    const bool rowOdd = ((yy - py) & mask) < half;
    std::uint32_t* p = At(x, yy);
    if (made[rowOdd] >= 0) {
      std::memcpy(p, At(x, made[rowOdd]), static_cast<std::size_t>(w) * sizeof(std::uint32_t));
      continue;
    }
    made[rowOdd] = yy;
    for (int i = 0; i < w; ++i) {
      const bool colOdd = ((x + i - px) & mask) < half;
      p[i] = rowOdd != colOdd ? b : a;
    }
  }
  return true;
}

bool CImage32::IsAll(std::uint32_t v) const {
  return internal::AllEqual<std::uint32_t>(pixels_, PixelCount(), v);
}

bool CImage32::IsUniform(std::uint32_t& v) const {
  v = GetPixel(0, 0);
  return IsAll(v);
}

// Colour bits under a zero alpha do not count: 0x00FF0000 is still transparent.
bool CImage32::IsTransparent() const {
  return internal::AllMasked<std::uint32_t>(pixels_, PixelCount(), 0xFF000000u, 0u);
}

namespace {

// Op 4: the pixel laid over the mask colour, with truncating division.
std::uint32_t OverMask(std::uint32_t p, std::uint32_t m) {
  const std::uint32_t alpha = p >> 24;
  if (alpha == 0) return m;
  if (alpha == 255) return (p & 0x00FFFFFFu) | (m & 0xFF000000u);
  std::uint32_t out = m & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t mc = (m >> shift) & 0xFFu;
    const std::uint32_t pc = (p >> shift) & 0xFFu;
    // Channel 200 in the mask under 100 at alpha 128 gives (200 * 127 + 100 * 128) / 255 = 149.
    // The weights sum to 255, so a result never exceeds 255 and cannot spill into the next
    // channel.
    out |= ((mc * (255 - alpha) + pc * alpha) / 255) << shift;
  }
  return out;
}

// Op 5: dark pixels become opaque ink of the mask colour, light ones transparent.
std::uint32_t InkFromDarkness(const std::uint32_t& p, std::uint32_t m) {
  const auto l = static_cast<std::uint32_t>(GetLuminance(reinterpret_cast<const std::uint8_t*>(&p)));
  // Adding 1 to the alpha lets 255 scale by exactly one. Luminance 55 gives darkness 200, which
  // stays 200 at alpha 255 and becomes 100 at alpha 127. The mask's own alpha is ignored.
  const std::uint32_t alpha = ((255 - l) * ((p >> 24) + 1)) >> 8;
  return (m & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

bool CImage32::MaskPixelsRect(int x, int y, int w, int h, int op, std::uint32_t mask) {
  if (!pixels_ || !ClipRectToBounds(GetSize(), x, y, w, h)) return false;
  // The op is picked once, outside the loops, and each lambda gets its own copy of the loops, so
  // no pixel pays for the switch.
  auto each = [&](auto f) {
    for (int yy = y; yy < y + h; ++yy) {
      std::uint32_t* p = At(x, yy);
      for (int i = 0; i < w; ++i) p[i] = f(p[i]);
    }
  };
  switch (op) {
    case 0: each([mask](std::uint32_t p) { return p & mask; }); break;
    case 1: each([mask](std::uint32_t p) { return p | mask; }); break;
    case 2: each([mask](std::uint32_t p) { return p ^ mask; }); break;
    // Alpha is inverted too: opaque black 0xFF000000 becomes transparent white 0x00FFFFFF.
    case 3: each([](std::uint32_t p) { return ~p; }); break;
    case 4: each([mask](std::uint32_t p) { return OverMask(p, mask); }); break;
    case 5: each([mask](const std::uint32_t& p) { return InkFromDarkness(p, mask); }); break;
    default: break;
  }
  return true;
}

}  // namespace tesk
