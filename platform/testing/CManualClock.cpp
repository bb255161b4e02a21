// The hand-moved clock behind CManualClock.
#include "platform/testing/CManualClock.h"

#include <atomic>
#include <cstdlib>

namespace tesk::platform::testing {
namespace {

std::atomic<std::uint32_t> g_now{0};
std::atomic<bool> g_active{false};

std::uint32_t ReadManual() { return g_now.load(); }

}  // namespace

CManualClock::CManualClock(std::uint32_t startMs) {
  if (g_active.exchange(true)) std::abort();  // two manual clocks would fight
  // Set before the source is installed, so the first tick read through it is already startMs.
  g_now = startMs;
  previous_ = SetTickSource(&ReadManual);
}

// The former source returns before g_active clears, so a following clock cannot save ReadManual as
// its own previous source.
CManualClock::~CManualClock() {
  SetTickSource(previous_);
  g_active = false;
}

void CManualClock::Set(std::uint32_t ms) { g_now = ms; }
void CManualClock::Advance(std::uint32_t ms) { g_now += ms; }
std::uint32_t CManualClock::Now() const { return g_now; }

}  // namespace tesk::platform::testing
