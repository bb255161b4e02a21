// What the texture fill benchmarks share: an A4 page at 600 dpi and a
// 256 x 256 screentone, black dots of radius 5 on a 16-pixel grid with
// anti-aliased edges on transparency. Its colour channels are 0, so the
// words are the same premultiplied (pixman) and straight (ours).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tesk::bench {

inline constexpr int kPageWidth = 4961;
inline constexpr int kPageHeight = 7016;
inline constexpr int kToneSide = 256;
inline constexpr double kTurnedZoom = 0.37;
inline constexpr double kTurnedAngle = 30.0 * std::numbers::pi / 180.0;

inline std::vector<std::uint32_t> ScreentonePixels() {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(kToneSide) * kToneSide);
  for (int y = 0; y < kToneSide; ++y) {
    for (int x = 0; x < kToneSide; ++x) {
      const double dx = (x % 16) + 0.5 - 8.0, dy = (y % 16) + 0.5 - 8.0;
      const double cover = std::clamp(5.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
      p[static_cast<std::size_t>(y) * kToneSide + x] = static_cast<std::uint32_t>(cover * 255.0) << 24;
    }
  }
  return p;
}

}  // namespace tesk::bench
