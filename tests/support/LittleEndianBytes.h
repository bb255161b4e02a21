// Byte buffers that tests build file and clipboard formats in, with the
// little-endian field writers those formats use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesk::testing {

using TBytes = std::vector<std::uint8_t>;

inline void Put16(TBytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(TBytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Overwrites four bytes at `at`, which must lie inside the buffer.
inline void Set32(TBytes& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace tesk::testing
