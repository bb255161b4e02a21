// Helpers of the plain-image blits and painters: the row order of a clipped
// copy, and the clipping of a straight run of pixels.
#pragma once

#include "image/ImageTypes.h"

#include <algorithm>

namespace tesk::internal {

// row(i) for i = 0 .. h - 1: top-down, or bottom-up when the target lies
// below the source in the same image.
template <class RowFn>
void ForEachCopyRow(const TCopyRect& r, bool sameImage, RowFn row) {
  if (sameImage && r.dy > r.sy) {
    for (int i = r.h - 1; i >= 0; --i) row(i);
  } else {
    for (int i = 0; i < r.h; ++i) row(i);
  }
}

// A run between two ends given in either order, ordered and clipped to
// 0 .. size - 1 in a and b; false when it misses.
inline bool ClipRun(int e0, int e1, int size, int& a, int& b) {
  a = std::min(e0, e1);
  b = std::max(e0, e1);
  if (b < 0 || a >= size) return false;
  a = std::max(a, 0);
  b = std::min(b, size - 1);
  return true;
}

}  // namespace tesk::internal
