// The view object: construction, the rotated and mirrored conversions,
// scrolling, Invalidate and the memory it holds. Nothing is drawn yet.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "image/Clipping.h"
#include "view/internal/ScratchImage.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>

namespace tesk {

// Builds the view and converts between canvas and window pixels. Conversions hand a plain view to
// CMangaViewInfo; a rotated or mirrored one turns about the centres from TurnCentres. Scrolling
// works out an origin from the canvas point, zoom and mode, and Invalidate then fits the visible
// images to it in the un-centred mode. The mode is read from the settings at each call, and
// without an engine the canvas counts as 0 x 0.
CMangaView::CMangaView()
    : backBuffer(std::make_unique<CImageView>()),
      rotatedBuffer(std::make_unique<CImageView>()),
      marginBuffer(std::make_unique<CImageView>()),
      overlayBuffer(std::make_unique<CImageView>()),
      canvasBuffer(std::make_unique<CImage32>(1, 1)),
      visibleCanvasImage(std::make_unique<CImage32>()),
      visibleLayerImage(std::make_unique<CImage32>()),
      topRulerImage(std::make_unique<CImageView>()),
      leftRulerImage(std::make_unique<CImageView>()),
      cursorImage(1, 1),
      info_(std::make_unique<CMangaViewInfo>(this)) {
  ForceFullRedraw();
}

// Defaulted here because marginSlots_ owns TPieceSlot objects, which the header only
// forward-declares; deleting them needs the complete type.
CMangaView::~CMangaView() = default;

void CMangaView::ForceFullRedraw() {
  drawnOriginX = -10000000;
  drawnOriginY = -10000000;
}

void CMangaView::DrawLayerEmphasis(platform::TWindowHandle window, int layer) {
  if (!engine_ || engine_->GetLayer(layer) == nullptr) return;
  emphasisLayer_ = layer;
  Draw(window, 1, 0, 0);
  emphasisLayer_ = -1;
  // The recorded origin is reset too, so the emphasised picture does not pass for a finished
  // render at this scroll.
  ForceFullRedraw();
}

const TViewSettings& CMangaView::Settings() const {
  const CMangaSystemBase* system = engine_ ? engine_->GetSystem() : nullptr;
  return system ? system->GetViewSettings() : DefaultViewSettings();
}

bool CMangaView::IsCentredMode() const { return Settings().newView; }

// (sx, sy) is the back buffer's centre and (dx, dy) that of the image shown. They differ in the
// un-centred mode, where the back buffer may be a larger square than the window-sized rotated
// buffer.
void CMangaView::TurnCentres(double* dx, double* dy, double* sx, double* sy) const {
  *sx = backBuffer->GetWidth() * 0.5;
  *sy = backBuffer->GetHeight() * 0.5;
  const CImage32& shown = IsCentredMode() ? *backBuffer : *rotatedBuffer;
  *dx = shown.GetWidth() * 0.5;
  *dy = shown.GetHeight() * 0.5;
}

void CMangaView::CanvasToWindow(double cx, double cy, double* wx, double* wy) const {
  const CMangaViewInfo& info = *info_;
  if (!info.IsRotatedOrFlipped()) {
    info.CanvasToWindow(cx, cy, wx, wy);
    return;
  }
  double qx = 0, qy = 0, dx = 0, dy = 0, sx = 0, sy = 0;
  info.CanvasToPlane(cx, cy, &qx, &qy);
  TurnCentres(&dx, &dy, &sx, &sy);
  // Un-centred plane points count from the back buffer's corner, so they are made relative to its
  // centre before turning; centred ones already are.
  if (!IsCentredMode()) {
    qx -= sx;
    qy -= sy;
  }
  // Turn first, mirror second; WindowToCanvas undoes these in reverse. At 90 degrees with flip.x
  // -1, the offset (0, 10) turns to (10, 0) and mirrors to (-10, 0).
  const double c = std::cos(-info.angle), s = std::sin(-info.angle);
  *wx = (qx * c - qy * s) * info.flip.x + dx;
  *wy = (qx * s + qy * c) * info.flip.y + dy;
}

void CMangaView::WindowToCanvas(double wx, double wy, double* cx, double* cy) const {
  const CMangaViewInfo& info = *info_;
  if (!info.IsRotatedOrFlipped()) {
    info.WindowToCanvas(wx, wy, cx, cy);
    return;
  }
  double dx = 0, dy = 0, sx = 0, sy = 0;
  TurnCentres(&dx, &dy, &sx, &sy);
  // Multiplying by the flip undoes it because its factors are 1 or -1.
  const double vx0 = (wx - dx) * info.flip.x, vy0 = (wy - dy) * info.flip.y;
  const double c = std::cos(info.angle), s = std::sin(info.angle);
  const double vx = vx0 * c - vy0 * s, vy = vx0 * s + vy0 * c;
  if (IsCentredMode()) {
    const double w = engine_ ? engine_->GetWidth() : 0.0, h = engine_ ? engine_->GetHeight() : 0.0;
    *cx = (vx - info.originX) / info.zoom + w * 0.5;
    *cy = (vy - info.originY) / info.zoom + h * 0.5;
  } else {
    *cx = (sx + vx - info.originX) / info.zoom;
    *cy = (sy + vy - info.originY) / info.zoom;
  }
}

void CMangaView::WindowCenterToCanvas(double* cx, double* cy) const {
  WindowToCanvas(clientWidth_ * 0.5, clientHeight_ * 0.5, cx, cy);
}

void CMangaView::ScrollToCanvasPoint(double cx, double cy) {
  CMangaViewInfo& info = *info_;
  const double w = engine_ ? engine_->GetWidth() : 0.0, h = engine_ ? engine_->GetHeight() : 0.0;
  if (IsCentredMode()) {
    // The centred origin is the offset of the canvas centre from the view centre: width 1000, cx
    // 250 and zoom 2 give 500. The un-centred one is the canvas corner's place in the back buffer:
    // at width 800 the same point gives 400 - 500 = -100.
    info.SetOrigin((w * 0.5 - cx) * info.zoom, (h * 0.5 - cy) * info.zoom);
  } else {
    info.SetOrigin(backBuffer->GetWidth() * 0.5 - cx * info.zoom, backBuffer->GetHeight() * 0.5 - cy * info.zoom);
  }
}

void CMangaView::CenterCanvas() {
  const double w = engine_ ? engine_->GetWidth() : 0.0, h = engine_ ? engine_->GetHeight() : 0.0;
  ScrollToCanvasPoint(w * 0.5, h * 0.5);
}

void CMangaView::ScrollCanvasPointToWindowPoint(double cx, double cy, int wx, int wy) {
  CMangaViewInfo& info = *info_;
  const double w = engine_ ? engine_->GetWidth() : 0.0, h = engine_ ? engine_->GetHeight() : 0.0;
  // Centring first discards the old scroll, so the two relative scrolls below start from a known
  // origin.
  CenterCanvas();
  info.Scroll((w * 0.5 - cx) * info.zoom, (h * 0.5 - cy) * info.zoom);
  double x = wx;
  if (info.IsMirrored()) x = clientWidth_ - x;
  const double ux = x - clientWidth_ * 0.5, uy = wy - clientHeight_ * 0.5;
  const double c = std::cos(info.angle), s = std::sin(info.angle);
  // The pointer's offset from the window centre is turned back by the angle, since the origin
  // moves in the unrotated plane. Unrotated, in a window 800 wide, wx 600 adds 200.
  info.Scroll(ux * c - uy * s, ux * s + uy * c);
}

void CMangaView::Invalidate(int flag1, int flag2, int layer) {
  if (!engine_) return;
  if (IsCentredMode()) {
    if (flag1) RefreshVectorCaches(flag2 != 0, layer);
    return;
  }
  if (!zoomDragFrame_) DropPages();
  if (flag2 == 0) marginKept_.reset();  // the canvas image is sized for the back buffer
  const CMangaViewInfo& info = *info_;
  const bool withMargin = flag2 != 0;
  const double margin = withMargin ? view_internal::kScrollMargin : 0.0;
  // 64 bits: a zoomed canvas may pass 2^31 pixels.
  std::int64_t sw = static_cast<std::int64_t>(std::floor(engine_->GetWidth() * info.zoom));
  std::int64_t sh = static_cast<std::int64_t>(std::floor(engine_->GetHeight() * info.zoom));
  // Below zoom 1 odd sizes drop to the even number beneath, such as 667 to 666.
  if (info.zoom < 1.0) {
    sw -= sw & 1;
    sh -= sh & 1;
  }
  const double ox = std::floor(info.originX + margin), oy = std::floor(info.originY + margin);
  // Clamped while still a double, because converting an out-of-range value to int is undefined.
  canvasLeft = static_cast<int>(std::clamp(ox, 0.0, 2147483647.0));
  canvasTop = static_cast<int>(std::clamp(oy, 0.0, 2147483647.0));
  canvasVisible = true;
  const CImage32& buffer = withMargin ? *marginBuffer : *backBuffer;
  // The part of the zoomed canvas that lands in the buffer.
  const double left = std::max(ox, 0.0), top = std::max(oy, 0.0);
  const double right = std::min(ox + static_cast<double>(sw), static_cast<double>(buffer.GetWidth()));
  const double bottom = std::min(oy + static_cast<double>(sh), static_cast<double>(buffer.GetHeight()));
  // With no overlap the visible images keep their former size and the vector caches are not
  // refreshed. Otherwise, origin -100, scaled width 1000 and buffer width 800 give left 0, right
  // 800 and w 800.
  if (!(right > left && bottom > top)) return;
  const int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);
  visibleCanvasImage->Resize(w, h);
  visibleLayerImage->Resize(w, h);
  if (flag1) RefreshVectorCaches(withMargin, layer);
}

std::int64_t CMangaView::GetMemoryUsage() const {
  const auto bytes = [](const CImage32& image) {
    // The width is widened first so that the product cannot overflow int.
    return std::int64_t{image.GetWidth()} * image.GetHeight() * 4;
  };
  std::int64_t total = bytes(*backBuffer) + bytes(*rotatedBuffer) + bytes(*canvasBuffer) + bytes(*overlayBuffer) +
                       bytes(*visibleCanvasImage) + bytes(cursorImage);
  // Bytes per tile stand at 32 : 8 : 1, the bits per pixel of the three depths.
  total += std::int64_t{65536} * previewImage32.CountTiles() + std::int64_t{16384} * previewImage8.CountTiles() +
           std::int64_t{2048} * previewImage1.CountTiles();
  if (previewMask) total += std::int64_t{16384} * previewMask->CountTiles();
  return total;
}

}  // namespace tesk
