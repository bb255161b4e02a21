// The two profiling records, constructed before the program's first statement.
#include "core/TimingRecord.h"

#include "core/MessageBox.h"

namespace tesk {

template <std::size_t N>
void TTimingRecord<N>::Reset() {
  counts.fill(0);
  totals.fill(0);
  times.fill(0);
  startTime = GetTickMs();
}

template struct TTimingRecord<32>;
template struct TTimingRecord<64>;

namespace {

// The clock they read at construction is constant-initialised in platform/.
TTimingTable g_timing;
TProfileTable g_profiler;

}  // namespace

TTimingTable* GetTimingTable() { return &g_timing; }
TProfileTable* GetProfiler() { return &g_profiler; }

}  // namespace tesk
