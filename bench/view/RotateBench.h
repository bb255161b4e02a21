// The picture both rotated-blit benchmarks turn: a seeded 1920 x 1080 back
// buffer into a destination of the same size, about its centre.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace tesk::bench {

inline constexpr int kFrameWidth = 1920;
inline constexpr int kFrameHeight = 1080;

// Smooth areas with edges, as a canvas picture has: 16-pixel blocks of
// seeded colours.
inline std::vector<std::uint32_t> FramePixels() {
  std::mt19937 rng(6122);
  std::vector<std::uint32_t> blocks(static_cast<std::size_t>((kFrameWidth / 16 + 1) * (kFrameHeight / 16 + 1)));
  for (auto& b : blocks) b = 0xFF000000u | (rng() & 0x00FFFFFFu);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      pixels[static_cast<std::size_t>(y) * kFrameWidth + x] =
          blocks[static_cast<std::size_t>(y / 16) * (kFrameWidth / 16 + 1) + x / 16];
    }
  }
  return pixels;
}

}  // namespace tesk::bench
