// Dividing comic panel frames on the current vector layer ("Div Frame", one
// undo step each): every frame a dragged line crosses twice, the rectangular
// frame under a point into two rows or columns, or that frame into a grid.
// The parts stay apart by the frame margin of the settings. A cut that would
// leave a part thinner than its band (twice the line width) plus a pixel is
// refused. Canvas coordinates; window-message thread only.
#pragma once

#include "platform/CUiServices.h"

namespace tesk {

class CMangaEngine;
class CMangaEvent;

// Half the gap between two divided parts, in canvas pixels.
struct TFrameHalfGap {
  int hx = 0;  // from the horizontal margin: columns, steep cuts
  int hy = 0;  // from the vertical margin: rows, shallow cuts
};
// From the settings' margins (millimetres, or pixels with the pixel unit) at
// the document's resolution; margins outside 0 .. 32760 are taken at the
// nearer end.
TFrameHalfGap FrameHalfGap(const CMangaEngine& engine);

// The line from (ax, ay) to (bx, by) cuts each frame it crosses exactly twice
// (the frames made by the cut are not visited again). A rectangular frame cut
// along a row or a column stays rectangular; any other cut makes two
// polygonal frames whose cut edges run parallel to the line. noMargin (Ctrl)
// cuts without the gap. Each divided frame keeps its place; its new part is
// appended, and the last one made is current and the only one selected.
// True when a frame was divided.
bool DivideFramesByLine(CMangaEvent& event, platform::TWindowHandle window, int ax, int ay, int bx, int by,
                        bool noMargin);

// The rectangular frame under (x, y) split at y into rows (or at x into
// columns): the frame keeps the upper (left) part, the new frame, inserted
// before it in the list and made current and selected alone, takes the
// other. True when it was split.
bool DivideFrameAtPoint(CMangaEvent& event, platform::TWindowHandle window, int x, int y, bool rows);

// The rectangular frame under (x, y) divided into rows x columns cells with
// whole margins between them (unit 0 millimetres, 1 pixels). The frame becomes the top-left cell; the other cells are inserted
// at its place in reverse order of making, the last current and selected.
// Refused, nothing recorded, when a margin is negative, the unit unknown, a
// cell would be smaller than a pixel, or the layer cannot hold every cell.
bool DivideFrameGrid(CMangaEvent& event, platform::TWindowHandle window, int x, int y, int rows, int columns,
                     int marginX, int marginY, int unit);

}  // namespace tesk
