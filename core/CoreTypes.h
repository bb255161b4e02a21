// Records shared across the core services.
#pragma once

#include <array>
#include <cstdint>

namespace tesk {

// The header in front of every block of a named block file (the .vklbin part
// of the native document). In the file it is 132 bytes: the fields in this
// order, integers unsigned 32-bit little-endian, no padding.
struct TPackerHeader {
  std::array<char, 4> tag{};               // "PAC "
  std::uint32_t total = 0;                 // the whole block: 132 + stored
  std::uint32_t mode = 0;                  // kPackerModeStored or kPackerModeZlib
  std::uint32_t stored = 0;                // payload bytes after the header
  std::uint32_t unpacked = 0;              // payload bytes once unpacked
  std::array<std::uint8_t, 48> reserved{};  // zero
  std::array<char, 64> name{};             // NUL-padded: at most 63 bytes
};

inline constexpr std::uint32_t kPackerHeaderSize = 132;
inline constexpr std::int32_t kPackerModeStored = 0;
inline constexpr std::int32_t kPackerModeZlib = 1;  // one RFC 1950 stream

}  // namespace tesk
