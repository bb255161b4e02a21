// Scanline flood fills with a colour tolerance: the 4-connected region of
// pixels near the start pixel's value, set into an 8-bit tiled mask. One
// algorithm over four references: the document composite and 32-, 8- and
// 1-bit tiled images. Called on the window-message thread inside a command
// that holds the busy flag (the progress callback runs the message loop).
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"
#include "platform/ProgressInfo.h"

#include <cstdint>

namespace tesk {

class CMangaEngine;

// A point of a fill's seed list.
struct IPOINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A pixel p is fillable when its distance to the start pixel c0 is below the
// tolerance (ColorDifference32, 8 or 1). Every fillable pixel joined to the
// start by horizontal and vertical steps through fillable pixels, inside
// limit when one is given, is set to value in mask; the mask is read to
// skip pixels already set, so it should come empty, and while the fill runs
// (also within a progress call) only the fill changes its pixels. The
// region is bounded by the smaller of the reference and the mask.
//
// False when the start lies outside (nothing written), when value is 0 (a
// set pixel must read non-zero), when the start row of the composite cannot
// be had, when the callback asked to stop (what was filled stays) or when
// memory for a mask tile ran out. True otherwise, also for a tolerance
// below 1 (nothing is fillable) and for a start outside the limit (nothing
// filled). The callback hears kind 2 after every 256th seed, with step
// running 1 .. 99, 0, 1 ...
bool FloodFill32(const CImageTile32& reference, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                 const NRECT* limit, ProgressCallback progress);
bool FloodFill8(const CImageTile8& reference, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                const NRECT* limit, ProgressCallback progress);
bool FloodFill1(const CImageTile1& reference, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                const NRECT* limit, ProgressCallback progress);
// The reference is the composite rows of CMangaEngine::GetCompositeRowCached
// (withSelection handed on); a row that cannot be had counts as not
// fillable. The rows stay cached: the caller clears the cache afterwards.
bool FloodFillComposite(CMangaEngine& engine, CImageTile8& mask, int x, int y, std::uint8_t value, int tolerance,
                        bool withSelection, const NRECT* limit, ProgressCallback progress);

}  // namespace tesk
