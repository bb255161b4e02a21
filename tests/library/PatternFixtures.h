// Shared set-up of the pattern tests: the program's own pattern-file readers
// installed as the program installs them, and small picture files.
#pragma once

#include "image/CImage32.h"
#include "imageio/BmpFile.h"
#include "imageio/CTQ3Decoder.h"
#include "imageio/CToneDecoder.h"
#include "imageio/ImportImageFile.h"
#include "library/PatternDecoders.h"
#include "tests/imageio/ImageFixtures.h"

#include <cstdint>
#include <string>

namespace tesk::testing {

inline void InstallProgramPatternDecoders() {
  SetPatternDecoders({.picture = &ImportImageFile,
                      .probeBmp = &ProbeBmpFile,
                      .toneDecodeNearest = &DecodeToneFileNearest,
                      .toneReadPreview = &ReadToneFilePreview,
                      .tn1HasImage = &HasTn1FileImage,
                      .tn1ReadImages = &ReadTn1FileImages,
                      .tn1ReadImage8 = &ReadTn1FileImage8,
                      .tn1ReadImage32 = &ReadTn1FileImage32});
}

// A w x h 24-bit BMP of one colour (0x00RRGGBB).
inline TBytes SolidBmp24(int w, int h, std::uint32_t rgb) {
  TBmpLayout layout{.width = w, .height = h, .bits = 24};
  const int rowBytes = (w * 3 + 3) / 4 * 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      layout.pixels.push_back(static_cast<std::uint8_t>(rgb));
      layout.pixels.push_back(static_cast<std::uint8_t>(rgb >> 8));
      layout.pixels.push_back(static_cast<std::uint8_t>(rgb >> 16));
    }
    layout.pixels.resize(static_cast<std::size_t>((y + 1) * rowBytes), 0);
  }
  return MakeBmp(layout);
}

}  // namespace tesk::testing
