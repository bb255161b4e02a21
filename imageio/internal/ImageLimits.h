// The checks every picture reader makes before it allocates anything for a
// file, and the out-of-memory message that some of them show.
#pragma once

#include <cstdint>
#include <string>

namespace tesk::imageio {

// The canvas limit: sides from 1 to this are accepted.
inline constexpr std::int64_t kMaxImageSide = 32760;

// Both sides within 1 .. kMaxImageSide; 64-bit so that any field of a file fits.
constexpr bool IsImageSizeAccepted(std::int64_t width, std::int64_t height) {
  return width >= 1 && width <= kMaxImageSide && height >= 1 && height <= kMaxImageSide;
}

// "Not enough memory", two line feeds and the bytes of a 32-bit image of
// width x height in whole megabytes (truncated), computed in 64 bits.
std::string NotEnoughMemoryText(std::int64_t width, std::int64_t height);
// Shows that text in a warning box with an OK button, the application name as caption.
void ShowNotEnoughMemory(std::int64_t width, std::int64_t height);

}  // namespace tesk::imageio
