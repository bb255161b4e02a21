// The millisecond clock and its test replacement.
#include "platform/Clock.h"

#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tesk::platform {
namespace {

TEST(Clock, SystemClockIsMonotonicMilliseconds) {
  const std::uint32_t before = TickMs();
  const timespec pause{0, 20'000'000};  // 20 ms
  nanosleep(&pause, nullptr);
  const std::uint32_t elapsed = TickMs() - before;  // unsigned difference survives a wrap
  EXPECT_GE(elapsed, 20u);
  EXPECT_LT(elapsed, 60'000u);
}

TEST(Clock, ManualClockReplacesAndRestores) {
  {
    testing::CManualClock clock(0xFFFF'FFF0u);
    EXPECT_EQ(TickMs(), 0xFFFF'FFF0u);
    clock.Advance(0x20);
    EXPECT_EQ(TickMs(), 0x10u) << "the clock wraps like the multimedia timer";
    clock.Set(5);
    EXPECT_EQ(TickMs(), 5u);
  }
  // Back on the system clock, which has been running for a while.
  const std::uint32_t a = TickMs();
  const std::uint32_t b = TickMs();
  EXPECT_LE(b - a, 1000u);
  EXPECT_EQ(SetTickSource(nullptr), nullptr) << "the system clock reports itself as nullptr";
}

}  // namespace
}  // namespace tesk::platform
