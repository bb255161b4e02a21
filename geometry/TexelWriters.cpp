// The six texel writers of the free-transform scan loops.
#include "geometry/TexelWriters.h"

#include "image/CImage32.h"
#include "image/CImageTile.h"

namespace tesk {

// Each writer reshapes one sampled texel into the colour or coverage its target takes and passes
// it on in a single call. All share one parameter order, so a quad scan can use any of them as its
// put step.
void PutTexel32(CImage32& target, int x, int y, std::uint32_t sample, const TPaintColor& paint) {
  target.BlendPixel(x, y, TPaintColor{sample, paint.opacity});
}

void PutTexel8(CImage32& target, int x, int y, std::uint8_t sample, const TPaintColor& paint) {
  // The paint's own alpha is dropped: colour 0xFF112233 with sample 0x80 gives 0x80112233.
  // Widening before the shift keeps the top bit out of a signed int's sign.
  const std::uint32_t color = (paint.color & 0x00FFFFFFu) | static_cast<std::uint32_t>(sample) << 24;
  target.BlendPixel(x, y, TPaintColor{color, paint.opacity});
}

void PutTexel1(CImage32& target, int x, int y, std::uint8_t sample, const TPaintColor& paint) {
  const std::uint32_t alpha = (sample & 1u) != 0 ? 0xFF000000u : 0u;
  target.BlendPixel(x, y, TPaintColor{(paint.color & 0x00FFFFFFu) | alpha, paint.opacity});
}

void PutTexelTile32(CImageTile32& target, int x, int y, std::uint32_t sample, const TPaintColor& paint) {
  target.BlendPixel(x, y, sample, paint.opacity);
}

void PutTexelTile8(CImageTile8& target, int x, int y, std::uint8_t sample, const TPaintColor& /*paint*/) {
  target.BlendPixel(x, y, 255, sample);
}

void PutTexelTile1(CImageTile1& target, int x, int y, std::uint8_t sample, const TPaintColor& /*paint*/) {
  // A clear sample writes nothing, so bits already set under the quad survive.
  if ((sample & 1u) != 0) target.SetPixel(x, y, true);
}

}  // namespace tesk
