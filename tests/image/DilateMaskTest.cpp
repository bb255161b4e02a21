// The square maximum filter: the identity at 0, a dot grown into a square,
// values kept, a seeded table against the plain search over windows, and
// the row kernels' paths against each other.
#include "image/DilateMask.h"

#include "image/CImage8.h"
#include "image/kernels/MaxKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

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
  // Widths past one strip of columns, reaches past the image's sides; windows
  // of a power of three (3, 9), two overlapping (33, 11, 121) and three (7, 21).
  const struct {
    int w, h, n;
  } rows[] = {{300, 40, 1}, {41, 300, 3}, {513, 37, 16}, {60, 25, 70}, {1, 9, 4},
              {9, 1, 4},   {2, 7, 1},   {200, 30, 5},  {130, 50, 10}};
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

// Every length through the steps and the tails, apart and in place with the
// other rows a few bytes on, as the tripling runs them.
TEST(DilateMask, TheMaxPathsGiveTheSameBytes) {
  std::mt19937 random(9u);
  std::vector<std::uint8_t> a(200), b(200);
  for (auto& v : a) v = static_cast<std::uint8_t>(random());
  for (auto& v : b) v = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> expected(200);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = std::max(a[i], b[i]);
  for (const TKernelPath path : {TKernelPath::Scalar, TKernelPath::Sse2, TKernelPath::Avx2}) {
    SCOPED_TRACE(static_cast<int>(path));
    const TMaxKernels& k = GetMaxKernels(path);
    for (std::size_t count : {0u, 1u, 15u, 16u, 31u, 33u, 70u, 200u}) {
      std::vector<std::uint8_t> d(200, 7);
      k.maxRows8(d.data(), a.data(), b.data(), count);
      EXPECT_TRUE(std::equal(d.begin(), d.begin() + count, expected.begin())) << count;
      EXPECT_EQ(count < 200 ? d[count] : 7, 7) << "nothing past count";
      for (std::size_t shift : {1u, 5u, 40u}) {
        if (count + shift > a.size()) continue;
        std::vector<std::uint8_t> v(a), plain(a);
        for (std::size_t i = 0; i < count; ++i) plain[i] = std::max(a[i], a[i + shift]);
        k.maxRows8(v.data(), v.data(), v.data() + shift, count);
        EXPECT_EQ(v, plain) << count << " in place, " << shift << " on";
      }
      // Three rows: apart, and in place with the others shift and twice on.
      std::vector<std::uint8_t> d3(200, 7);
      k.max3Rows8(d3.data(), a.data(), b.data(), expected.data(), count);
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(d3[i], std::max(expected[i], a[i])) << i;
      EXPECT_EQ(count < 200 ? d3[count] : 7, 7) << "nothing past count";
      for (std::size_t shift : {1u, 3u, 27u}) {
        if (count + 2 * shift > a.size()) continue;
        std::vector<std::uint8_t> v(a), plain(a);
        for (std::size_t i = 0; i < count; ++i) plain[i] = std::max({a[i], a[i + shift], a[i + 2 * shift]});
        k.max3Rows8(v.data(), v.data(), v.data() + shift, v.data() + 2 * shift, count);
        EXPECT_EQ(v, plain) << count << " in place, " << shift << " on";
      }
    }
  }
}

}  // namespace
}  // namespace tesk
