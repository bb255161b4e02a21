// Images and pixel counts the vector object tests draw into and read.
#pragma once

#include "image/CImage32.h"
#include "image/NRECT.h"

#include <cstdint>
#include <functional>

namespace tesk::testing_vector {

inline constexpr std::uint32_t kRed = 0xFFFF0000;
inline constexpr std::uint32_t kBlack = 0xFF000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFFFF;

inline CImage32 Blank(int w, int h, std::uint32_t value = 0) {
  CImage32 image(w, h);
  image.Fill(value);
  return image;
}

inline int CountPixels(const CImage32& image, const std::function<bool(std::uint32_t)>& test) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += test(image.GetPixel(x, y)) ? 1 : 0;
  return n;
}

// The bounds of the pixels that are not 0.
inline NRECT PaintedBounds(const CImage32& image) {
  NRECT r;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetPixel(x, y) != 0) r.AddPoint(x, y);
  return r;
}

}  // namespace tesk::testing_vector
