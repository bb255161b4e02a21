// Thick straight lines.
#include "vector/ThickLines.h"

#include <initializer_list>

namespace tesk {
namespace {

// Thickens a line by drawing it once per listed offset, with both ends moved alike so that the
// copies stay parallel. The four public functions differ only in their offset lists.
struct TShift {
  double dx;
  double dy;
};

void DrawCopies(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity,
                std::initializer_list<TShift> shifts) {
  // The shifts are doubles: an end at the edge of the integer range still shifts.
  for (const TShift s : shifts) CImage32::DrawLine(image, x0 + s.dx, y0 + s.dy, x1 + s.dx, y1 + s.dy, {colour, opacity});
}

}  // namespace

void DrawLine2Y(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity) {
  DrawCopies(image, x0, y0, x1, y1, colour, opacity, {{0, 0}, {0, -1}});
}

// A line from (5, 5) to (9, 5) is drawn at y = 6, then 5, then 4.
void DrawLine3Y(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity) {
  DrawCopies(image, x0, y0, x1, y1, colour, opacity, {{0, 1}, {0, 0}, {0, -1}});
}

// Two columns cannot centre on x, so the second goes to the lower side: x = 5 gives 5 and 4.
void DrawLine2X(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity) {
  DrawCopies(image, x0, y0, x1, y1, colour, opacity, {{0, 0}, {-1, 0}});
}

void DrawLine3X(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t colour, std::uint8_t opacity) {
  DrawCopies(image, x0, y0, x1, y1, colour, opacity, {{1, 0}, {0, 0}, {-1, 0}});
}

}  // namespace tesk
