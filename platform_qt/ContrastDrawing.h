// Figures drawn twice, black and one pixel beside it white, so that they stay
// visible on any background: the rubber bands of the input tools. They draw
// into the window's backing image (CWindowSurface) with a one-pixel pen and
// no anti-aliasing, and ask for a repaint. A null window draws nothing.
// User-interface thread only.
#pragma once

#include "core/CVector2.h"
#include "platform/CUiServices.h"

#include <span>

namespace tesk {

// The white copy lies one pixel to the right when |x0 - x1| <= |y0 - y1|
// (steep or diagonal), else one pixel lower.
void DrawContrastLine(platform::TWindowHandle window, int x0, int y0, int x1, int y1);
// The four edges as contrast lines: top, bottom, left, right.
void DrawContrastRect(platform::TWindowHandle window, int x, int y, int w, int h);
// The ellipse inside the box (right and bottom exclusive); the white copy one
// pixel lower when the box is wider than tall, else one pixel to the right.
void DrawContrastEllipse(platform::TWindowHandle window, int left, int top, int right, int bottom);
// Vertices at trunc(p + 1): white through them first, then black one pixel
// up and to the left. An empty list draws nothing.
void DrawContrastPolyline(platform::TWindowHandle window, std::span<const CVector2<double>> points);

}  // namespace tesk
