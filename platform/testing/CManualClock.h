// A clock that tests move by hand. While one exists it replaces the program's
// millisecond clock; only one may exist at a time.
#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace tesk::platform::testing {

class CManualClock {
public:
  explicit CManualClock(std::uint32_t startMs = 0);
  ~CManualClock();
  CManualClock(const CManualClock&) = delete;
  CManualClock& operator=(const CManualClock&) = delete;

  void Set(std::uint32_t ms);
  void Advance(std::uint32_t ms);  // wraps past 2^32 like the real clock
  std::uint32_t Now() const;

private:
  TTickSource previous_;
};

}  // namespace tesk::platform::testing
