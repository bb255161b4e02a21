// The SSE2 region kernels give the same bits as the plain loops.
#include "fill/kernels/RegionKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace tesk {
namespace {

TEST(RegionKernelsTest, VectorPathEqualsPlainLoops) {
  const TRegionKernels& plain = GetRegionKernels(TRegionKernelPath::Scalar);
  const TRegionKernels& vec = GetRegionKernels(TRegionKernelPath::Sse2);
  std::mt19937 rng(5u);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const std::uint32_t c0 = rng();
    std::uint32_t words[64];
    std::uint8_t bytes[64];
    for (int i = 0; i < 64; ++i) {
      words[i] = rng() % 2 ? c0 ^ (rng() & 0x0F0F0F0Fu) : rng();
      bytes[i] = static_cast<std::uint8_t>(rng() % 2 ? (c0 & 0xFF) + rng() % 9 - 4 : rng());
    }
    const int limit32 = 1 + static_cast<int>(rng() % 1021);
    const int limit8 = 1 + static_cast<int>(rng() % 256);
    const int count = round % 3 == 0 ? 1 + static_cast<int>(rng() % 64) : 64;
    EXPECT_EQ(vec.fillable32(words, count, c0, limit32), plain.fillable32(words, count, c0, limit32));
    EXPECT_EQ(vec.fillable8(bytes, count, static_cast<std::uint8_t>(c0), limit8),
              plain.fillable8(bytes, count, static_cast<std::uint8_t>(c0), limit8));
  }
  std::vector<std::uint8_t> tile(128 * 128), a(128 * 128), b(128 * 128), other(128);
  for (auto& v : tile) v = static_cast<std::uint8_t>(rng());
  for (auto& v : other) v = static_cast<std::uint8_t>(rng());
  plain.transposeTile(tile.data(), a.data());
  vec.transposeTile(tile.data(), b.data());
  EXPECT_EQ(a, b);
  EXPECT_EQ(a[5 * 128 + 9], tile[9 * 128 + 5]);
  std::vector<std::uint8_t> p(128), q(128);
  plain.maxRow(p.data(), tile.data(), other.data(), 128);
  vec.maxRow(q.data(), tile.data(), other.data(), 128);
  EXPECT_EQ(p, q);
  plain.minRow(p.data(), tile.data(), other.data(), 128);
  vec.minRow(q.data(), tile.data(), other.data(), 128);
  EXPECT_EQ(p, q);
}

// Runs of the start colour itself with one other pixel at each place, near
// and far from it: a run that is nearly all the start colour is still
// tested pixel by pixel.
TEST(RegionKernelsTest, RunsOfTheStartColourWithOneOtherPixel) {
  const TRegionKernels& plain = GetRegionKernels(TRegionKernelPath::Scalar);
  const TRegionKernels& vec = GetRegionKernels(TRegionKernelPath::Sse2);
  const std::uint32_t c0 = 0xFFF0E0D0u;
  for (const std::uint32_t other : {0xFFF0E0D1u, 0xFF000000u, 0x00F0E0D0u}) {
    for (const int limit : {1, 2, 48, 1021}) {
      for (int at = -1; at < 64; ++at) {
        SCOPED_TRACE(::testing::Message() << std::hex << other << std::dec << " limit " << limit << " at " << at);
        std::uint32_t words[64];
        std::fill(words, words + 64, c0);
        if (at >= 0) words[at] = other;
        const std::uint64_t bits = vec.fillable32(words, 64, c0, limit);
        EXPECT_EQ(bits, plain.fillable32(words, 64, c0, limit));
        if (at < 0) {
          EXPECT_EQ(bits, ~std::uint64_t{0});
        }
      }
    }
  }
}

// The three-row max and min from unaligned, shifted pointers (as the
// window of three reads a tile), and the OR they return, also when the
// result is all 0.
TEST(RegionKernelsTest, ThreeRowMaxAndMinEqualPlainLoops) {
  const TRegionKernels& plain = GetRegionKernels(TRegionKernelPath::Scalar);
  const TRegionKernels& vec = GetRegionKernels(TRegionKernelPath::Sse2);
  std::mt19937 rng(11u);
  std::vector<std::uint8_t> src(4096 + 2);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Sparse rounds leave most bytes 0; round 0 leaves all 0.
    const unsigned density = round == 0 ? 0 : round % 4 == 1 ? 200 : 2;
    for (auto& v : src) v = rng() % 256 < density ? static_cast<std::uint8_t>(rng() % 255 + 1) : 0;
    const int count = 16 * (1 + static_cast<int>(rng() % 256));
    const std::uint8_t* a = src.data();
    const std::uint8_t* b = src.data() + 1;
    const std::uint8_t* c = src.data() + 2;
    std::vector<std::uint8_t> p(static_cast<std::size_t>(count)), q(static_cast<std::size_t>(count));
    for (bool isMax : {true, false}) {
      const auto fp = isMax ? plain.max3Row : plain.min3Row;
      const auto fv = isMax ? vec.max3Row : vec.min3Row;
      const std::uint8_t anyP = fp(p.data(), a, b, c, count);
      const std::uint8_t anyV = fv(q.data(), a, b, c, count);
      EXPECT_EQ(p, q);
      EXPECT_EQ(anyP, anyV);
      std::uint8_t want = 0;
      for (int i = 0; i < count; ++i) {
        const std::uint8_t m = isMax ? std::max({a[i], b[i], c[i]}) : std::min({a[i], b[i], c[i]});
        ASSERT_EQ(p[static_cast<std::size_t>(i)], m) << i;
        want |= m;
      }
      EXPECT_EQ(anyP, want);
    }
  }
}

}  // namespace
}  // namespace tesk
