// Any bytes as a Targa file: refused or decoded into an image within the
// side limit; a decoded image encodes and decodes back to itself.
#include "image/CImage32.h"
#include "imageio/internal/TgaCodec.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  tesk::CImage32 image;
  if (tesk::imageio::DecodeTga(std::span<const std::uint8_t>(data, size), image) != tesk::imageio::TTgaResult::kOk) {
    return 0;
  }
  if (image.GetWidth() < 1 || image.GetWidth() > 32760 || image.GetHeight() < 1 || image.GetHeight() > 32760) {
    std::abort();
  }
  if (image.Pixels().size() > 65536) return 0;  // the round trip below only for small images
  const std::vector<std::uint8_t> file = tesk::imageio::EncodeTga(image);
  tesk::CImage32 back;
  if (file.empty() || tesk::imageio::DecodeTga(file, back) != tesk::imageio::TTgaResult::kOk ||
      !std::equal(back.Pixels().begin(), back.Pixels().end(), image.Pixels().begin(), image.Pixels().end())) {
    std::abort();
  }
  return 0;
}
