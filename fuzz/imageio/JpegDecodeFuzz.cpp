// Any bytes as JPEG data through libjpeg-turbo: its errors and warnings must
// come back as false (never exit), and a decoded image is opaque.
#include "image/CImage32.h"
#include "imageio/JpegFile.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  tesk::CImage32 image;
  if (!tesk::DecodeJpegFromMemory(&image, data, static_cast<std::uint32_t>(size))) return 0;
  if (image.GetWidth() < 1 || image.GetWidth() > 32760 || image.GetHeight() < 1 || image.GetHeight() > 32760) {
    std::abort();
  }
  for (std::uint32_t p : image.Pixels()) {
    if (p >> 24 != 0xFF) std::abort();
  }
  return 0;
}
