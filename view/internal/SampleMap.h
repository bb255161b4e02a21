// Which source pixel each destination pixel of a nearest-sample copy takes,
// found by running the copy itself on images whose pixels hold their own
// index: a chain of such copies can then be read straight from its first
// image, pixel for pixel as the chain would leave it.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>
#include <vector>

namespace tesk::view_internal {

// columns[x] is the source column the copy writes into destination column
// x, rows[y] the source row into destination row y; -1 where it writes
// nothing. A pixel is written where both are set (both copies clip and step
// each axis on its own). monotonic: both only grow over the written places.
struct TSampleMap {
  std::vector<int> columns;
  std::vector<int> rows;
  bool monotonic = true;
};

// The map of dst.StretchFromRect(x, y, w, h, src) (kStretch) or of
// dst.BltCopy(x, y, src) (kCopy, w and h unused), for images of these sizes.
enum class TSampleCopy { kStretch, kCopy };
void MapNearestCopy(TSampleCopy copy, TImageSize src, TImageSize dst, int x, int y, int w, int h, TSampleMap& map);

// The map of DrawImageScaled32 of a whole tiled source of size src onto the
// destination rectangle (dx, dy, dw, dh) of a frame, sampled with the bias
// of sampleBias, over the whole frame.
void MapScaledDraw(TImageSize src, TImageSize frame, double dx, double dy, double dw, double dh,
                   std::uint8_t sampleBias, TSampleMap& map);

}  // namespace tesk::view_internal
