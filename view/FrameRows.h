// A frame laid out from cached tiles in one pass over its rows: each row
// gathered from the tiles into a row buffer (the desk colour beside them),
// the grid painted on it while it sits in the first-level cache, and the
// row written to the frame with stores that bypass the caches, as a large
// copy does. A frame written through the caches costs a read of every line
// before its write; the frame is not read again before it is presented.
#pragma once

#include "image/CImage32.h"
#include "image/NRECT.h"
#include "view/GridLines.h"

#include <cstdint>
#include <vector>

namespace tesk {

// A tile's part in a frame.
struct TTilePlace {
  const CImage32* tile;
  NRECT to;    // in the frame, inside the work area
  int dx, dy;  // the tile pixel at to's corner
};

// Every row of target: inside work (clipped to target) the tiles at their
// places, `outside` everywhere else, then the grid's lines when given (null
// or empty: none). Places do not overlap; a work pixel no place covers is
// `outside` too. row is the caller's row buffer, kept between frames.
void LayFrameRows(CImage32& target, const NRECT& work, const std::vector<TTilePlace>& places,
                  std::uint32_t outside, CGridPainter* grid, std::vector<std::uint32_t>& row);

}  // namespace tesk
