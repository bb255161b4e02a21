// The stroke both dab benchmarks draw: dabs of one radius along the middle
// of a 4096 x 1024 layer at a spacing of 0.1 radius, starting over at the
// left when they reach the right edge, in one colour and opacity. Each side
// draws one whole run before its timing, so every tile and page the stroke
// reaches is made and touched, and the timed dabs draw over dabs as a
// stroke's later runs do.
#pragma once

#include <cstdint>

namespace tesk::bench {

inline constexpr int kDabLayerWidth = 4096;
inline constexpr int kDabLayerHeight = 1024;
inline constexpr int kDabsPerIteration = 64;
inline constexpr std::uint32_t kDabColour = 0xFF3060A0u;
inline constexpr std::uint8_t kDabOpacity = 200;

// The dabs of one run from the left edge to the right.
inline long DabsPerRun(double r) { return static_cast<long>((kDabLayerWidth - 2.0 * r - 4.0) / (0.1 * r)); }

// The centre of the dab that follows `index` earlier ones of the stroke.
inline void DabCentre(double r, long index, double& x, double& y) {
  const double spacing = 0.1 * r;
  x = r + 2.0 + spacing * static_cast<double>(index % DabsPerRun(r)) + 0.37;
  y = kDabLayerHeight * 0.5 + 0.61;
}

}  // namespace tesk::bench
