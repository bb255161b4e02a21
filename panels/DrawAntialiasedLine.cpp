// The anti-aliased line of the panels: the shared walk of image/LineWalk.h
// blending into a plain 32-bit image.
#include "panels/DrawAntialiasedLine.h"

#include "image/CImage32.h"
#include "image/LineWalk.h"

namespace tesk {

// Draws a line by letting the shared walk call back for each pixel it reaches, with the image size
// as its bounds. The callback blends the one colour at the opacity the walk hands it, and the
// walk's result is returned unchanged.
bool DrawAntialiasedLine(CImage32& image, double x0, double y0, std::uint8_t opacity0, double x1, double y1,
                         std::uint8_t opacity1, std::uint32_t color) {
  return WalkAntialiasedLine(x0, y0, opacity0, x1, y1, opacity1, image.GetWidth(), image.GetHeight(),
                             [&image, color](int x, int y, int opacity) {
                               image.BlendPixel(x, y, TPaintColor{color, static_cast<std::uint8_t>(opacity)});
                             });
}

bool DrawAntialiasedLine(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t color,
                         std::uint8_t opacity) {
  // In the called overload each opacity follows its own end point, so the single value is passed
  // twice.
  return DrawAntialiasedLine(image, static_cast<double>(x0), static_cast<double>(y0), opacity,
                             static_cast<double>(x1), static_cast<double>(y1), opacity, color);
}

}  // namespace tesk
