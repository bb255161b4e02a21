// The composite of the kinds that draw coverage (pen, edge pen, eraser, dot
// and round brush): a rectangle of the layer rebuilt from its backup with
// the stroke's coverage laid over it, once per rendering call.
#pragma once

#include "image/ImageTypes.h"
#include "image/NRECT.h"

#include <span>

namespace tesk {

// One coverage image painted through BlendRow8To32 with the info's op and
// colour; at 8 bits through BlendRow8 with its op and paint value.
struct TCoveragePaint {
  const CImageTile8* coverage = nullptr;  // canvas-sized, in canvas coordinates
  TBltInfo32 info;
};
struct TCoveragePaint8 {
  const CImageTile8* coverage = nullptr;
  TBltInfo info;
};

// What a copy of rect from backup (when given) into target, followed for each
// paint in order by target.BltFromTile8(paint.info, rect.x, rect.y,
// *paint.coverage, coverageX, coverageY, rect.width, rect.height), leaves:
// the same pixels, the same tiles and the same blit dirty rectangle. Each
// row is done in one pass straight in the tiles, without the row-buffer
// copies and the zero scans of present tiles. Every paint has a coverage.
void CompositeCoverage32(CImageTile32& target, const CImageTile32* backup, const NRECT& rect, int coverageX,
                         int coverageY, std::span<const TCoveragePaint> paints);
// The same at 8 bits, for target.BltTracked(paint.info, rect.x, rect.y,
// *paint.coverage, coverageX, coverageY, rect.width, rect.height).
void CompositeCoverage8(CImageTile8& target, const CImageTile8* backup, const NRECT& rect, int coverageX,
                        int coverageY, std::span<const TCoveragePaint8> paints);

}  // namespace tesk
