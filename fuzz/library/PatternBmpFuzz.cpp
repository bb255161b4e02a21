// Any bytes as a 1-bit or 8-bit BMP pattern: refused, or read at the size
// the headers give within the side limit.
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "library/PatternFile.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  const std::span<const std::uint8_t> file(data, size);
  const auto check = [](int w, int h) {
    if (w < 1 || w > 32760 || h < 1 || h > 32760) std::abort();
  };
  int dpi = 0;
  tesk::CImage1 image1;
  if (tesk::ReadPatternBmp1Bytes(image1, file, dpi)) check(image1.GetWidth(), image1.GetHeight());
  tesk::CImage8 image8;
  if (tesk::ReadPatternBmp8Bytes(image8, file, dpi)) check(image8.GetWidth(), image8.GetHeight());
  return 0;
}
