// Small picture files for the pattern tests.
#pragma once

#include "tests/imageio/ImageFixtures.h"

#include <cstdint>
#include <string>

namespace tesk::testing {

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
