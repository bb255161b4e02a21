// Rows for the kernel benchmarks: 4096 pixels (cache resident) with the mix
// of a brush stroke or layer: runs of empty, partial and full alpha.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace tesk::bench {

inline constexpr int kRowPixels = 4096;

enum class TAlphaMix { Opaque, Mixed };

// Alpha in runs of 1 to 64 pixels, a third each 0, 1 .. 254 and 255 (Mixed),
// or all 255 (Opaque); colours random.
inline std::vector<std::uint32_t> PixelRow(TAlphaMix mix, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> row(kRowPixels);
  int runLeft = 0;
  unsigned kind = 0;
  for (auto& px : row) {
    if (runLeft-- <= 0) {
      runLeft = static_cast<int>(rng() % 64);
      kind = rng() % 3;
    }
    unsigned a = 255;
    if (mix == TAlphaMix::Mixed) a = kind == 0 ? 0 : kind == 1 ? 1 + rng() % 254 : 255;
    px = (rng() & 0x00FFFFFFu) | a << 24;
  }
  return row;
}

// Coverage bytes in the same runs.
inline std::vector<std::uint8_t> CoverageRow(std::uint32_t seed) {
  std::vector<std::uint8_t> row(kRowPixels);
  const std::vector<std::uint32_t> px = PixelRow(TAlphaMix::Mixed, seed);
  for (int i = 0; i < kRowPixels; ++i) row[i] = static_cast<std::uint8_t>(px[i] >> 24);
  return row;
}

}  // namespace tesk::bench
