// CImageBase: the size record that CImage1, CImage8 and CImage32 share.
#pragma once

#include "image/ImageTypes.h"
#include "image/internal/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tesk {

class CImageBase {
public:
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Bytes of one row of the buffer.
  int GetBytesPerRow() const { return bytesPerRow_; }
  // Square with a side that is a power of two; nothing in the plain
  // images reads it (the wrapped readers use the remainder).
  bool IsPow2Square() const { return isPow2Square_; }
  // Side - 1 for a square image, else 0.
  int GetWrapMask() const { return wrapMask_; }
  TImageSize GetSize() const { return TImageSize{width_, height_}; }

protected:
  // Stores the size and derives the rest; bytesPerRow is
  // trunc(ceil(width x bytesPerPixel)) with 0.125, 1.0 or 4.0 bytes per pixel.
  // Allocates nothing: only the image that then sizes its buffer may call it.
  void SetSize(int width, int height, double bytesPerPixel);

  CImageBase() = default;
  ~CImageBase() = default;
  CImageBase(const CImageBase&) = default;
  CImageBase& operator=(const CImageBase&) = default;

  // The allocating half of Resize: sizes the image anew (sides clamped to at
  // least 1) and gives buffer bytesPerRow x height bytes, zero-filled unless
  // asked not to. When memory is short, or a row is too long for the 32-bit
  // row byte count, the image is left 0 x 0 without a buffer.
  template <class T>
  bool AllocateSized(internal::TPixelBuffer<T>& buffer, int w, int h, double bytesPerPixel, bool zeroed = true) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    buffer.reset();
    if (std::ceil(w * bytesPerPixel) <= INT32_MAX) {
      SetSize(w, h, bytesPerPixel);
      buffer = internal::AllocatePixels<T>(static_cast<std::size_t>(height_),
                                           static_cast<std::size_t>(bytesPerRow_) / sizeof(T), zeroed);
    }
    if (!buffer) ClearSize();
    return buffer != nullptr;
  }

  // The size of an image without pixels: after a failed allocation every
  // loop over the size does nothing and every access is outside.
  void ClearSize();

  // Unsigned compares: every negative coordinate is outside.
  bool Inside(int x, int y) const {
    return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(width_) &&
           static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(height_);
  }

  // x and y brought into the image so that it repeats in both directions;
  // the size must be at least 1 x 1.
  int WrapX(int x) const { return Wrap(x, width_); }
  int WrapY(int y) const { return Wrap(y, height_); }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t bytesPerRow_ = 0;
  bool isPow2Square_ = false;
  std::int32_t wrapMask_ = 0;

private:
  static int Wrap(int v, int size) {
    const auto n = static_cast<std::uint32_t>(size);
    if (v >= 0) return static_cast<int>(static_cast<std::uint32_t>(v) % n);
    const std::uint32_t r = (0u - static_cast<std::uint32_t>(v)) % n;
    return r != 0 ? static_cast<int>(n - r) : 0;
  }
};

}  // namespace tesk
