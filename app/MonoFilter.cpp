/*
 * Turns pixels grey inside a rectangle of a tiled image, blended by an optional mask. FilterMono32
 * cuts the area to the image, walks the tiles it touches, passes over missing ones and takes each
 * remaining pixel's grey from MonoGray.
 */
#include "app/MonoFilter.h"

#include "core/MessageBox.h"

#include <algorithm>

namespace tesk {

std::uint8_t MonoGray(std::uint32_t argb, int mode) {
  const std::uint32_t r = argb >> 16 & 0xFFu, g = argb >> 8 & 0xFFu, b = argb & 0xFFu;
  if (mode == 1) return static_cast<std::uint8_t>((r + g + b) / 3);
  // The weights add up to the divisor 65535, so a pixel that is already grey keeps its value. The
  // division truncates: pure green is 255 × 38469 / 65535 = 149.7 and gives 149.
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (r * 19595 + g * 38469 + b * 7471) / 65535));
}

void FilterMono32(const TFilterArea& area, CImageTile32& image, int mode) {
  constexpr int kEdge = CImageTile32::kEdge;
  NRECT r = area.area;
  r.Intersect(r, NRECT(0, 0, image.GetWidth(), image.GetHeight()));
  if (r.IsEmpty()) return;
  const int tx0 = r.x / kEdge, tx1 = (r.x + r.width - 1) / kEdge;
  const int ty0 = r.y / kEdge, ty1 = (r.y + r.height - 1) / kEdge;
  const double positions = static_cast<double>(tx1 - tx0 + 1) * (ty1 - ty0 + 1);
  int passed = 0;
  for (int ty = ty0; ty <= ty1; ++ty) {
    // passed also counts missing tiles, because continue still runs the increment; the percentage
    // follows the position in the area.
    for (int tx = tx0; tx <= tx1; ++tx, ++passed) {
      CImage32* tile = image.GetTile(tx, ty);
      if (tile == nullptr) continue;
      ReportProgressPercent(area.progress, passed * 100.0 / positions);
      for (int ly = 0; ly < kEdge; ++ly) {
        const int y = ty * kEdge + ly;
        if (y < r.y || y >= r.y + r.height) continue;
        for (int lx = 0; lx < kEdge; ++lx) {
          const int x = tx * kEdge + lx;
          if (x < r.x || x >= r.x + r.width) continue;
          const std::uint32_t c = tile->GetPixel(lx, ly);
          if ((c >> 24) == 0) continue;
          const int m = area.mask != nullptr ? area.mask->GetPixel(x + area.offsetX, y + area.offsetY) : 255;
          if (m == 0) continue;
          const std::uint32_t gray = MonoGray(c, mode);
          std::uint32_t out = c & 0xFF000000u;
          for (int shift = 0; shift <= 16; shift += 8) {
            const std::uint32_t channel = c >> shift & 0xFFu;
            // Channel 200 with grey 100 and mask 51 gives (200 × 204 + 100 × 51) / 255 = 180.
            const std::uint32_t v = m == 255 ? gray : (channel * (255 - m) + gray * m) / 255;
            out |= v << shift;
          }
          tile->SetPixel(lx, ly, out);
        }
      }
    }
  }
}

}  // namespace tesk
