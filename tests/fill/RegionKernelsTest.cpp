// The SSE2 region kernels give the same bits as the plain loops.
#include "fill/kernels/RegionKernels.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tesk
