// The marching-ants outline of a selection mask: every unit edge between a
// selected pixel (value 1 .. 255) and an unselected one or the canvas
// outside, as TAntsData segments. Window-message thread only.
#pragma once

#include "engine/CAnts.h"

namespace tesk {

// Replaces the ants' segments with the outline of mask and stores its size.
// Pixels past the mask's size inside its last tiles count as outside,
// whatever an edit left there, so the segment set is exactly the unit edges
// between inside and outside pixels over the canvas.
// Order: tile by tile in row-major order (inside a tile the interior edges
// row by row, then its left column, then its top row), then the four canvas
// borders, which may repeat edges the tile walk found. Unordered and not
// joined into chains.
void BuildSelectionOutline(CMangaAnts& ants, const CImageTile8& mask);

// Replaces the segments with the border of the rectangle (x, y, w, h), as
// selecting all or a rectangle leaves it: the top and bottom edges of each
// column, then the left and right edges of each row; the ants take the
// mask's size. A rectangle without area gives no segments.
void BuildRectOutline(CMangaAnts& ants, const CImageTile8& mask, int x, int y, int w, int h);

}  // namespace tesk
