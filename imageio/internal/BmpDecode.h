// The BMP decoder on the bytes of a whole file in memory.
#pragma once

#include <cstdint>
#include <span>

namespace tesk {
class CImage32;
}

namespace tesk::imageio {

enum class TBmpResult { kOk, kRefused, kOutOfMemory };

// On kOutOfMemory, width and height hold the size that could not be allocated.
TBmpResult DecodeBmp(std::span<const std::uint8_t> file, CImage32& image, int& width, int& height);

}  // namespace tesk::imageio
