// The document grid over the layers: pixel or centimetre steps (with
// millimetre lines once a centimetre is wide on screen), and from zoom 6 a
// line after every canvas pixel.
#include "view/CMangaView.h"

#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "view/internal/ViewShared.h"

#include <cmath>
#include <cstdint>

namespace tesk {
namespace {

constexpr std::uint32_t kUnitColour = 0xFF0000FFu;
constexpr std::uint32_t kPixelColour = 0xFF000000u;
constexpr std::uint32_t kCompanionColour = 0xFFFFFFFFu;
constexpr std::uint8_t kThin = 0x20;
constexpr std::uint8_t kMillimetreFifth = 0x30;
constexpr std::uint8_t kCentimetre = 0x40;
constexpr double kPixelLevelZoom = 6.0;
using view_internal::kScrollMargin;

// One set of lines across the canvas: line i (from 1) at trunc(floor(i *
// step * fraction + origin)) in the image, running from trunc(from) to trunc(to) the
// other way. Lines are drawn only where the position lies in the redrawn
// range and in the image (its far edge included).
struct TGridLines {
  CImage32& image;
  bool vertical;
  int clipLow;
  std::int64_t clipHigh;  // exclusive
  int imageEdge;
  double step;
  double fraction;  // 0.1 for millimetres of a centimetre step, else 1
  double origin;
  double from;
  double to;

  // opacity(i) gives the line's opacity, companion whether a white line follows it.
  template <class TOpacity>
  void Draw(std::int64_t count, std::uint32_t colour, bool companion, TOpacity&& opacity) const {
    const int a = TruncateToInt32(from), b = TruncateToInt32(to);
    for (std::int64_t i = 1; i <= count; ++i) {
      const int p = TruncateToInt32(std::floor(static_cast<double>(i) * step * fraction + origin));
      if (p > imageEdge) break;  // the steps only grow
      if (p < clipLow || p >= clipHigh || p < 0) continue;
      const std::uint8_t o = opacity(i);
      if (vertical) {
        image.BlendVLine(p, a, b, TPaintColor{colour, o});
        if (companion) image.BlendVLine(p + 1, a, b, TPaintColor{kCompanionColour, o});
      } else {
        image.BlendHLine(a, b, p, TPaintColor{colour, o});
        if (companion) image.BlendHLine(a, b, p + 1, TPaintColor{kCompanionColour, o});
      }
    }
  }
};

}  // namespace

void CMangaView::DrawGrid(CImage32& image, const NRECT& clip, bool scrolling) {
  if (!engine_) return;
  const CMangaSystemBase* system = engine_->GetSystem();
  const TGridSetting& grid = system ? system->GetGridSetting() : DefaultGridSetting();
  const TViewSettings& settings = Settings();
  const CMangaAlign* snap = engine_->GetSnap();
  if (settings.skipGrid && snap && snap->GetBrushSnap() != kBrushSnapOff) return;
  const double zoom = info_->zoom;
  const bool pixelLevel = zoom >= kPixelLevelZoom && grid.zoomGrid;
  if (!grid.show && !pixelLevel) return;

  // Scale and image position of canvas point (0, 0).
  double k = 0.0, fx = 0.0, fy = 0.0;
  if (IsCentredMode()) {
    k = canvasScale;
    fx = canvasBufferOriginX;
    fy = canvasBufferOriginY;
  } else {
    k = zoom;
    double px = std::trunc(info_->originX), py = std::trunc(info_->originY);
    if (scrolling && settings.scrollMargin) {
      px += kScrollMargin;
      py += kScrollMargin;
    }
    info_->ClippedZoomedSize(px, py, 0.0, 0.0, &fx, &fy);
  }
  const int w = engine_->GetWidth(), h = engine_->GetHeight();
  const TGridLines columns{image, true, clip.x, clip.Right(), image.GetWidth(), 0.0, 1.0, fx, fy, 0.0};
  const TGridLines rows{image, false, clip.y, clip.Bottom(), image.GetHeight(), 0.0, 1.0, fy, fx, 0.0};

  if (grid.unit == TGridSetting::kUnitPixel || pixelLevel) {
    const int sx = pixelLevel ? 1 : grid.pixelX, sy = pixelLevel ? 1 : grid.pixelY;
    if (sx < 1 || sy < 1) return;
    const std::int64_t emphasis = grid.zoomEmphasis;
    const auto opacity = [&](std::int64_t i) {
      int a = kThin;
      if (pixelLevel) {
        if (emphasis >= 1 && i % emphasis == 0) a += 0x20;
        if (emphasis >= 1 && i % (emphasis * emphasis) == 0) a += 0x30;
      } else if (i % 10 == 0) {
        a += 0x20;
      }
      return static_cast<std::uint8_t>(a);
    };
    const std::uint32_t colour = pixelLevel ? kPixelColour : kUnitColour;
    TGridLines c = columns, r = rows;
    c.step = sx * k;
    c.to = std::trunc(h * k) + fy;
    r.step = sy * k;
    r.to = std::trunc(w * k) + fx;
    c.Draw(w / sx, colour, pixelLevel, opacity);
    r.Draw(h / sy, colour, pixelLevel, opacity);
    return;
  }
  if (grid.unit != TGridSetting::kUnitCm) return;
  const int dpi = engine_->GetDpi();
  if (dpi <= 0 || !(grid.cmX > 0.0) || !(grid.cmY > 0.0)) return;
  const double qx = CmToPixel(grid.cmX, dpi), qy = CmToPixel(grid.cmY, dpi);
  const std::int64_t nx = TruncateToInt32(PixelToCm(w, dpi) / grid.cmX);
  const std::int64_t ny = TruncateToInt32(PixelToCm(h, dpi) / grid.cmY);
  TGridLines c = columns, r = rows;
  c.to = h * k + fy;
  r.to = w * k + fx;
  if (qx * zoom > 100.0 && grid.cmX == 1.0 && grid.cmY == 1.0) {
    // Every fifth millimetre stronger; they run one centimetre past the last whole one.
    const auto millimetre = [](std::int64_t i) { return i % 5 == 0 && i % 10 != 0 ? kMillimetreFifth : kThin; };
    c.step = k * qx;
    r.step = k * qy;
    c.fraction = r.fraction = 0.1;
    c.Draw(nx * 10 + 10, kUnitColour, false, millimetre);
    r.Draw(ny * 10 + 10, kUnitColour, false, millimetre);
    c.fraction = r.fraction = 1.0;
  }
  const auto centimetre = [](std::int64_t) { return kCentimetre; };
  c.step = k * qx;
  r.step = k * qy;
  c.Draw(nx, kUnitColour, false, centimetre);
  r.Draw(ny, kUnitColour, false, centimetre);
}

}  // namespace tesk
