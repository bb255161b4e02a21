// Any bytes as a BMP file: refused or decoded into an opaque image of the
// size the headers give, within the side limit.
#include "image/CImage32.h"
#include "imageio/internal/BmpDecode.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  tesk::CImage32 image;
  int w = 0;
  int h = 0;
  if (tesk::imageio::DecodeBmp(std::span<const std::uint8_t>(data, size), image, w, h) !=
      tesk::imageio::TBmpResult::kOk) {
    return 0;
  }
  if (image.GetWidth() != w || image.GetHeight() != h || w < 1 || w > 32760 || h < 1 || h > 32760) std::abort();
  for (std::uint32_t p : image.Pixels()) {
    if (p >> 24 != 0xFF) std::abort();
  }
  return 0;
}
