// Seeded images of the filter kernel tests: sparse tiled layers and masks.
#pragma once

#include "image/CImageTile.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace tesk::testing {

// Tiles present at random, each of random pixels with transparent ones
// (some keeping colour bytes), and empty rows and columns.
template <class TTiles>
void FillSparse(TTiles& image, int w, int h, std::mt19937& random) {
  image.Resize(w, h);
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (random() % 3 == 0) continue;
      for (int y = ty * 128; y < std::min(h, ty * 128 + 128); ++y) {
        if (y % 17 == 3) continue;
        for (int x = tx * 128; x < std::min(w, tx * 128 + 128); ++x) {
          if (x % 23 == 5) continue;
          const std::uint32_t v = random();
          if constexpr (TTiles::kIs32) {
            image.SetPixel(x, y, v % 5 == 0 ? (v & 0x00FFFFFFu) : v % 7 == 0 ? 0u : v);
          } else {
            image.SetPixel(x, y, static_cast<std::uint8_t>(v % 5 == 0 ? 0 : v));
          }
        }
      }
    }
  }
}

// A mask for a w x h image whose pixel (x, y) lies at (x + dx, y + dy) of
// the mask: a quarter 0, a quarter 255, the rest random.
inline void FillMask(CImageTile8& mask, int w, int h, int dx, int dy, std::mt19937& random) {
  mask.Resize(w + std::max(dx, 0), h + std::max(dy, 0));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = random() % 4;
      mask.SetPixel(x + dx, y + dy, static_cast<std::uint8_t>(v == 0 ? 0 : v == 1 ? 255 : random()));
    }
  }
}

}  // namespace tesk::testing
