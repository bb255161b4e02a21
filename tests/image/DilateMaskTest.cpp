// The square maximum filter: the identity at 0, a dot grown into a square,
// values kept, and a seeded table against the plain search over windows.
#include "image/DilateMask.h"

#include "image/CImage8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace tesk {
namespace {

TEST(DilateMask, NothingAtZeroAndADotGrowsIntoASquareOfItsValue) {
  CImage8 image(20, 12);
  image.SetPixel(9, 5, 255);
  image.SetPixel(2, 9, 100);
  const CImage8 before(image);
  DilateMask(image, 0);
  EXPECT_TRUE(std::equal(image.Pixels().begin(), image.Pixels().end(), before.Pixels().begin()));
  DilateMask(image, 2);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool dot = std::abs(x - 9) <= 2 && std::abs(y - 5) <= 2;
      const bool hundred = std::abs(x - 2) <= 2 && std::abs(y - 9) <= 2;
      ASSERT_EQ(image.GetPixel(x, y), dot ? 255 : hundred ? 100 : 0) << x << ", " << y;
    }
  }
}

// Each value the largest within n along x, then of those within n along y.
CImage8 Search(const CImage8& in, int n) {
  const int w = in.GetWidth(), h = in.GetHeight();
  CImage8 rows(w, h), out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int m = 0;
      for (int k = -n; k <= n && m < 255; ++k) m = std::max<int>(m, in.GetPixel(x + k, y));
      rows.SetPixel(x, y, static_cast<std::uint8_t>(m));
    }
  }
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      int m = 0;
      for (int k = -n; k <= n && m < 255; ++k) m = std::max<int>(m, rows.GetPixel(x, y + k));
      out.SetPixel(x, y, static_cast<std::uint8_t>(m));
    }
  }
  return out;
}

TEST(DilateMask, MeetsThePlainSearchForAnyReach) {
  // Widths past one strip of columns, reaches past the image's sides.
  const struct {
    int w, h, n;
  } rows[] = {{300, 40, 1}, {41, 300, 3}, {513, 37, 16}, {60, 25, 70}, {1, 9, 4}, {9, 1, 4}};
  std::mt19937 random(7u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    CImage8 image(row.w, row.h);
    for (auto& p : image.Pixels()) {
      const std::uint32_t v = random() % 40;
      p = static_cast<std::uint8_t>(v == 0 ? 255 : v < 4 ? random() : 0);
    }
    const CImage8 expected = Search(image, row.n);
    DilateMask(image, row.n);
    EXPECT_TRUE(std::equal(image.Pixels().begin(), image.Pixels().end(), expected.Pixels().begin()));
  }
}

}  // namespace
}  // namespace tesk
