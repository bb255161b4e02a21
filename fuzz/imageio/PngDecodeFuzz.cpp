// Any bytes as a PNG file through libpng: libpng's errors must come back as
// false (never an abort or exit), and a decoded image has the header's size.
#include "image/CImage32.h"
#include "imageio/CPngDecoder.h"
#include "fuzz/imageio/FuzzLimits.h"
#include "fuzz/support/ScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  const std::string path = tesk::fuzz::Scratch().Write("in.png", data, size);
  tesk::CPngDecoder decoder;
  if (!decoder.Open(path)) return 0;
  if (decoder.width < 1 || decoder.width > 32760 || decoder.height < 1 || decoder.height > 32760) std::abort();
  tesk::CImage32 image;
  if (!decoder.ReadImage(&image, nullptr)) return 0;
  if (image.GetWidth() != static_cast<int>(decoder.width) || image.GetHeight() != static_cast<int>(decoder.height)) {
    std::abort();
  }
  return 0;
}
