// The shape commands: a rectangle, ellipse, rectangular frame, polygon, line
// or polygonal frame filled on the current raster layer ("Fill (Rect)" …) or
// added as a vector object of that shape on a vector layer ("Add (Rect)" …),
// one undo step each. Canvas coordinates; the tool options come from the
// controller's drawing state. Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "platform/CUiServices.h"

#include <cstdint>
#include <vector>

namespace tesk {

class CMangaEvent;

// The rectangle form: x, y, width, height as dragged, and the side lengths as
// the view shows them (they differ from width and height on a turned view,
// where the rectangle is centred on the drawn centre). A negative width or
// height of the rectangle and the ellipse is turned round first.
void FillShapeRect(CMangaEvent& event, platform::TWindowHandle window, double x, double y, double width,
                   double height, double viewWidth, double viewHeight, std::uint32_t color, std::uint8_t opacity);
void FillShapeEllipse(CMangaEvent& event, platform::TWindowHandle window, double x, double y, double width,
                      double height, double viewWidth, double viewHeight, std::uint32_t color, std::uint8_t opacity);
void FillShapeRectFrame(CMangaEvent& event, platform::TWindowHandle window, double x, double y, double width,
                        double height, double viewWidth, double viewHeight, std::uint32_t color,
                        std::uint8_t opacity);

// The point-list form takes the clicked points and empties the list (its
// storage freed) whenever the engine is not busy, drawn or not.
void FillShapePolygon(CMangaEvent& event, platform::TWindowHandle window, std::vector<CVector2<double>>& points,
                      std::uint32_t color, std::uint8_t opacity);
void FillShapeLine(CMangaEvent& event, platform::TWindowHandle window, std::vector<CVector2<double>>& points,
                   std::uint32_t color, std::uint8_t opacity);
void FillShapeFrame(CMangaEvent& event, platform::TWindowHandle window, std::vector<CVector2<double>>& points,
                    std::uint32_t color, std::uint8_t opacity);

}  // namespace tesk
