// The pixel writers of the free-transform scan loops: one sampled source
// pixel (32-bit colour, 8-bit value or bit) put into a plain 32-bit target or
// a tiled target of the source's own depth, with the paint record's colour
// and opacity where the target needs them.
#pragma once

#include "image/ImageTypes.h"

#include <cstdint>

namespace tesk {

// Positions outside the target are ignored by the painters underneath.
// User-interface thread, like the images they write.

// CImage32::BlendPixel of the sample at the paint opacity.
void PutTexel32(CImage32& target, int x, int y, std::uint32_t sample, const TPaintColor& paint);
// The paint colour with its alpha byte replaced by the sample, blended at the
// paint opacity.
void PutTexel8(CImage32& target, int x, int y, std::uint8_t sample, const TPaintColor& paint);
// The paint colour, opaque when bit 0 of the sample is set and transparent
// otherwise, blended at the paint opacity.
void PutTexel1(CImage32& target, int x, int y, std::uint8_t sample, const TPaintColor& paint);

// CImageTile32::BlendPixel of the sample at the paint opacity.
void PutTexelTile32(CImageTile32& target, int x, int y, std::uint32_t sample, const TPaintColor& paint);
// Full ink (255) with the sample as its coverage; the paint record is unused.
void PutTexelTile8(CImageTile8& target, int x, int y, std::uint8_t sample, const TPaintColor& paint);
// Sets the bit when bit 0 of the sample is set, and never clears one; the
// paint record is unused.
void PutTexelTile1(CImageTile1& target, int x, int y, std::uint8_t sample, const TPaintColor& paint);

}  // namespace tesk
