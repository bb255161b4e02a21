// CBltTable: the program's blend tables, built once at start-up and read-only
// after; the blit dirty rectangle; and which ops may skip empty source rows.
#pragma once

#include "image/NRECT.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace tesk {

// One multiplier entry: four u16 lanes in the order of an unpacked pixel
// (B, G, R, A); the A lane is always 0.
using TLaneEntry = std::array<std::uint16_t, 4>;

// Seven tables, each owned by the object. The kernels compute the same values
// arithmetically (products of bytes divided by 255 are exact in 16-bit lanes);
// the tables serve the dab and disc rasterisers and whoever wants a lookup.
// Any thread may read them; InitNoise is for start-up only.
class CBltTable {
public:
  // Allocates and fills every table. Where memory is short a table stays
  // absent and its accessor gives an empty span.
  CBltTable();
  ~CBltTable();
  CBltTable(const CBltTable&) = delete;
  CBltTable& operator=(const CBltTable&) = delete;

  // Entry a: B = G = R = 128 x a; entry 256 + a: 128 x (255 - a).
  std::span<const TLaneEntry> HalfScaleMultipliers() const { return Span(halfScale_, 512); }
  // Entry a: a + 1; entry 256 + a: 255 - a. Entry 1 (lanes of 2) is the
  // vector kernels' rounding constant.
  std::span<const TLaneEntry> LerpMultipliers() const { return Span(lerp_, 512); }
  // Entry a: a; entry 256 + a: 255 - a.
  std::span<const TLaneEntry> PlainMultipliers() const { return Span(plain_, 512); }
  // Entry p x 256 + q: p x q / 255, truncated.
  std::span<const std::uint8_t> ProductTable() const { return Span(product_, 65536); }
  // Entry y x 512 + x: sqrt(x x x + y x y) in 16.16 fixed point, truncated.
  std::span<const std::uint32_t> DistanceTable() const { return Span(distance_, 512 * 512); }
  // Entry i: 255 x (i / 255)^2.2, truncated.
  std::span<const std::uint8_t> GammaTable() const { return Span(gamma_, 256); }
  // 1024 pseudo-random values 0 .. 254.
  std::span<const std::uint8_t> NoiseTable() const { return Span(noise_, 1024); }

  // T(p, q) of the product table; 0 when the table is absent.
  std::uint8_t Product(std::uint8_t p, std::uint8_t q) const {
    return product_ ? product_[p * 256u + q] : 0;
  }
  // Distance of (x, y), x and y 0 .. 511; 0 when the table is absent.
  std::uint32_t Distance(int x, int y) const {
    return distance_ && static_cast<unsigned>(x) < 512u && static_cast<unsigned>(y) < 512u
               ? distance_[static_cast<unsigned>(y) * 512u + static_cast<unsigned>(x)]
               : 0;
  }

  // Refills the noise table from the seed with the program's random source
  // (seed, one draw discarded, then draw mod 255 per entry); the shared
  // random state is restored afterwards.
  void InitNoise(std::uint32_t seed);

private:
  template <class T>
  static std::span<const T> Span(const std::unique_ptr<T[]>& p, std::size_t n) {
    return p ? std::span<const T>(p.get(), n) : std::span<const T>();
  }

  std::unique_ptr<TLaneEntry[]> halfScale_;
  std::unique_ptr<TLaneEntry[]> lerp_;
  std::unique_ptr<TLaneEntry[]> plain_;
  std::unique_ptr<std::uint8_t[]> product_;
  std::unique_ptr<std::uint32_t[]> distance_;
  std::unique_ptr<std::uint8_t[]> gamma_;
  std::unique_ptr<std::uint8_t[]> noise_;
};

// The global tables, built on first use (thread-safe) and destroyed at exit.
const CBltTable& GetBltTable();

// The blit dirty rectangle, one per thread (a frame's pieces are composed
// on several), empty at start: tracked blits clear it when they start and
// add every row they touch; the caller reads it right after, on its thread.
NRECT& GetBltDirtyRect();

// False for ops 0, 11, 18 and 22, whose result depends on the target even
// where the source is 0; true for every other op. Tiled blits skip source
// spans without tiles only when this is true.
bool BltOpSkipsEmptySource(std::int8_t op);

}  // namespace tesk
