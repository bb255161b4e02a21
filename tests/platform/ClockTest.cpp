// The millisecond clock and its test replacement.
#include "platform/Clock.h"

#include "platform/testing/CManualClock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tesk::platform {
namespace {

// The system's monotonic clock in whole milliseconds, read beside the
// program's clock: the program's readings must lie between two of these,
// however long the machine takes between them.
std::uint64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000u;
}

// How far reading lies past the 32-bit form of the monotonic reading
// `before` (unsigned: survives a wrap).
std::uint32_t Past(std::uint32_t reading, std::uint64_t before) {
  return reading - static_cast<std::uint32_t>(before);
}

TEST(Clock, SystemClockIsMonotonicMilliseconds) {
  const std::uint64_t first = MonotonicMs();
  const std::uint32_t before = TickMs();
  const timespec pause{0, 20'000'000};  // 20 ms
  nanosleep(&pause, nullptr);
  const std::uint32_t after = TickMs();
  const std::uint64_t last = MonotonicMs();
  EXPECT_GE(after - before, 20u) << "the pause is counted whole";
  EXPECT_LE(Past(before, first), last - first);
  EXPECT_LE(Past(after, first), last - first) << "the readings are the monotonic clock's milliseconds";
  EXPECT_GE(Past(after, first), Past(before, first));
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
  // Back on the system clock.
  const std::uint64_t first = MonotonicMs();
  const std::uint32_t now = TickMs();
  const std::uint64_t last = MonotonicMs();
  EXPECT_LE(Past(now, first), last - first);
  EXPECT_EQ(SetTickSource(nullptr), nullptr) << "the system clock reports itself as nullptr";
}

}  // namespace
}  // namespace tesk::platform
