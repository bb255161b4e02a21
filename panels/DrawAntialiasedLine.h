// The anti-aliased one-pixel line of the small previews (the brush
// designer's pressure curve, filter direction marks): whole-pixel steps
// along the major axis, each step split between two pixels of the minor
// axis, the opacity fading linearly from one end to the other.
// Pure pixel work on a 32-bit image; any thread that owns the image.
#pragma once

#include <cstdint>

namespace tesk {

class CImage32;

// The segment (x0, y0) .. (x1, y1) clipped to the image, its ends cut toward
// zero; the walk runs along x when |X1 - X0| > |Y1 - Y0|, else along y, in
// 16.16 fixed point. Each step blends the colour into (x, r) at
// (255 - f) A / 255 and into (x, r + 1) at f A / 255 (f the minor fraction in
// 1/256, A the interpolated opacity). False, drawing nothing, when the
// segment lies wholly outside the image or a coordinate is not finite.
bool DrawAntialiasedLine(CImage32& image, double x0, double y0, std::uint8_t opacity0, double x1, double y1,
                         std::uint8_t opacity1, std::uint32_t color);
// The same with one opacity at both ends.
bool DrawAntialiasedLine(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t color,
                         std::uint8_t opacity);

}  // namespace tesk
