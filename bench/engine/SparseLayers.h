// The sparse document of the compositing benchmarks: an A4 page at 600 dpi
// whose layers each hold a few half-transparent squares, the same squares
// for our compositor and for pixman.
#pragma once

#include <cstdint>
#include <vector>

namespace tesk::bench {

inline constexpr int kPageWidth = 4960;
inline constexpr int kPageHeight = 7016;
inline constexpr int kSquaresPerLayer = 6;
inline constexpr int kSquareSide = 256;

struct TSquare {
  int x = 0;
  int y = 0;
  std::uint32_t color = 0;  // ARGB, not premultiplied
};

// The squares of layer `layer`, from a fixed linear congruential sequence.
inline std::vector<TSquare> LayerSquares(int layer) {
  std::uint32_t state = 0x9E3779B9u * static_cast<std::uint32_t>(layer + 1);
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::vector<TSquare> squares;
  for (int i = 0; i < kSquaresPerLayer; ++i) {
    TSquare s;
    s.x = static_cast<int>(next() % (kPageWidth - kSquareSide));
    s.y = static_cast<int>(next() % (kPageHeight - kSquareSide));
    s.color = 0x80000000u | (next() & 0x00FFFFFFu);
    squares.push_back(s);
  }
  return squares;
}

}  // namespace tesk::bench
