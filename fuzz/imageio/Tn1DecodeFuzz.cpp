// Any bytes as a ".tn1" pattern file: every read is refused, or gives an
// image within the side limit.
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "imageio/CTQ3Decoder.h"
#include "fuzz/imageio/FuzzLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// Reads chunks 0 to 2 of the bytes as pattern images and then number 3 as a 32-bit picture, all
// through one decoder. A refused read is passed over; an accepted one must have sides of 1 to
// 32760, or the process aborts, which the fuzzer reports as a crash.
void CheckTn1Side(int w, int h) {
  if (w < 1 || w > 32760 || h < 1 || h > 32760) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::LimitAllocations();
  tesk::CTQ3Decoder decoder;
  decoder.OpenBytes({data, size}, 1);
  tesk::CImage1 image1;
  tesk::CImage8 image8;
  for (std::uint32_t number : {0u, 1u, 2u}) {
    if (!decoder.HasChunk(number)) continue;
    if (decoder.ReadImages(&image1, &image8, number)) {
      // Number 0 is checked in the 1-bit image, 1 and 2 in the 8-bit one.
      if (number == 0) {
        CheckTn1Side(image1.GetWidth(), image1.GetHeight());
      } else {
        CheckTn1Side(image8.GetWidth(), image8.GetHeight());
      }
    }
  }
  tesk::CImage32 picture;
  if (decoder.ReadImage32(picture, 3)) {
    CheckTn1Side(picture.GetWidth(), picture.GetHeight());
    for (std::uint32_t p : picture.Pixels()) {
      if (p >> 24 != 0xFF) std::abort();
    }
  }
  return 0;
}
