// The 2 x 2 floor mean of 8-bit rows and the 8-bit level reduction built on
// it, against the per-block definition (the floor mean of CImage8::Average2x2,
// pixels past the source's end read as 0) on seeded random rows and layers;
// the alpha-weighted mean of 32-bit rows against AveragePixels2x2. The rows
// run on every path: plain, SSE2 and AVX2 (SSE2 again without AVX2).
#include "image/kernels/ReduceKernels.h"

#include "image/kernels/PixelKernels.h"

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/MipmapLevel.h"
#include "image/ReduceHalf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

struct TReducePathCase {
  TKernelPath path;
  const char* name;
};
constexpr TReducePathCase kReducePaths[] = {
    {TKernelPath::Scalar, "plain"}, {TKernelPath::Sse2, "SSE2"}, {TKernelPath::Avx2, "AVX2"}};

// Bytes in runs, biased to 0, 1, 254 and 255 so that the sums meet their
// ends and every rounding remainder.
std::vector<std::uint8_t> ReduceTestBytes(std::mt19937& rng, int n) {
  std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
  unsigned value = 0;
  for (auto& b : v) {
    if (rng() % 3 == 0) {
      const unsigned kind = rng() % 4;
      value = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? rng() % 256 : 1 + 253 * (rng() % 2);
    }
    b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() % 256 : value);
  }
  return v;
}

TEST(ReduceKernels, RowPairsMatchTheBlockMean) {
  std::mt19937 rng(4960);
  std::vector<int> counts;
  for (int n = 0; n <= 33; ++n) counts.push_back(n);
  // Past one and two 32-output AVX2 steps, with every kind of tail.
  for (const int n : {47, 48, 49, 63, 64, 65, 80, 95, 96, 97, 100, 128}) counts.push_back(n);
  int compared = 0;
  for (int round = 0; round < 20; ++round) {
    for (const int n : counts) {
      for (const TReducePathCase& path : kReducePaths) {
        const int off = static_cast<int>(rng() % 16);  // unaligned rows and output
        SCOPED_TRACE(::testing::Message() << path.name << " count " << n << " offset " << off << " round " << round);
        const std::vector<std::uint8_t> top = ReduceTestBytes(rng, 2 * n + 16);
        const std::vector<std::uint8_t> bottom = ReduceTestBytes(rng, 2 * n + 16);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(n + 32), 0xA5);
        std::vector<std::uint8_t> expected = out;
        bool anyExpected = false;
        for (int c = 0; c < n; ++c) {
          const auto o = static_cast<std::size_t>(off + 2 * c);
          expected[static_cast<std::size_t>(off + c)] =
              static_cast<std::uint8_t>((top[o] + top[o + 1] + bottom[o] + bottom[o + 1]) >> 2);
          anyExpected = anyExpected || expected[static_cast<std::size_t>(off + c)] != 0;
        }
        const bool any =
            GetReduceKernels(path.path).rowPairs8(top.data() + off, bottom.data() + off, out.data() + off, n);
        ASSERT_EQ(out, expected) << "outputs differ, or bytes outside the count were written";
        ASSERT_EQ(any, anyExpected);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 20 * static_cast<int>(counts.size() * std::size(kReducePaths)));
}

// The any-flag of every path follows the outputs, wherever the one block
// that is not clear lies (in a vector step or in the tail): rows of 0 but one
// block, which sums to 4 (an output of 1 at either depth) or to 3 (still 0).
TEST(ReduceKernels, RowPairsFlagOnlyOutputsThatAreNotZero) {
  int checked = 0;
  for (const TReducePathCase& path : kReducePaths) {
    for (const int n : {1, 7, 16, 31, 32, 33, 40, 64, 70}) {
      for (int at = 0; at < n; ++at) {
        for (const unsigned sum : {3u, 4u}) {
          SCOPED_TRACE(::testing::Message() << path.name << " count " << n << " block " << at << " sum " << sum);
          std::vector<std::uint8_t> top8(static_cast<std::size_t>(2 * n), 0), bottom8(top8);
          std::vector<std::uint32_t> top32(top8.size(), 0), bottom32(top8.size(), 0);
          const auto i = static_cast<std::size_t>(2 * at);
          top8[i] = static_cast<std::uint8_t>(sum - 2);
          bottom8[i + 1] = 2;
          // One black pixel of alpha sum: the block's alpha is sum >> 2.
          top32[i + 1] = sum << 24;
          std::vector<std::uint8_t> out8(static_cast<std::size_t>(n), 0xA5);
          std::vector<std::uint32_t> out32(static_cast<std::size_t>(n), 0xA5A5A5A5u);
          const TReduceKernels& k = GetReduceKernels(path.path);
          EXPECT_EQ(k.rowPairs8(top8.data(), bottom8.data(), out8.data(), n), sum == 4);
          EXPECT_EQ(k.rowPairs32(top32.data(), bottom32.data(), out32.data(), n), sum == 4);
          EXPECT_EQ(out8[static_cast<std::size_t>(at)], sum >> 2);
          EXPECT_EQ(out32[static_cast<std::size_t>(at)], sum == 4 ? 0x01000000u : 0u);
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The 32-bit rows against AveragePixels2x2 of each block: first every alpha
// sum 0 .. 1020 with a channel over all 256 values (so the weighted sums
// meet every remainder of their division, the quotients just below a whole
// number among them), then seeded rows of every short count at unaligned
// offsets with clear, opaque and translucent runs; nothing outside the count
// is written and the any-flag follows the outputs. Every path on each row.
TEST(ReduceKernels, RowPairs32MatchTheWeightedMean) {
  const auto expectRow = [](const std::vector<std::uint32_t>& top, const std::vector<std::uint32_t>& bottom, int off,
                            int n) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(n + 8), 0xA5A5A5A5u);
    std::vector<std::uint32_t> expected = out;
    bool anyExpected = false;
    for (int c = 0; c < n; ++c) {
      const auto o = static_cast<std::size_t>(off + 2 * c);
      const std::uint32_t block[4] = {top[o], top[o + 1], bottom[o], bottom[o + 1]};
      expected[static_cast<std::size_t>(off + c)] = AveragePixels2x2(block, 2);
      anyExpected = anyExpected || expected[static_cast<std::size_t>(off + c)] != 0;
    }
    for (const TReducePathCase& path : kReducePaths) {
      std::vector<std::uint32_t> got = out;
      const bool any =
          GetReduceKernels(path.path).rowPairs32(top.data() + off, bottom.data() + off, got.data() + off, n);
      for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << path.name << " output " << i;
      ASSERT_EQ(any, anyExpected) << path.name;
    }
  };
  std::mt19937 rng(1020);
  for (int sum = 0; sum <= 1020; ++sum) {
    SCOPED_TRACE(::testing::Message() << "alpha sum " << sum);
    unsigned alpha[4];
    int left = sum;
    for (unsigned& a : alpha) {
      a = static_cast<unsigned>(std::min(left, 255));
      left -= static_cast<int>(a);
    }
    std::shuffle(alpha, alpha + 4, rng);
    std::vector<std::uint32_t> top(512), bottom(512);
    for (int v = 0; v < 256; ++v) {
      std::uint32_t px[4];
      for (int i = 0; i < 4; ++i) px[i] = alpha[i] << 24 | (rng() & 0xFFFFFFu);
      px[v % 4] = (px[v % 4] & 0xFFFFFF00u) | static_cast<std::uint32_t>(v);  // blue over every value
      top[static_cast<std::size_t>(2 * v)] = px[0];
      top[static_cast<std::size_t>(2 * v + 1)] = px[1];
      bottom[static_cast<std::size_t>(2 * v)] = px[2];
      bottom[static_cast<std::size_t>(2 * v + 1)] = px[3];
    }
    expectRow(top, bottom, 0, 256);
  }
  for (int round = 0; round < 20; ++round) {
    for (int n = 0; n <= 37; ++n) {
      const int off = static_cast<int>(rng() % 8);
      SCOPED_TRACE(::testing::Message() << "count " << n << " offset " << off << " round " << round);
      std::vector<std::uint32_t> top(static_cast<std::size_t>(2 * n + 8)), bottom(top.size());
      for (auto* row : {&top, &bottom}) {
        const std::vector<std::uint8_t> alphas = ReduceTestBytes(rng, static_cast<int>(row->size()));
        for (std::size_t i = 0; i < row->size(); ++i) (*row)[i] = std::uint32_t{alphas[i]} << 24 | (rng() & 0xFFFFFFu);
      }
      expectRow(top, bottom, off, n);
    }
  }
  // Flat rows, the blocks the kernels take without dividing: every alpha
  // class (0 with colour left in the bytes, 1, translucent, opaque), whole
  // and with one pixel of those a group reads changed by one bit in each
  // byte, at unaligned offsets and counts that leave a tail. A group is
  // eight pixels of each row in SSE2 and sixteen in AVX2; the changed pixel
  // lies in the second group of either.
  const std::uint32_t flats[] = {0x00000000u, 0x00C08040u, 0x01FFFFFFu, 0x7F102030u, 0xFE0000FFu, 0xFF123456u};
  for (const int group : {8, 16}) {
    for (const std::uint32_t flat : flats) {
      for (int changed = -1; changed < 2 * group; ++changed) {
        for (const int bit : {0, 8, 16, 24}) {
          if (changed < 0 && bit != 0) continue;
          const int off = static_cast<int>(rng() % 8);
          const int n = group + group / 2 + static_cast<int>(rng() % (group / 2 + 1));
          SCOPED_TRACE(::testing::Message() << std::hex << "flat " << flat << std::dec << " group " << group
                                            << " changed " << changed << " bit " << bit << " offset " << off
                                            << " count " << n);
          std::vector<std::uint32_t> top(static_cast<std::size_t>(2 * n + 8), flat), bottom(top.size(), flat);
          if (changed >= 0) {
            // Pixel `changed` of the second group: row changed / group, column changed % group.
            std::vector<std::uint32_t>& row = changed < group ? top : bottom;
            row[static_cast<std::size_t>(off + group + changed % group)] ^= 1u << bit;
          }
          expectRow(top, bottom, off, n);
        }
      }
    }
  }
}

// Whole levels of odd and even sizes (edge tiles cut by the level side), with
// absent, uniform, all-zero and random tiles, against the block means of a
// plain copy of the source. Present edge tiles hold ink past the image's
// size next to its last column and row, which must read as 0.
TEST(ReduceKernels, EightBitLevelMatchesBlockMeans) {
  std::mt19937 rng(7016);
  struct TSize {
    int w, h;
  };
  const std::vector<TSize> sizes = {{1, 1}, {3, 5}, {128, 128}, {129, 255}, {256, 130}, {301, 257}, {384, 17}};
  ASSERT_FALSE(sizes.empty());
  for (const TSize& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.w << " x " << size.h);
    CImageTile8 src;
    ASSERT_TRUE(src.Resize(size.w, size.h));
    CImage8 plain(size.w, size.h);
    plain.Fill(0);
    for (int ty = 0; ty < src.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
        const unsigned kind = rng() % 4;  // 0 absent, 1 uniform, 2 random, 3 one pixel
        if (kind == 0) continue;
        const std::uint8_t fill = static_cast<std::uint8_t>(1 + rng() % 255);
        for (int y = 128 * ty; y < std::min(size.h, 128 * ty + 128); ++y) {
          const std::vector<std::uint8_t> row = ReduceTestBytes(rng, 128);
          for (int x = 128 * tx; x < std::min(size.w, 128 * tx + 128); ++x) {
            std::uint8_t v = kind == 1 ? fill : kind == 2 ? row[static_cast<std::size_t>(x - 128 * tx)] : 0;
            if (kind == 3 && x == 128 * tx + 5 && y == 128 * ty + 7) v = 200;
            src.SetPixel(x, y, v);
            plain.SetPixel(x, y, v);
          }
        }
      }
    }
    for (int ty = 0; ty < src.GetTilesDown(); ++ty) {
      for (int tx = 0; tx < src.GetTilesAcross(); ++tx) {
        CImage8* tile = src.GetTile(tx, ty);
        if (tile == nullptr) continue;
        const int cols = std::min(128, size.w - 128 * tx);
        const int rows = std::min(128, size.h - 128 * ty);
        // Just past the last column and the last row: the pixels an odd
        // side's last block reads.
        if (cols < 128) tile->SetPixel(cols, static_cast<int>(rng() % static_cast<unsigned>(rows)), 0xEE);
        if (rows < 128) tile->SetPixel(static_cast<int>(rng() % static_cast<unsigned>(cols)), rows, 0xEE);
      }
    }
    for (const TMipmapRounding rounding : {TMipmapRounding::Up, TMipmapRounding::Down}) {
      CImageTile8 dst;
      const int dw = MipmapLevelSide(size.w, 1, rounding);
      const int dh = MipmapLevelSide(size.h, 1, rounding);
      ASSERT_TRUE(dst.Resize(dw, dh));
      ReduceHalf8(&dst, &src);
      for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
          const int mean = (plain.GetPixel(2 * x, 2 * y) + plain.GetPixel(2 * x + 1, 2 * y) +
                            plain.GetPixel(2 * x, 2 * y + 1) + plain.GetPixel(2 * x + 1, 2 * y + 1)) >> 2;
          ASSERT_EQ(dst.GetPixel(x, y), mean) << "at " << x << ", " << y;
        }
      }
      for (int ty = 0; ty < dst.GetTilesDown(); ++ty) {
        for (int tx = 0; tx < dst.GetTilesAcross(); ++tx) {
          const auto* tile = dst.GetTile(tx, ty);
          if (tile != nullptr) {
            EXPECT_FALSE(tile->IsClear()) << "an all-zero tile was kept at " << tx << ", " << ty;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tesk
