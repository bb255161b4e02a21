// The record that long operations hand to their progress callback, by value.
#pragma once

#include <cstdint>

namespace tesk {

struct ProgressInfo {
  // 0: a percentage in percent; 1: done out of total; 2: a running count in
  // step, for work without a known end; 3: done out of total items, each
  // long (the pages of an export), with the time left.
  std::uint8_t kind = 0;
  double percent = 0.0;
  std::int32_t done = 0;
  std::int32_t total = 0;
  std::int32_t step = 0;
};

// Returns true to go on, false when the user asked to cancel. Null: nobody listens.
using ProgressCallback = bool (*)(ProgressInfo info);

}  // namespace tesk
