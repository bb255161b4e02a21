// CDIB: a packed device-independent bitmap (a BMP file without its 14-byte
// file header, the clipboard's DIB form; scanners hand over the same) read
// into CImage1, CImage8 or CImage32.
//
// Layout read: a header (40 bytes, or the 12-byte core header, or one of the
// longer 52/56/108/124-byte forms), for a 16- or 32-bit BI_BITFIELDS DIB with
// a 40-byte header three 32-bit masks (red, green, blue), the colour table
// (4-byte entries blue, green, red, reserved; 3-byte entries after a core
// header), then the rows, each padded to a multiple of 4 bytes. A positive
// height stores the bottom row first, a negative one the top row first.
// 1-bit rows hold the leftmost pixel in the most significant bit; 16-bit
// pixels are little-endian words.
//
// The bytes come from other programs: everything the header says is checked
// against the block's length before a row is read, and a DIB that does not
// fit, is compressed, or has a bit count other than 1, 8, 16, 24 or 32 is
// refused (IsValid false, every conversion false).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tesk {

class CImage1;
class CImage8;
class CImage32;

// One colour-table entry: bytes blue, green, red, reserved.
using TRgbQuad = std::array<std::uint8_t, 4>;

class CDIB {
public:
  // Reads the header of the block; the block is not copied and must outlive
  // this object. Any bytes are safe to pass.
  explicit CDIB(std::span<const std::uint8_t> block);

  bool IsValid() const { return rows_ != nullptr; }

  // The picture's size (1 .. 32760 each when valid, else 0). The height is
  // the number of rows, whichever order they are stored in.
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool IsTopDown() const { return topDown_; }
  int GetBitCount() const { return bitCount_; }
  // 16 bits: whether a pixel is 5-6-5 (a BI_BITFIELDS green mask of 0x07E0)
  // rather than 5-5-5.
  bool Is565() const { return is565_; }
  // Entries the block's colour table holds (0 .. 256; 0 when refused).
  int GetPaletteCount() const { return paletteCount_; }
  // 256 entries: the colour table, the rest a grey ramp (entry i = i, i, i).
  const std::array<TRgbQuad, 256>& GetPalette() const { return palette_; }

  // Each conversion fills out, which the caller has sized to GetWidth() x
  // GetHeight(); row 0 of out is the picture's top row. Each is false, with
  // out unchanged, when the DIB is not valid, its bit count is not the
  // conversion's, or out has another size or no pixels.
  //
  // 1 bit: a pixel whose palette entry is the darker of the two (entry 0 on
  // a tie) becomes ink; the spare bits of out keep what they held.
  bool ToImage1(CImage1& out) const;
  // 8 bits: 255 - luminance of the pixel's palette entry (grey as ink).
  bool ToImage8(CImage8& out) const;
  // 16, 24 and 32 bits. 16 and 24 bits are opaque; 16-bit channels are
  // widened by shifting (a 5-bit 31 becomes 248). 32 bits keep their fourth
  // byte as alpha, except that a BI_RGB DIB whose fourth bytes are all 0
  // (programs that write no alpha) is opaque.
  bool ToImage32(CImage32& out) const;

private:
  // The first byte of picture row y (0 at the top).
  const std::uint8_t* Row(int y) const;
  bool AllAlphaZero() const;

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t bitCount_ = 0;
  bool is565_ = false;
  bool topDown_ = false;
  bool bitfields_ = false;
  std::int32_t paletteCount_ = 0;
  std::array<TRgbQuad, 256> palette_{};
  std::size_t rowBytes_ = 0;
  const std::uint8_t* rows_ = nullptr;  // the first stored row, inside the block; null when refused
};

}  // namespace tesk
