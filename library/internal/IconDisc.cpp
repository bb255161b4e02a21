// Anti-aliased icon discs.
#include "library/internal/IconDisc.h"

#include "image/CImage32.h"

#include <algorithm>
#include <cmath>

namespace tesk::library_internal {

// Blends a filled disc into the image one pixel at a time, over the disc's bounding box clipped to
// the image. A pixel with all four corners inside gets full coverage; for the rest a 5 x 5 grid of
// points decides, so 10 hits at opacity 255 blend at 255 * 10 / 25 = 102.
void DrawIconDisc(CImage32& image, double cx, double cy, double r, std::uint32_t color, std::uint8_t opacity) {
  if (!std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy) || r <= 0.0 || r > 500.0) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - r)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - r)));
  const int x1 = std::min(image.GetWidth() - 1, static_cast<int>(std::ceil(cx + r)));
  const int y1 = std::min(image.GetHeight() - 1, static_cast<int>(std::ceil(cy + r)));
  const double r2 = r * r;
  auto inside = [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r2; };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int corners = 0;
      for (int c = 0; c < 4; ++c) corners += inside(x + (c & 1), y + (c >> 1)) ? 1 : 0;
      int covered = 25;
      // Fewer than four corners, even none, still needs the samples: a disc smaller than a pixel
      // can lie between its corners.
      if (corners < 4) {
        covered = 0;
        for (int j = 0; j < 5; ++j) {
          for (int i = 0; i < 5; ++i) covered += inside(x + (i + 0.5) / 5.0, y + (j + 0.5) / 5.0) ? 1 : 0;
        }
      }
      if (covered == 0) continue;
      const int alpha = opacity * covered / 25;
      image.FillRectBlend(x, y, 1, 1, color, static_cast<std::uint8_t>(alpha));
    }
  }
}

}  // namespace tesk::library_internal
