// Scanline flood fills without a tolerance: the 4-connected region of pixels
// whose value equals the start pixel's exactly (32-bit words alpha included,
// bytes, bits). The vector-layer bucket fills from the document composite
// into a 1-bit mask; the automatic selection fills from a layer's own image
// into an 8-bit mask. Window-message thread only; the progress callback runs
// the message loop.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CMangaEngine;

// Every pixel equal to the start pixel and joined to it by horizontal and
// vertical steps through equal pixels, inside clip when one is given
// (columns and rows half-open), is set to value in mask, which comes empty
// and of the reference's size. Pixels outside the reference and in its
// absent tiles read 0, an ordinary value.
//
// False when the start lies outside the reference (nothing written), when
// value is 0, when the callback asked to stop or memory ran out (what was
// filled stays).
// The callback hears kind 2 after every 256th seed, step 1 .. 99, 0, 1 ...
bool FloodFillExactComposite1(CMangaEngine& engine, CImageTile1& mask, int x, int y, bool value, const NRECT* clip,
                              ProgressCallback progress);
bool FloodFillExact8(const CImageTile8& reference, CImageTile8& mask, int x, int y, std::uint8_t value,
                     const NRECT* clip, ProgressCallback progress);
bool FloodFillExact1(const CImageTile1& reference, CImageTile8& mask, int x, int y, std::uint8_t value,
                     const NRECT* clip, ProgressCallback progress);
bool FloodFillExact32(const CImageTile32& reference, CImageTile8& mask, int x, int y, std::uint8_t value,
                      const NRECT* clip, ProgressCallback progress);

}  // namespace tesk
