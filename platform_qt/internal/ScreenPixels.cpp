// Screen pixels into images.
#include "platform_qt/internal/ScreenPixels.h"

#include "image/CImage32.h"

#include <algorithm>
#include <cstdint>

namespace tesk::platform_qt::internal {
namespace {

// Turns screen grabs into one opaque image of a virtual-desktop area. ToLogicalRgb32 brings a
// pixmap to one pixel per desktop unit, the scale at which ComposeGrabs reads its rectangles as
// pixel offsets. ComposeGrabs checks all grabs first, then builds a separate image and copies it
// out last.
constexpr int kMaxSide = 32760;  // the longest side any image takes

}  // namespace

QImage ToLogicalRgb32(const QPixmap& grabbed) {
  if (grabbed.isNull()) return {};
  QImage pixels = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
  // 3000 x 2000 pixels at ratio 1.5 become 2000 x 1333, as toSize rounds to the nearest whole
  // number.
  const QSize logical = (QSizeF(pixels.size()) / pixels.devicePixelRatio()).toSize();
  if (logical != pixels.size()) pixels = pixels.scaled(logical);
  pixels.setDevicePixelRatio(1.0);
  return pixels;
}

bool ComposeGrabs(CImage32& image, const NRECT& area, std::span<const TScreenGrab> grabs) {
  if (area.width < 1 || area.height < 1 || area.width > kMaxSide || area.height > kMaxSide) return false;
  bool any = false;
  for (const TScreenGrab& grab : grabs) {
    NRECT part;
    part.Intersect(grab.from, area);
    // A grab outside the area is skipped before its image is looked at, so a failed grab there
    // does no harm.
    if (part.IsEmpty()) continue;
    if (grab.image.isNull()) return false;
    any = true;
  }
  if (!any) return false;

  CImage32 composed;
  if (!composed.Resize(area.width, area.height) || composed.Pixels().empty()) return false;
  composed.Fill(0xFF000000u);
  for (const TScreenGrab& grab : grabs) {
    NRECT part;
    part.Intersect(grab.from, area);
    if (part.IsEmpty()) continue;
    const QImage pixels = grab.image.format() == QImage::Format_RGB32
                              ? grab.image
                              : grab.image.convertToFormat(QImage::Format_RGB32);
    // A grab smaller than it should be (a screen that shrank meanwhile)
    // gives what it has; the rest stays black.
    const int sx = part.x - grab.from.x;
    const int sy = part.y - grab.from.y;
    // With an area from x 100 and a grab from x 0 to 149, sx is 100 and the part 50 wide; an image
    // only 130 wide gives 30 columns.
    const int columns = std::min(part.width, pixels.width() - sx);
    const int rows = std::min(part.height, pixels.height() - sy);
    if (columns <= 0) continue;
    for (int y = 0; y < rows; ++y) {
      const auto* src = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(sy + y)) + sx;
      std::copy_n(src, columns, composed.GetPtr(part.x - area.x, part.y - area.y + y));
    }
  }
  composed.MaskPixels(1, 0xFF000000u);
  return image.Copy(composed);
}

}  // namespace tesk::platform_qt::internal
