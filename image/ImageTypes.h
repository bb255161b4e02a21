// Records shared across the image folder: the size that the clipping
// functions take, and the in/out records of a plain and of a scaled copy.
#pragma once

#include <cstdint>

namespace tesk {

// Width and height of the image that a caller reads from or draws into.
struct TImageSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A copy between two images: the rectangle at (sx, sy) in the source, w x h
// pixels, lands at (dx, dy) in the destination. ClipCopyRect cuts it in place.
struct TCopyRect {
  std::int32_t sx = 0;
  std::int32_t sy = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
};

// A scaled copy with fractional coordinates: the source rectangle (sx, sy,
// sw, sh) drawn into the destination rectangle (dx, dy, dw, dh).
// ClipScaledCopyRect cuts it in place and writes scaleX and scaleY, the source
// pixels per destination pixel.
struct TScaledCopyRect {
  double sx = 0.0;
  double sy = 0.0;
  double sw = 0.0;
  double sh = 0.0;
  double dx = 0.0;
  double dy = 0.0;
  double dw = 0.0;
  double dh = 0.0;
  double scaleX = 0.0;
  double scaleY = 0.0;
};

}  // namespace tesk
