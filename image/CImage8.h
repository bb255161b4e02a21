// CImage8: a plain 8-bit image, one byte per pixel, row stride = width.
// A value is an amount: 0 nothing, 255 full ink or coverage.
#pragma once

#include "image/CImageBase.h"
#include "image/ImageTypes.h"
#include "image/internal/PixelBuffer.h"
#include "platform/ProgressInfo.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tesk {

class CImage8 : public CImageBase {
public:
  CImage8();  // 1 x 1
  CImage8(int w, int h);
  CImage8(const CImage8& src);
  CImage8& operator=(const CImage8& src);
  ~CImage8();

  void Free();
  // Keeps the buffer and its pixels when the size is unchanged; otherwise
  // makes a new zero-filled buffer of at least 1 x 1. False when memory is
  // short: the image is then 0 x 0 and has no pixels.
  bool Resize(int w, int h);
  // Resize whose new buffer is not cleared, for a caller that writes every
  // pixel next.
  bool ResizeUncleared(int w, int h);
  // Resizes to the source and copies every pixel; false when Resize fails.
  bool Copy(const CImage8& src);

  // The whole buffer (width x height bytes); empty without pixels.
  std::span<std::uint8_t> Pixels() { return {pixels_.get(), PixelCount()}; }
  std::span<const std::uint8_t> Pixels() const { return {pixels_.get(), PixelCount()}; }

  // Readers give null or 0 outside the image and writers do nothing.
  std::uint8_t* GetPtr(int x, int y) { return Inside(x, y) && pixels_ ? At(x, y) : nullptr; }
  const std::uint8_t* GetPtr(int x, int y) const {
    return Inside(x, y) && pixels_ ? At(x, y) : nullptr;
  }
  std::uint8_t GetPixel(int x, int y) const { return Inside(x, y) && pixels_ ? *At(x, y) : 0; }
  std::uint8_t GetPixelWrap(int x, int y) const {
    return pixels_ && width_ > 0 && height_ > 0 ? *At(WrapX(x), WrapY(y)) : 0;
  }
  void SetPixel(int x, int y, std::uint8_t v) {
    if (Inside(x, y) && pixels_) *At(x, y) = v;
  }
  // Unchecked: 0 <= x < width, 0 <= y < height.
  void SetPixelFast(int x, int y, std::uint8_t v) { *At(x, y) = v; }

  // The floor mean of the 2 x 2 block at (x, y); unchecked.
  std::uint8_t Average2x2(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    const std::uint8_t* q = p + width_;
    return static_cast<std::uint8_t>((p[0] + p[1] + q[0] + q[1]) >> 2);
  }
  // 0 unless the whole block lies inside the image.
  std::uint8_t Average2x2Checked(int x, int y) const {
    if (x < 0 || y < 0 || x + 1 >= width_ || y + 1 >= height_ || !pixels_) return 0;
    return Average2x2(x, y);
  }

  bool Fill(std::uint8_t v);
  bool IsAll(std::uint8_t v) const;
  bool IsClear() const { return IsAll(0); }
  // v = the pixel at (0, 0); true when every pixel equals it.
  bool IsUniform(std::uint8_t& v) const;
  bool IsUniform() const { return IsAll(GetPixel(0, 0)); }

  // Mask ops (a numbering of their own): 0 AND mask, 1 OR mask, 2 XOR mask,
  // 3 invert; others leave the pixels. The rectangle is clipped to the image;
  // false when nothing is left.
  bool MaskPixelsRect(int x, int y, int w, int h, int op, std::uint8_t mask);
  bool MaskPixels(int op, std::uint8_t mask) { return MaskPixelsRect(0, 0, width_, height_, op, mask); }

  // --- Blits and painters ---
  // Clipped with ClipCopyRect, row by row through BlendRow8; false when
  // nothing is left (nothing changes). src may be this image (see CImage32::Blt).
  bool Blt(const TBltInfo& info, int dx, int dy, const CImage8& src, int sx, int sy, int w, int h);
  bool BltImage(const TBltInfo& info, int dx, int dy, const CImage8& src);
  bool BltCopy(int dx, int dy, const CImage8& src);

  // a above 254 stores v; otherwise (v a + (255 - a) old) / 255, truncated.
  // A position outside the image is ignored.
  void BlendPixel(int x, int y, std::uint8_t v, std::uint8_t a);
  // BlendPixel8 with the lowest byte of the colour and the opacity.
  void PaintPixel(int x, int y, TPaintColor paint);
  // PaintPixel from min to max of the two ends inclusive, clipped; false
  // when the run misses the image.
  bool BlendHLine(int x0, int x1, int y, TPaintColor paint);
  // BlendSpanAA8 on row y; false only when the row is outside the image.
  bool BlendSpanAA(double x0, double x1, int y, std::uint8_t value, std::uint8_t opacity);

  // --- Scaled copy of a tiled image (ImageStretch.cpp) ---
  // As CImage32::StretchRect with 8-bit values (plain averages).
  bool StretchRect(const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode, ProgressCallback progress);
  bool Stretch(const CImageTile8& src, std::uint8_t mode, ProgressCallback progress);

private:
  std::size_t PixelCount() const {
    return pixels_ ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) : 0;
  }
  std::uint8_t* At(int x, int y) const {
    return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  internal::TPixelBuffer<std::uint8_t> pixels_;
};

}  // namespace tesk
