// The row routines of PolygonRows.h on the state a fill carries from row to
// row: the scanline crossing walk with its order, and the buffers of the
// sorted crossings and the full-coverage runs. The fill drivers call these
// row after row, downwards; the public row routines make a state for their
// one row.
#pragma once

#include "geometry/TShapeFillInfo.h"
#include "geometry/internal/PolyCrossings.h"
#include "image/ImageTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tesk::geometry_internal {

// Columns first .. last.
struct TColumnRun {
  int first = 0;
  int last = 0;
};

// A value on the driver's stack; not shared between threads.
struct TRowState {
  CScanlineCrossings scanner;
  std::array<CScanCrossingList, 4> crossings;
  std::array<std::vector<TColumnRun>, 3> runs;  // the row's, a sub-row's, and scratch
};

void FillRowEvenOdd(TRowState& state, CImage32& target, int y, std::uint32_t color, std::uint8_t opacity,
                    TShapeFillInfo& info);
void FillRowNonZero(TRowState& state, CImage32& target, CImage8& coverage, int y, std::uint32_t color,
                    std::uint8_t opacity, TShapeFillInfo& info);
void FillRowSubRows(TRowState& state, bool nonZero, CImage32& target, CImage8& coverage, int y,
                    std::uint32_t color, std::uint8_t opacity, TShapeFillInfo& info);

}  // namespace tesk::geometry_internal
