// The two process-wide profiling records (32 and 64 slots) that slow
// operations fetch. Nothing records into them yet; start-up enables both.
// User-interface thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tesk {

template <std::size_t N>
struct TTimingRecord {
  std::uint8_t enabled = 0;
  std::array<std::uint32_t, N> counts{};
  std::uint32_t startTime = 0;  // the millisecond clock at the last reset
  std::array<std::uint32_t, N> spare32{};  // kept by Reset
  std::array<std::uint32_t, N> totals{};
  std::array<std::uint64_t, N> spare64{};  // kept by Reset
  std::array<std::uint64_t, N> times{};

  TTimingRecord() { Reset(); }
  // Clears counts, totals and times and restarts the clock.
  void Reset();
};

using TTimingTable = TTimingRecord<32>;
using TProfileTable = TTimingRecord<64>;

TTimingTable* GetTimingTable();
TProfileTable* GetProfiler();

extern template struct TTimingRecord<32>;
extern template struct TTimingRecord<64>;

}  // namespace tesk
