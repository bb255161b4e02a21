// The four taps of a bilinear sample of a repeating image, shared by the
// fill lists' sampler and the texture fills so that both weight, order and
// wrap the texels the same way: (x0, y0), (x1, y0), (x0, y1), (x1, y1) with
// the weights of BilinearWeights (image/ImageSample.h), adding up to 255.
#pragma once

#include "fill/internal/FillerMath.h"
#include "image/ImageSample.h"

#include <cstdint>

namespace tesk::internal {

struct TWrapTaps {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  TBilinearWeights w;
};

// u, v: 16.16 positions already brought into 0 .. (w << 16) - 1 and
// 0 .. (h << 16) - 1; w, h at least 1. Bringing a position into that range
// by a multiple of (size << 16) changes neither its fraction nor its texel
// modulo the size, so the taps are those of the unreduced position.
inline TWrapTaps WrapTapsReduced(std::int64_t u, std::int64_t v, int w, int h) {
  TWrapTaps t;
  t.w = BilinearWeights(static_cast<int>((u >> 8) & 255), static_cast<int>((v >> 8) & 255));
  t.x0 = static_cast<int>(u >> 16);
  t.y0 = static_cast<int>(v >> 16);
  t.x1 = t.x0 + 1 == w ? 0 : t.x0 + 1;
  t.y1 = t.y0 + 1 == h ? 0 : t.y0 + 1;
  return t;
}

// Any 16.16 position; w, h at least 1 (sides of tiled images or plain ones).
inline TWrapTaps WrapTaps(std::int64_t u, std::int64_t v, int w, int h) {
  return WrapTapsReduced(WrapIndex(u, std::int64_t{w} << 16), WrapIndex(v, std::int64_t{h} << 16), w, h);
}

}  // namespace tesk::internal
