// Little-endian fields of the BMP, Targa and TIFF layouts; callers have
// checked that the bytes exist.
#pragma once

#include <cstdint>

namespace tesk::imageio {

inline std::uint16_t LoadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(LoadU16(p)) | (static_cast<std::uint32_t>(LoadU16(p + 2)) << 16);
}

}  // namespace tesk::imageio
