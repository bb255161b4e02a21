// The blend tables, the blit dirty rectangle and the empty-source rule.
#include "image/CBltTable.h"

#include "core/MathUtil.h"

#include <cmath>
#include <new>

namespace tesk {
namespace {

// Fills the lookup tables used for blending and holds the per-thread dirty rectangle. The
// constructor allocates each table separately and fills it only if that succeeded, so a shortage
// of memory costs single tables and not the whole object. The noise table comes last, through
// InitNoise, which borrows the shared random generator and puts its state back.
template <class T>
std::unique_ptr<T[]> Allocate(std::size_t n) {
  // The elements start uninitialised, so the caller has to write every one.
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// Entries a and 256 + a from the lane values of each half.
template <class Low, class High>
std::unique_ptr<TLaneEntry[]> MultiplierTable(Low low, High high) {
  auto table = Allocate<TLaneEntry>(512);
  if (!table) return table;
  for (unsigned a = 0; a < 256; ++a) {
    const auto l = static_cast<std::uint16_t>(low(a));
    const auto h = static_cast<std::uint16_t>(high(a));
    table[a] = {l, l, l, 0};
    table[256 + a] = {h, h, h, 0};
  }
  return table;
}

}  // namespace

CBltTable::CBltTable() {
  // The largest value, 128 * 255 = 32640, fits a 16-bit lane.
  halfScale_ = MultiplierTable([](unsigned a) { return 128 * a; },
                               [](unsigned a) { return 128 * (255 - a); });
  // The two halves add up to 256 for every a, such as 256 and 0 for a = 255.
  lerp_ = MultiplierTable([](unsigned a) { return a + 1; }, [](unsigned a) { return 255 - a; });
  plain_ = MultiplierTable([](unsigned a) { return a; }, [](unsigned a) { return 255 - a; });

  product_ = Allocate<std::uint8_t>(65536);
  if (product_) {
    for (unsigned p = 0; p < 256; ++p) {
      for (unsigned q = 0; q < 256; ++q) product_[p * 256 + q] = static_cast<std::uint8_t>(p * q / 255);
    }
  }

  distance_ = Allocate<std::uint32_t>(512 * 512);
  if (distance_) {
    for (unsigned y = 0; y < 512; ++y) {
      for (unsigned x = 0; x < 512; ++x) {
        const unsigned d = x * x + y * y;
        // (3, 4) gives 5 * 65536 = 327680; the far corner stays below 2^26.
        distance_[y * 512 + x] =
            d == 0 ? 0u : static_cast<std::uint32_t>(std::sqrt(static_cast<double>(d)) * 65536.0);
      }
    }
  }

  gamma_ = Allocate<std::uint8_t>(256);
  if (gamma_) {
    for (int i = 0; i < 256; ++i) {
      // Truncated, not rounded: i = 128 gives about 55.98 and is stored as 55.
      gamma_[i] = static_cast<std::uint8_t>(std::pow(i * (1.0 / 255.0), 2.2) * 255.0);
    }
  }

  noise_ = Allocate<std::uint8_t>(1024);
  InitNoise(0);
}

CBltTable::~CBltTable() = default;

void CBltTable::InitNoise(std::uint32_t seed) {
  if (!noise_) return;
  // Saved so that a refill does not shift the sequence other users of the generator see.
  const std::uint32_t saved = GetRandomState();
  SeedRandom(seed);
  for (int i = 0; i < 1024; ++i) noise_[i] = static_cast<std::uint8_t>(NextRandom() % 255);
  SetRandomState(saved);
}

const CBltTable& GetBltTable() {
  static const CBltTable table;
  return table;
}

NRECT& GetBltDirtyRect() {
  thread_local NRECT rect;
  return rect;
}

bool BltOpSkipsEmptySource(std::int8_t op) { return op != 0 && op != 11 && op != 18 && op != 22; }

}  // namespace tesk
