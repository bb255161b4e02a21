// The millisecond clock over CLOCK_MONOTONIC.
#include "platform/Clock.h"

#include <atomic>
#include <ctime>

namespace tesk::platform {
namespace {

// Readings go through one atomic function pointer, which SetTickSource swaps.
std::uint32_t SystemTickMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000u;
  // Keeps the low 32 bits: 4294967301 ms reads as 5, and 5 minus a stamp of 4294967290 is still 11
  // unsigned.
  return static_cast<std::uint32_t>(ms);  // wraps by design
}

std::atomic<TTickSource> g_source{&SystemTickMs};

}  // namespace

std::uint32_t TickMs() { return g_source.load(std::memory_order_relaxed)(); }

TTickSource SetTickSource(TTickSource source) {
  // Null is stored as the system clock, so TickMs calls without a check.
  TTickSource previous = g_source.exchange(source ? source : &SystemTickMs);
  return previous == &SystemTickMs ? nullptr : previous;
}

}  // namespace tesk::platform
