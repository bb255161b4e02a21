// The ordered-dither (Bayer) matrices of the halftone screen and the dither
// styles: M(2n) = [[4M, 4M + 2], [4M + 3, 4M + 1]] from M(1) = [0], row-major.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tesk::internal {

template <int N>
constexpr std::array<std::int32_t, N * N> MakeBayerMatrix() {
  static_assert(N >= 1 && (N & (N - 1)) == 0, "the side is a power of two");
  std::array<std::int32_t, N * N> m{};
  constexpr std::int32_t kQuadrant[2][2] = {{0, 2}, {3, 1}};
  for (int y = 0; y < N; ++y) {
    for (int x = 0; x < N; ++x) {
      // Each bit pair of (x, y) picks a quadrant; the lowest pair weighs most,
      // the top-level quadrant adds its offset last, at weight 1.
      std::int32_t v = 0;
      for (int bit = 1; bit < N; bit *= 2) v = 4 * v + kQuadrant[(y & bit) ? 1 : 0][(x & bit) ? 1 : 0];
      m[static_cast<std::size_t>(y * N + x)] = v;
    }
  }
  return m;
}

}  // namespace tesk::internal
