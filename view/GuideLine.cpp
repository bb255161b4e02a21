// The two-tone guide line.
#include "view/GuideLine.h"

#include "image/CImage32.h"

#include <cmath>

namespace tesk {

// Draws the line twice, the second shifted one pixel across its main direction: a run of 10 by 4
// shifts down, while an exact diagonal fails the strict comparison and shifts right.
void DrawGuideLine(CImage32& image, double x0, double y0, double x1, double y1, std::uint32_t colour1,
                   std::uint32_t colour2, std::uint8_t opacity) {
  CImage32::DrawLine(image, x0, y0, x1, y1, TPaintColor{colour1, opacity});
  if (std::fabs(x0 - x1) > std::fabs(y0 - y1)) {
    CImage32::DrawLine(image, x0, y0 + 1.0, x1, y1 + 1.0, TPaintColor{colour2, opacity});
  } else {
    CImage32::DrawLine(image, x0 + 1.0, y0, x1 + 1.0, y1, TPaintColor{colour2, opacity});
  }
}

}  // namespace tesk
