// The pictures both rotated-blit benchmarks turn: a seeded 1920 x 1080 back
// buffer into a destination of the same size, about its centre; and how many
// destination pixels a turn wrote.
#pragma once

#include <benchmark/benchmark.h>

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

// Seeded opaque noise: no two neighbours alike, so no 2 x 2 block is flat
// and a filter that copies flat blocks gains nothing.
inline std::vector<std::uint32_t> NoiseFramePixels() {
  std::mt19937 rng(6123);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
  for (auto& p : pixels) p = 0xFF000000u | (rng() & 0x00FFFFFFu);
  return pixels;
}

// A destination value no turn of these opaque frames writes (transparent
// and not black): the pixels still holding it after a turn were not written.
inline constexpr std::uint32_t kUnwritten = 0x00ABCDEFu;

inline std::int64_t CountWritten(const std::uint32_t* pixels, std::size_t count) {
  std::int64_t written = 0;
  for (std::size_t i = 0; i < count; ++i) written += pixels[i] != kUnwritten;
  return written;
}

// The turns both sides run: angle in degrees, filter (0 nearest, 1
// filtered), mirrored, picture (0 flat blocks, 1 noise).
inline void TurnCases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"deg", "filter", "mirror", "noise"})
      ->Args({0, 0, 0, 0})
      ->Args({33, 0, 0, 0})
      ->Args({33, 1, 0, 0})
      ->Args({0, 0, 1, 0})
      ->Args({33, 0, 0, 1})
      ->Args({33, 1, 0, 1});
}

}  // namespace tesk::bench
