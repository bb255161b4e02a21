// Scaled copies of tiled images by nearest pixel or area average; the plain
// forms are CImage32::Stretch and CImage8::Stretch.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

// Modes of the scaled copies.
inline constexpr std::uint8_t kStretchNearest = 0;
inline constexpr std::uint8_t kStretchAreaAverage = 1;
// Six samples, three across and two down the footprint, averaged like inner
// pixels of the area average: a cheaper smoothing for previews.
inline constexpr std::uint8_t kStretchSample3x2 = 3;

// The destination (at its own size) becomes the source scaled to it. The
// rectangle (x, y, w, h) limits the destination pixels computed; the mapping
// is that of the whole images. Mode 1 averages the covered source area (32
// bits: weighted by alpha) with 64-bit sums, so any source size is summed
// exactly; mode 3 averages six samples the same way. Both fall back to
// nearest when the destination is twice the source or more in a direction,
// and any other mode is nearest. A 0 result on an absent destination tile
// allocates nothing. Progress per destination row, not cancellable. True.
bool StretchTile32(CImageTile32& dst, const CImageTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                   ProgressCallback progress);
bool StretchTile8(CImageTile8& dst, const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                  ProgressCallback progress);
bool StretchTile8ToImage8(CImage8& dst, const CImageTile8& src, int x, int y, int w, int h, std::uint8_t mode,
                          ProgressCallback progress);
// StretchTile32's pixels written straight into a plain image, with no tiled
// copy of the destination between.
bool StretchTile32IntoImage32(CImage32& dst, const CImageTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                              ProgressCallback progress);
bool StretchTile32IntoImage32(CImage32& dst, const CLevelTile32& src, int x, int y, int w, int h, std::uint8_t mode,
                              ProgressCallback progress);

}  // namespace tesk
