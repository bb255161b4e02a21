// The two profiling records and their reset.
#include "core/TimingRecord.h"

#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

namespace tesk {
namespace {

// Fills the slots of a timing record with known values, resets it under a manual clock and checks
// which arrays go to zero and which keep what they held. The test below runs this on both
// process-wide records with their own slot counts, then looks at a table it builds itself.
template <typename TRecord>
void CheckReset(TRecord* record, std::size_t slots) {
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->counts.size(), slots);
  for (std::size_t i = 0; i < slots; ++i) {
    record->counts[i] = 1;
    record->totals[i] = 2;
    record->times[i] = 3;
    record->spare32[i] = 4;
    record->spare64[i] = 5;
  }
  record->enabled = 1;
  // The clock reads 777 while it is in place, so the start time can be compared exactly.
  platform::testing::CManualClock clock(777);
  record->Reset();
  EXPECT_EQ(record->startTime, 777u);
  EXPECT_EQ(record->enabled, 1) << "reset leaves the switch alone";
  for (std::size_t i = 0; i < slots; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(record->counts[i], 0u);
    EXPECT_EQ(record->totals[i], 0u);
    EXPECT_EQ(record->times[i], 0u);
    EXPECT_EQ(record->spare32[i], 4u);
    EXPECT_EQ(record->spare64[i], 5u);
  }
  // Both getters hand out one shared record, so a switch left on here would be seen by later tests
  // in the same process.
  record->enabled = 0;
}

TEST(TimingRecord, OneInstanceEachAndReset) {
  EXPECT_EQ(GetTimingTable(), GetTimingTable());
  EXPECT_EQ(GetTimingTable()->enabled, 0) << "off until start-up switches it on";
  EXPECT_EQ(GetProfiler()->enabled, 0);
  CheckReset(GetTimingTable(), 32);
  CheckReset(GetProfiler(), 64);
  const TTimingTable fresh;
  EXPECT_EQ(fresh.enabled, 0);
  EXPECT_EQ(fresh.counts[31], 0u);
}

}  // namespace
}  // namespace tesk
