// Any bytes as a picture file of the kind the first byte picks, through the
// import entry with a pixel limit: the header's size and the decoded size
// agree, and nothing past the limit is decoded.
#include "image/CImage32.h"
#include "imageio/ImportImageFile.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <array>
#include <span>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  if (size < 1) return 0;
  static constexpr std::array<const char*, 5> kExtensions = {".bmp", ".jpg", ".png", ".tga", ".tif"};
  const char* extension = kExtensions[data[0] % kExtensions.size()];
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  int width = 0;
  int height = 0;
  const bool sized = tesk::ReadImageSize(file, extension, width, height);
  // Half the pixels the header claims, so that the limit is tested both ways.
  const std::int64_t limit = sized ? std::int64_t{width} * height / 2 + 1 : tesk::kAnyImagePixels;
  for (const std::int64_t maxPixels : {limit, tesk::kAnyImagePixels}) {
    tesk::CImage32 image;
    int resolution = 0;
    if (!tesk::ImportImageBytes(file, extension, image, resolution, maxPixels)) continue;
    if (!sized || image.GetWidth() != width || image.GetHeight() != height) std::abort();
    if (std::int64_t{width} * height > maxPixels) std::abort();
  }
  return 0;
}
