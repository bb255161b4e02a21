// The anti-aliased line: clipped, cut to whole pixels, walked in 16.16 fixed
// point. The fixed-point state is kept in 64 bits: the minor coordinate is not
// clipped and may lie far off the image, and in range the results are those
// of 32-bit arithmetic.
#include "panels/DrawAntialiasedLine.h"

#include "image/CImage32.h"
#include "image/Clipping.h"
#include "image/NRECT.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace tesk {
namespace {

// A minor coordinate beyond this lies far outside every image along the
// whole (clipped) walk.
constexpr double kMaxCoordinate = 1073741824.0;

// One walk along the major axis a from (a0, b0) to (a1, b1), a0 <= a1; plot
// takes (a, b) and the opacity.
template <class TPlot>
void Walk(std::int64_t a0, std::int64_t b0, int o0, std::int64_t a1, std::int64_t b1, int o1, TPlot plot) {
  std::int64_t m = b0 * 65536;
  std::int64_t alpha = std::int64_t{o0} * 65536;
  std::int64_t dm = 0, da = 0;
  if (a1 != a0) {
    dm = (b1 - b0) * 65536 / (a1 - a0);
    da = std::int64_t{o1 - o0} * 65536 / (a1 - a0);
  }
  for (std::int64_t a = a0; a <= a1; ++a) {
    const int f = static_cast<int>((m >> 8) & 255);
    const std::int64_t row = m >> 16;
    const int level = static_cast<int>(std::clamp<std::int64_t>(alpha >> 16, 0, 255));
    plot(a, row, (255 - f) * level / 255);
    plot(a, row + 1, f * level / 255);
    m += dm;
    alpha += da;
  }
}

}  // namespace

bool DrawAntialiasedLine(CImage32& image, double x0, double y0, std::uint8_t opacity0, double x1, double y1,
                         std::uint8_t opacity1, std::uint32_t color) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  bool swapped = false;
  if (!ClipSegmentToRect(x0, y0, x1, y1, NRECT(0, 0, image.GetWidth(), image.GetHeight()), swapped)) return false;
  int o0 = opacity0, o1 = opacity1;
  if (swapped) std::swap(o0, o1);
  for (double v : {x0, y0, x1, y1}) {
    if (!(std::fabs(v) < kMaxCoordinate)) return false;
  }
  std::int64_t X0 = static_cast<std::int64_t>(x0), Y0 = static_cast<std::int64_t>(y0);
  std::int64_t X1 = static_cast<std::int64_t>(x1), Y1 = static_cast<std::int64_t>(y1);

  auto blend = [&image, color](std::int64_t x, std::int64_t y, int opacity) {
    image.BlendPixel(static_cast<int>(x), static_cast<int>(y), TPaintColor{color, static_cast<std::uint8_t>(opacity)});
  };
  if (std::llabs(X1 - X0) > std::llabs(Y1 - Y0)) {
    if (X1 < X0) {
      std::swap(X0, X1);
      std::swap(Y0, Y1);
      std::swap(o0, o1);
    }
    Walk(X0, Y0, o0, X1, Y1, o1, blend);
  } else {
    if (Y1 < Y0) {
      std::swap(X0, X1);
      std::swap(Y0, Y1);
      std::swap(o0, o1);
    }
    Walk(Y0, X0, o0, Y1, X1, o1, [&blend](std::int64_t y, std::int64_t x, int opacity) { blend(x, y, opacity); });
  }
  return true;
}

bool DrawAntialiasedLine(CImage32& image, int x0, int y0, int x1, int y1, std::uint32_t color,
                         std::uint8_t opacity) {
  return DrawAntialiasedLine(image, static_cast<double>(x0), static_cast<double>(y0), opacity,
                             static_cast<double>(x1), static_cast<double>(y1), opacity, color);
}

}  // namespace tesk
