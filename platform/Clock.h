// The program's millisecond clock: monotonic, unsigned 32-bit, wrapping after
// about 49.7 days like the multimedia timer that time stamps, throttles and
// random seeds were written against. Compare stamps by unsigned difference.
#pragma once

#include <cstdint>

namespace tesk::platform {

// Milliseconds from the system's monotonic clock, or from the replacement
// that a test installed.
std::uint32_t TickMs();

// Replaces the clock; nullptr puts the system clock back. Returns the source
// that was in force (nullptr for the system clock), so that the caller can
// put it back. For tests; call from the user-interface thread.
using TTickSource = std::uint32_t (*)();
TTickSource SetTickSource(TTickSource source);

}  // namespace tesk::platform
