// Any bytes as a TIFF file: refused, or decoded into the target of the
// depth it reports, within the side limit.
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "imageio/internal/TiffDecode.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  tesk::CImage32 image32;
  tesk::CImage8 image8;
  tesk::CImage1 image1;
  int resolution = 600;
  int depth = -1;
  if (!tesk::imageio::DecodeTiff(std::span<const std::uint8_t>(data, size), &image32, &image8, &image1, resolution,
                                 depth, nullptr)) {
    return 0;
  }
  const tesk::CImageBase& target = depth == 1 ? static_cast<const tesk::CImageBase&>(image1)
                                   : depth == 8 ? static_cast<const tesk::CImageBase&>(image8)
                                                : image32;
  if ((depth != 1 && depth != 8 && depth != 24) || resolution < 1 || resolution > 65535 ||
      target.GetWidth() < 1 || target.GetWidth() > 32760 || target.GetHeight() < 1 || target.GetHeight() > 32760) {
    std::abort();
  }
  return 0;
}
