// Packed DIBs: the header checks against the block's length, and the row
// conversions into the plain images.
#include "image/CDIB.h"

#include "core/CpuFeatures.h"
#include "core/MathUtil.h"
#include "image/BitRow.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"

#include <algorithm>
#include <cstdlib>

namespace tesk {
namespace {

// Checks a packed DIB against the length of its block and converts its rows into 1-, 8- or 32-bit
// images. The constructor reads the header, computes where the colour table and the rows lie, and
// sets the size fields only after every check has passed. Row then maps an image row to its stored
// position, and each ToImage method accepts just the bit depths it can convert, into an image
// already of the same size. The object keeps a pointer into the block and no copy of the pixels,
// so the block must outlive it.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int64_t kMaxSide = 32760;
// 4095 bytes, the size of ToImage1's stack buffer; it follows kMaxSide, so the two cannot drift
// apart.
constexpr std::size_t kMaxRow1Bytes = (kMaxSide + 7) / 8;

// Header fields, little-endian; callers have checked that the bytes exist.
std::uint16_t ReadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsKnownHeaderSize(std::uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 ||
         size == 108 || size == 124;
}

bool IsKnownBitCount(std::uint32_t bits) {
  return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The colour-table entries that a header announces: 2^bits up to 8 bits
// (always so for a core header), else biClrUsed; above 256 none.
int DibPaletteSize(std::uint32_t headerSize, std::uint32_t bitCount, std::uint32_t clrUsed) {
  std::uint64_t n = clrUsed;
  // An 8-bit header with clrUsed 0 has 256 entries, a 24-bit one none. A nonzero clrUsed at 16
  // bits or more still counts, because those entries lie in front of the rows.
  if (headerSize == kCoreHeaderSize || clrUsed == 0) n = bitCount <= 8 ? 1u << bitCount : 0;
  return n > 256 ? 0 : static_cast<int>(n);
}

// The offset of the first row: header, the masks after a 40-byte header,
// then the colour table.
std::uint64_t DibBitsOffset(std::uint32_t headerSize, bool bitfields, int paletteCount) {
  // 8 bits after a 40-byte header: 40 + 4 * 256 = 1064. 16 bits with masks and no table: 40 + 12 =
  // 52. The longer headers contain the masks, so nothing is added for them.
  const std::uint64_t masks = headerSize == kInfoHeaderSize && bitfields ? 12 : 0;
  const std::uint64_t entry = headerSize == kCoreHeaderSize ? 3 : 4;
  return headerSize + masks + entry * static_cast<std::uint64_t>(paletteCount);
}

template <class Image>
bool HasSize(const Image& image, int w, int h) {
  return image.GetWidth() == w && image.GetHeight() == h;
}

}  // namespace

// Each early return leaves the size fields and rows_ at their initial values. The palette starts
// as a grey ramp, so pixel values beyond a short colour table still find a defined entry.
CDIB::CDIB(std::span<const std::uint8_t> block) {
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    palette_[static_cast<std::size_t>(i)] = {v, v, v, 0};
  }

  const std::uint8_t* p = block.data();
  const std::uint64_t length = block.size();
  if (length < 4) return;
  const std::uint32_t headerSize = ReadU32(p);
  // Having the whole header present covers the fixed-offset reads below: up to byte 11 for a core
  // header, up to byte 35 for the others.
  if (!IsKnownHeaderSize(headerSize) || length < headerSize) return;

  std::int64_t w = 0;
  std::int64_t h = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t clrUsed = 0;
  if (headerSize == kCoreHeaderSize) {
    // Core sizes are unsigned 16-bit, so such a DIB is never top-down.
    w = ReadU16(p + 4);
    h = ReadU16(p + 6);
    bits = ReadU16(p + 10);
  } else {
    w = static_cast<std::int32_t>(ReadU32(p + 4));
    h = static_cast<std::int32_t>(ReadU32(p + 8));
    bits = ReadU16(p + 14);
    compression = ReadU32(p + 16);
    clrUsed = ReadU32(p + 32);
  }
  const bool topDown = h < 0;
  h = std::abs(h);  // 64 bits: INT32_MIN has a magnitude here
  // Bounding w first keeps w * bits within an int below: at most 32760 * 32 = 1048320.
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide || !IsKnownBitCount(bits)) return;
  // Run-length and embedded JPEG/PNG data are refused; masks exist for 16 and 32 bits only.
  const bool bitfields = compression == kBiBitfields;
  if (compression != kBiRgb && !(bitfields && (bits == 16 || bits == 32))) return;

  const int count = DibPaletteSize(headerSize, bits, clrUsed);
  const std::uint64_t offset = DibBitsOffset(headerSize, bitfields, count);
  int rowBytes = 0;
  int padBits = 0;
  GetDibRowBytes(static_cast<int>(w * bits), rowBytes, padBits);
  // Done in 64 bits, as the largest 32-bit image has about 4.29 billion bytes of rows. Once this
  // holds, the row loops need no bounds checks of their own, and the mask read at byte 44 is
  // covered too, since the offset is at least 52 with bitfields.
  if (offset + static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(h) > length) return;

  // The masks sit at byte 40 both after a 40-byte header and inside the longer ones.
  if (bits == 16 && bitfields) is565_ = ReadU32(p + 44) == 0x07E0;
  const std::size_t entry = headerSize == kCoreHeaderSize ? 3 : 4;
  // Found backwards from the rows, because the table ends where they begin; this steps over any
  // masks without a separate case.
  const std::uint8_t* table = p + (offset - entry * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = table + entry * static_cast<std::size_t>(i);
    palette_[static_cast<std::size_t>(i)] = {e[0], e[1], e[2], entry == 4 ? e[3] : std::uint8_t{0}};
  }

  width_ = static_cast<std::int32_t>(w);
  height_ = static_cast<std::int32_t>(h);
  bitCount_ = static_cast<std::int32_t>(bits);
  topDown_ = topDown;
  bitfields_ = bitfields;
  paletteCount_ = count;
  rowBytes_ = static_cast<std::size_t>(rowBytes);
  rows_ = p + offset;
}

// y counts from the top of the image and must be within 0 .. height - 1. In a bottom-up DIB of 10
// rows, y = 0 is stored row 9.
const std::uint8_t* CDIB::Row(int y) const {
  const int stored = topDown_ ? y : height_ - 1 - y;
  return rows_ + static_cast<std::size_t>(stored) * rowBytes_;
}

// With a black entry 0 and a white entry 1 the bits are inverted, so the black zeros become set
// ink bits. Entries of equal luminance invert as well.
bool CDIB::ToImage1(CImage1& out) const {
  if (!IsValid() || bitCount_ != 1 || !HasSize(out, width_, height_) || out.Bits().empty()) {
    return false;
  }
  // DIB bit b is ink when entry b is the darker one; the engine's ink is a set bit.
  const bool invert = GetLuminance(palette_[0].data()) <= GetLuminance(palette_[1].data());
  const std::size_t bytes = (static_cast<std::size_t>(width_) + 7) / 8;
  std::array<std::uint8_t, kMaxRow1Bytes> row;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* src = Row(y);
    for (std::size_t i = 0; i < bytes; ++i) {
      std::uint8_t b = src[i];
      // A DIB keeps the leftmost pixel in bit 7, the engine in bit 0.
      ReverseBits(&b);
      row[i] = invert ? static_cast<std::uint8_t>(~b) : b;
    }
    // Copies width_ bits only, so padding bits, which the inversion may have set, do not reach the
    // image: a width of 10 drops the last 6 bits of its second byte.
    BlendBitRow(row.data(), 0, width_, out.GetRowPtr(y), 0, kBitOpCopy);
  }
  return true;
}

bool CDIB::ToImage8(CImage8& out) const {
  if (!IsValid() || bitCount_ != 8 || !HasSize(out, width_, height_) || out.Pixels().empty()) {
    return false;
  }
  // The luminance is worked out once per palette entry and not per pixel. Ink runs opposite to
  // brightness, so luminance 0 gives 255.
  std::array<std::uint8_t, 256> ink;
  for (std::size_t i = 0; i < ink.size(); ++i) {
    ink[i] = static_cast<std::uint8_t>(255 - GetLuminance(palette_[i].data()));
  }
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* src = Row(y);
    std::uint8_t* dst = out.GetPtr(0, y);
    for (int x = 0; x < width_; ++x) dst[x] = ink[src[x]];
  }
  return true;
}

// Assumes 4 bytes per pixel, so bitCount_ must be 32. Stops at the first nonzero alpha.
bool CDIB::AllAlphaZero() const {
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* src = Row(y);
    for (int x = 0; x < width_; ++x) {
      if (src[4 * x + 3] != 0) return false;
    }
  }
  return true;
}

bool CDIB::ToImage32(CImage32& out) const {
  if (!IsValid() || (bitCount_ != 16 && bitCount_ != 24 && bitCount_ != 32) ||
      !HasSize(out, width_, height_) || out.Pixels().empty()) {
    return false;
  }
  // A plain 32-bit DIB whose fourth bytes are all 0 would turn out fully transparent, so it is
  // taken as opaque. A single nonzero alpha keeps the stored values. The test order limits the
  // extra pass over the pixels to this format.
  const std::uint32_t forceOpaque =
      bitCount_ == 32 && !bitfields_ && AllAlphaZero() ? 0xFF000000u : 0u;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* s = Row(y);
    std::uint32_t* d = out.GetPtr(0, y);
    for (int x = 0; x < width_; ++x) {
      std::uint32_t r = 0;
      std::uint32_t g = 0;
      std::uint32_t b = 0;
      std::uint32_t a = 255;
      if (bitCount_ == 16) {
        const std::uint32_t lo = s[2 * x];
        const std::uint32_t hi = s[2 * x + 1];
        // Channels are scaled by shifting without filling the low bits, so full 5-bit values give
        // 248 and not 255.
        b = (lo & 31) * 8;
        if (is565_) {
          // Green has 6 bits here, 3 from each byte: 0xFFFF gives (7 * 8 + 7) * 4 = 252.
          g = (((hi & 7) * 8) + (lo >> 5)) * 4;
          r = hi & 0xF8;
        } else {
          g = (((hi & 3) * 8) + (lo >> 5)) * 8;
          // Red sits in bits 2 to 6 of the high byte, so doubling moves it to the top: 0x7C
          // becomes 248.
          r = (hi & 0x7C) * 2;
        }
      } else if (bitCount_ == 24) {
        b = s[3 * x];
        g = s[3 * x + 1];
        r = s[3 * x + 2];
      } else {
        b = s[4 * x];
        g = s[4 * x + 1];
        r = s[4 * x + 2];
        a = s[4 * x + 3];
      }
      // forceOpaque is 0 or a full alpha byte, so the OR changes no colour channel.
      d[x] = (a << 24 | r << 16 | g << 8 | b) | forceOpaque;
    }
  }
  return true;
}

}  // namespace tesk
