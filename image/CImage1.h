// CImage1: a plain 1-bit image. Row y starts at byte y x bytesPerRow; pixel x
// is bit (x & 7) of byte x / 8, least significant bit first (the reverse of
// DIB and file rows). 1 is ink. The bits after the last pixel of a row (the
// spare bits) belong to no pixel; Fill and the uniformity tests include them.
#pragma once

#include "image/CImageBase.h"
#include "image/ImageTypes.h"
#include "image/internal/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tesk {

class CImage1 : public CImageBase {
public:
  CImage1();  // 1 x 1
  CImage1(const CImage1& src);
  CImage1& operator=(const CImage1& src);
  ~CImage1();

  void Free();
  // Keeps the buffer and its bits when the size is unchanged; otherwise makes
  // a new zero-filled buffer of at least 1 x 1. False when memory is short:
  // the image is then 0 x 0 and has no bits.
  bool Resize(int w, int h);
  // Resize whose new buffer is not cleared, for a caller that writes every
  // byte next.
  bool ResizeUncleared(int w, int h);
  // Resizes to the source and copies bits 0 .. width - 1 of each row; the
  // target's spare bits keep what they held. False when Resize fails.
  bool Copy(const CImage1& src);

  // The whole buffer (bytesPerRow x height bytes); empty without bits.
  std::span<std::uint8_t> Bits() { return {bits_.get(), BufferBytes()}; }
  std::span<const std::uint8_t> Bits() const { return {bits_.get(), BufferBytes()}; }

  // Readers give null, false or 0 outside the image and writers do nothing.
  std::uint8_t* GetRowPtr(int y) {
    return static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(height_) && bits_
               ? Row(y)
               : nullptr;
  }
  // The byte that holds pixel (x, y).
  std::uint8_t* GetPtr(int x, int y) { return Inside(x, y) && bits_ ? Byte(x, y) : nullptr; }
  const std::uint8_t* GetPtr(int x, int y) const {
    return Inside(x, y) && bits_ ? Byte(x, y) : nullptr;
  }
  // The byte that holds pixel (x, y) and bit = x & 7; bit is not written outside.
  std::uint8_t* GetPtrBit(int x, int y, int& bit) {
    if (!Inside(x, y) || !bits_) return nullptr;
    bit = x & 7;
    return Byte(x, y);
  }
  bool GetPixel(int x, int y) const { return Inside(x, y) && bits_ && BitAt(x, y); }
  bool GetPixelWrap(int x, int y) const {
    return bits_ && width_ > 0 && height_ > 0 && BitAt(WrapX(x), WrapY(y));
  }
  void SetPixel(int x, int y, bool v) {
    if (Inside(x, y) && bits_) SetPixelFast(x, y, v);
  }
  // Unchecked: 0 <= x < width, 0 <= y < height.
  void SetPixelFast(int x, int y, bool v) {
    std::uint8_t& b = *Byte(x, y);
    const auto m = static_cast<std::uint8_t>(1u << (x & 7));
    b = static_cast<std::uint8_t>((b & ~m) | (v ? m : 0u));
  }
  // SetPixel when alpha >= 128, else nothing.
  void SetPixelAlpha(int x, int y, bool v, int alpha) {
    if (alpha >= 128) SetPixel(x, y, v);
  }
  // The whole byte (8 pixels) that holds pixel (x, y).
  std::uint8_t GetByte(int x, int y) const { return Inside(x, y) && bits_ ? *Byte(x, y) : 0; }
  void SetByte(int x, int y, std::uint8_t b) {
    if (Inside(x, y) && bits_) *Byte(x, y) = b;
  }

  // Coverage 0 .. 255 of the 2 x 2 block at (x, y), x even: 64 per set pixel,
  // capped at 255. Unchecked; the checked form reads rows outside as 0.
  int Get2x2Coverage(int x, int y) const { return Coverage(*Byte(x, y), *Byte(x, y + 1), x & 7); }
  int Get2x2CoverageChecked(int x, int y) const {
    return Coverage(GetByte(x, y), GetByte(x, y + 1), x & 7);
  }

  // Every byte of the buffer becomes 0xFF or 0, the spare bits included.
  bool Fill(bool bit);
  // Every byte of the buffer is 0xFF (bit set) or 0.
  bool IsAll(bool bit) const;
  bool IsClear() const { return IsAll(false); }
  // bit = GetPixel(0, 0); true when every byte is 0xFF or 0 to match.
  bool IsUniform(bool& bit) const;

  // Blits clipped with ClipCopyRect, row by row through BlendRow1 (ops 0
  // copy, 1 AND, 2 OR, 3 XOR, 7 erase), columns being bit positions; the
  // target's bits outside the rectangle, spare bits included, are kept.
  // False when nothing is left (nothing changes). src may be this image
  // (see CImage32::Blt).
  bool Blt(const TBltInfo& info, int dx, int dy, const CImage1& src, int sx, int sy, int w, int h);
  bool BltImage(const TBltInfo& info, int dx, int dy, const CImage1& src);
  bool BltCopy(int dx, int dy, const CImage1& src);
  // A tiled 1-bit source onto dst through BlendRow1, tracked like the tiled
  // blits onto 32-bit images (CImage32::BltRectFromTile32); the whole-source
  // form copies (op 0).
  static bool BltRectFromTile1(const TBltInfo& info, CImage1& dst, int dx, int dy, const CImageTile1& src, int sx,
                               int sy, int w, int h);
  static bool BltFromTile1(CImage1& dst, int dx, int dy, const CImageTile1& src);

private:
  std::size_t BufferBytes() const {
    return bits_ ? static_cast<std::size_t>(bytesPerRow_) * static_cast<std::size_t>(height_) : 0;
  }
  std::uint8_t* Row(int y) const {
    return bits_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerRow_);
  }
  std::uint8_t* Byte(int x, int y) const { return Row(y) + (static_cast<std::uint32_t>(x) >> 3); }
  bool BitAt(int x, int y) const { return ((*Byte(x, y) >> (x & 7)) & 1u) != 0; }
  static int Coverage(std::uint8_t b0, std::uint8_t b1, int bit);

  internal::TPixelBuffer<std::uint8_t> bits_;
};

}  // namespace tesk
