// The two commands that finish brush work the pointer started: one straight
// stroke of the current brush between two canvas points on the current
// raster layer ("Brush (Straight)"), and a finished free-hand stroke turned
// into a brush-stroke object on the current vector layer ("Add (Brush)").
// One undo step each. Window-message thread only.
#pragma once

#include "geometry/CStrokePoint.h"
#include "platform/CUiServices.h"

#include <cstdint>
#include <vector>

namespace tesk {

class CMangaEvent;

// Points in canvas pixels; the line lies under them whatever the layer's
// offset. The current stroke is borrowed: emptied before and after, its
// point averaging and curve settings as they were.
void DrawBrushStraight(CMangaEvent& event, platform::TWindowHandle window, double x0, double y0, double x1,
                       double y1);

// Takes the finished stroke's points (canvas pixels; pressure holds each
// point's relative width 0 .. 1) and empties the
// list, its storage freed, whenever the engine is not busy.
void AddBrushObject(CMangaEvent& event, platform::TWindowHandle window, std::vector<CStrokePoint>& points,
                    std::uint32_t color, std::uint8_t opacity);

}  // namespace tesk
