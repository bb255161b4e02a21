// Seeded images of the filter kernel tests: sparse tiled layers and masks,
// the areas the kernels take, and the comparison with a reference's result.
#pragma once

#include "image/CImageTile.h"

#include <gtest/gtest.h>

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

// A kernel's area, with a mask read at offset (0, 0) when one is given.
inline TFilterArea AreaOf(int x, int y, int w, int h, const CImageTile8* mask = nullptr) {
  TFilterArea area;
  area.area = NRECT(x, y, w, h);
  area.mask = mask;
  return area;
}

// The input of a reference table's row: a sparse w x h image and the area
// rect over it, with a mask by kind (0 none, 1 at the image's place, 2
// shifted by (37, -5)) made into mask.
template <class TTiles>
TFilterArea SparseCase(TTiles& image, int w, int h, const NRECT& rect, int maskKind, CImageTile8& mask,
                       std::mt19937& random) {
  FillSparse(image, w, h, random);
  TFilterArea area = AreaOf(rect.x, rect.y, rect.width, rect.height);
  if (maskKind != 0) {
    area.offsetX = maskKind == 2 ? 37 : 0;
    area.offsetY = maskKind == 2 ? -5 : 0;
    FillMask(mask, w, h, area.offsetX, area.offsetY, random);
    area.mask = &mask;
  }
  return area;
}

// Every pixel as the reference has it; the first three that differ told.
template <class TTiles>
void ExpectSamePixels(const TTiles& image, const TTiles& expected) {
  int wrong = 0;
  for (int y = 0; y < expected.GetHeight(); ++y) {
    for (int x = 0; x < expected.GetWidth(); ++x) {
      if (image.GetPixel(x, y) != expected.GetPixel(x, y) && ++wrong <= 3) {
        ADD_FAILURE() << "at " << x << ", " << y << ": " << +image.GetPixel(x, y) << " for " << +expected.GetPixel(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace tesk::testing
