// The ants' walk over the outline, its two targets, and the view's tick.
#include "view/MarchingAnts.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "image/CImage32.h"
#include "view/CMangaView.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tesk {
namespace {

using view_internal::kTwoPi;
using view_internal::ToInt;
constexpr double kMaxZoom = 65536.0;  // far above the view's; keeps the 16.16 zoom in range
constexpr int kRulerWidth = 20;

// Calls plot(x, y, first) for every pixel of the ants; first picks colour A.
template <class Plot>
void WalkAnts(CMangaAnts& ants, int phase, int ox, int oy, Plot plot) {
  const double zoom = ants.scale;
  if (!(zoom > 0.0 && zoom <= kMaxZoom)) return;
  const int run = static_cast<int>(std::ceil(zoom));
  const auto zf = static_cast<std::int64_t>(zoom * 65536.0);
  double a = ants.rotation;
  if (!std::isfinite(a)) return;
  if (a < 0.0) {
    a += kTwoPi;
  } else if (a >= kTwoPi) {
    a -= kTwoPi;
  }
  ants.rotation = a;
  const int deg = static_cast<int>(a * 180.0 / std::numbers::pi) % 360;
  // Edges that run more vertically than horizontally on the screen dash by
  // their window y.
  const bool steep = (deg >= 45 && deg <= 135) || (deg >= 225 && deg <= 315);
  const bool flat = a == 0.0;
  const bool large = zoom >= 1.0;
  const bool small = zoom <= 1.0;
  const bool mirrored = ants.mirrored;
  const double c = std::cos(a), s = std::sin(a);
  const std::int64_t clipLeft = ants.clipX, clipTop = ants.clipY;
  const std::int64_t clipRight = clipLeft + ants.clipWidth, clipBottom = clipTop + ants.clipHeight;
  const unsigned shift = static_cast<unsigned>(phase);
  // The pixel at q = (qx, qy) of the run, turned and mirrored with the outline.
  const auto turned = [&](std::int64_t x0, std::int64_t y0, double qx, double qy, bool byY) {
    double rx = qx * c - qy * s;
    const double ry = qx * s + qy * c;
    if (mirrored) rx = -rx;
    const int x = ToInt(static_cast<double>(x0) + rx), y = ToInt(static_cast<double>(y0) + ry);
    plot(x, y, ((static_cast<unsigned>(byY ? y : x) + shift) & 7u) < 4u);
  };
  const auto straight = [&](std::int64_t x0, std::int64_t y0, bool byY) {
    const int x = static_cast<int>(std::clamp<std::int64_t>(x0, INT32_MIN, INT32_MAX));
    const int y = static_cast<int>(std::clamp<std::int64_t>(y0, INT32_MIN, INT32_MAX));
    plot(x, y, ((static_cast<unsigned>(byY ? y : x) + shift) & 7u) < 4u);
  };
  for (const TAntsData& segment : ants.segments) {
    std::int64_t px = 0, py = 0;
    if (flat && small) {
      // Integer placement: the common case of a whole page in the window.
      px = zf * segment.x >> 16;
      py = zf * segment.y >> 16;
    } else if (flat) {
      px = static_cast<std::int64_t>(segment.x * zoom);
      py = static_cast<std::int64_t>(segment.y * zoom);
    } else {
      const double u = segment.x * zoom, v = segment.y * zoom;
      px = static_cast<std::int64_t>(u * c - v * s);
      py = static_cast<std::int64_t>(u * s + v * c);
    }
    if (mirrored) px = -px;
    const std::int64_t X = std::int64_t{ants.offsetX} + px + ox;
    const std::int64_t Y = std::int64_t{ants.offsetY} + py + oy;
    if (X < clipLeft || X >= clipRight || Y < clipTop || Y >= clipBottom) continue;
    if (segment.vertical) {
      // The mask's right border is drawn one pixel inside.
      const int d = segment.x == ants.maskWidth ? -1 : 0;
      const bool byY = !steep;
      if (!large) {
        straight(X + d, Y, byY);
      } else if (flat) {
        for (int k = 0; k < run; ++k) straight(X + d, Y + k, byY);
      } else {
        for (int k = 0; k < run; ++k) turned(X, Y, d, k, byY);
      }
    } else {
      // The bottom border one pixel inside.
      const int d = segment.y == ants.maskHeight ? -1 : 0;
      const bool byY = steep;
      if (!large) {
        straight(X, Y + d, byY);
      } else if (flat) {
        for (int k = 0; k < run; ++k) straight(mirrored ? X - k : X + k, Y + d, byY);
      } else {
        for (int k = 0; k < run; ++k) turned(X, Y, k, d, byY);
      }
    }
  }
}

}  // namespace

void DrawAntsToDC(CMangaAnts& ants, CWindowDC& dc, int phase, TColorRef colorA, TColorRef colorB, int ox, int oy) {
  if (!dc.IsValid()) return;
  WalkAnts(ants, phase, ox, oy, [&](int x, int y, bool first) { dc.SetPixel(x, y, first ? colorA : colorB); });
}

void DrawAntsToImage(CMangaAnts& ants, CImage32& target, int phase, std::uint32_t colorA, std::uint32_t colorB,
                     int ox, int oy, int atX, int atY) {
  WalkAnts(ants, phase, ox, oy, [&](int x, int y, bool first) {
    target.SetPixel(static_cast<int>(std::int64_t{x} - atX), static_cast<int>(std::int64_t{y} - atY),
                    first ? colorA : colorB);
  });
}

int NextAntsInterval(std::uint32_t elapsed) {
  if (elapsed > 300) return 1500;
  if (elapsed > 200) return 1000;
  if (elapsed > 100) return 500;
  return 200;
}

void CMangaView::DrawMarchingAnts(platform::TWindowHandle window, int phase, int offsetX, int offsetY, bool force,
                                  bool keepOverlay) {
  if (!engine_) return;
  CMangaSelect* selection = engine_->GetSelection();
  const TViewSettings& settings = Settings();
  if (!selection || !settings.antsAllowed || selection->ants.segments.empty() || transformActive ||
      settings.quickMask) {
    return;
  }
  if (settings.selectDisplay != 1 && settings.selectDisplay != 3 && !force) return;
  // Every segment is placed relative to the window point of the drag offset.
  double ax = 0, ay = 0;
  CanvasToWindow(offsetX, offsetY, &ax, &ay);
  const int ox = ToInt(ax + blitX), oy = ToInt(ay + blitY);
  CMangaAnts& ants = selection->ants;
  ants.offsetX = 0;
  ants.offsetY = 0;
  ants.rotation = -info_->angle;
  ants.scale = info_->zoom;
  ants.mirrored = info_->flip.x != 1.0;
  // No ant on the rulers.
  const int ruler = settings.rulerShow ? kRulerWidth : 0;
  ants.clipX = blitX + ruler;
  ants.clipY = blitY + ruler;
  ants.clipWidth = clientWidth_ - ruler;
  ants.clipHeight = clientHeight_ - ruler;
  if (ants.segments.size() < kAntsImageSegments) {
    CWindowDC dc(window);
    DrawAntsToDC(ants, dc, phase, 0xFFFFFF, 0x000000, ox, oy);
    return;
  }
  // Through an image shown where the frame is, at (blitX, blitY).
  if (keepOverlay) {
    // The overlay keeps the layer preview it shows, without ants.
    CImageView shown(1, 1);
    if (!shown.Copy(*overlayBuffer)) return;
    DrawAntsToImage(ants, shown, phase, 0xFFFFFFFF, 0xFF000000, ox, oy, blitX, blitY);
    shown.DrawToWindowAt(window, blitX, blitY);
    return;
  }
  RefreshOverlayBuffer();
  DrawAntsToImage(ants, *overlayBuffer, phase, 0xFFFFFFFF, 0xFF000000, ox, oy, blitX, blitY);
  overlayBuffer->DrawToWindowAt(window, blitX, blitY);
}

}  // namespace tesk
