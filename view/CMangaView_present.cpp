// Bringing the finished frame to the window: the rotated buffer for a turned
// or mirrored view, the overlay copy, and the sizes of the window-sized buffers.
#include "view/CMangaView.h"

#include "engine/CMangaEngine.h"
#include "view/RotateBlt.h"
#include "view/internal/ViewShared.h"

#include <cmath>

namespace tesk {
namespace {

// Must match kRulerSize in CMangaView_rulers.cpp, whose drawing puts the inner edge line at 19 and
// copies strips this thick.
constexpr int kRulerWidth = 20;
constexpr int kMargin = view_internal::kScrollMargin;  // on every side of the margin buffer

int RoundUpToEven(int v) { return v + (v & 1); }

}  // namespace

// Takes radians and allows a tenth of a degree around each right angle: 90.05 degrees gives false,
// 90.2 gives true. PresentFrame filters the rotation only when this is true.
bool CMangaView::IsOffRightAngle(double angle) {
  if (angle == 0.0) return false;
  const double degrees = angle / view_internal::kTwoPi * 360.0;
  for (const double right : {90.0, 180.0, 270.0, 360.0}) {
    if (std::fabs(degrees - right) < 0.1) return false;
  }
  return true;
}

// BlitBackBuffer, RefreshOverlayBuffer and PresentRulers choose their buffer here, so they agree
// on it. Centred mode keeps to backBuffer even when turned, because ResizeBuffers leaves
// rotatedBuffer alone there.
const CImageView& CMangaView::PresentedFrame() const {
  return !IsCentredMode() && info_->IsRotatedOrFlipped() ? *rotatedBuffer : *backBuffer;
}

void CMangaView::BlitBackBuffer(platform::TWindowHandle window) {
  PresentedFrame().PresentToWindowAt(window, blitX, blitY);
}

void CMangaView::PresentFrame(platform::TWindowHandle window, bool smooth) {
  // The centred mode's renderer presents its own frame, quickly, from its tiles.
  if (IsCentredMode()) {
    DrawNewViewFull(window, true, false, true);
    return;
  }
  if (info_->IsRotatedOrFlipped()) {
    const bool filter = Settings().rotAA && smooth && IsOffRightAngle(info_->angle);
    const double flip[2] = {info_->flip.x, info_->flip.y};
    RotateBlt32(rotatedBuffer.get(), backBuffer.get(), info_->angle, 1.0, filter ? 1 : 0, flip,
                static_cast<int>(backBuffer->GetWidth() * 0.5), static_cast<int>(backBuffer->GetHeight() * 0.5));
  }
  // The rulers go on after the rotation, so they stay along the window's edges, and before the
  // blit and the overlay copy, so both contain them.
  DrawRulerOverlay();
  BlitBackBuffer(window);
  if (cursorShown) RefreshOverlayBuffer();
}

void CMangaView::PresentScrolledFrame(platform::TWindowHandle window) {
  // marginBuffer is kMargin larger on every side, so with no scroll it lands at -kMargin. An
  // origin moved from 100 to 110 shifts it 10 pixels right; a shift beyond kMargin would leave
  // part of backBuffer uncovered.
  backBuffer->BltCopy(static_cast<int>(std::trunc(info_->originX - drawnOriginX)) - kMargin,
                      static_cast<int>(std::trunc(info_->originY - drawnOriginY)) - kMargin, *marginBuffer);
  if (!IsCentredMode() && info_->IsRotatedOrFlipped()) {
    const double flip[2] = {info_->flip.x, info_->flip.y};
    RotateBlt32(rotatedBuffer.get(), backBuffer.get(), info_->angle, 1.0, 0, flip,
                static_cast<int>(backBuffer->GetWidth() * 0.5), static_cast<int>(backBuffer->GetHeight() * 0.5));
  }
  DrawRulerOverlay();
  BlitBackBuffer(window);
}

void CMangaView::RefreshOverlayBuffer() {
  const CImageView& frame = PresentedFrame();
  overlayBuffer->Resize(frame.GetWidth(), frame.GetHeight());
  overlayBuffer->Copy(frame);
}

void CMangaView::ResizeBuffers(int w, int h) {
  const bool centred = IsCentredMode();
  const bool turned = info_->IsRotatedOrFlipped();
  if (centred) {
    w = RoundUpToEven(w);
    h = RoundUpToEven(h);
  }
  topRulerImage->Resize(w, kRulerWidth);
  leftRulerImage->Resize(kRulerWidth, h);
  if (centred) {
    backBuffer->Resize(w, h);
    marginBuffer->Resize(w + 2 * kMargin, h + 2 * kMargin);
    // The composed-tile cache: tiles of 256 over the margin area, six deep.
    constexpr int kTile = CComposedTileCache::kTileSide;
    // The + 2 allows for tiles cut at both ends: 1000 pixels give 1000 / 256 + 2 = 5 tiles along
    // that side.
    tileCacheSize = ((w + 2 * kMargin) / kTile + 2) * ((h + 2 * kMargin) / kTile + 2) * 6 * (turned ? 2 : 1);
    ResizeTileCache(tileCacheSize);
  } else if (turned) {
    // An 800 by 600 window has a diagonal of 1000, giving a side of 1008.
    const int side = static_cast<int>(std::hypot(w, h) + 8.0);  // any turn of it covers the window
    backBuffer->Resize(side, side);
    rotatedBuffer->Resize(w, h);
    marginBuffer->Resize(side + 2 * kMargin, side + 2 * kMargin);
  } else {
    backBuffer->Resize(w, h);
    rotatedBuffer->Resize(1, 1);
    marginBuffer->Resize(w + 2 * kMargin, h + 2 * kMargin);
  }
  // In centred mode these keep the rounded size: a window 801 pixels wide is held as 802.
  clientWidth_ = w;
  clientHeight_ = h;
  overlayBuffer->Resize(w, h);
}

void CMangaView::SetClientSize(int w, int h) {
  if (!backBuffer) return;
  ResizeBuffers(w, h);
  Invalidate(1, 0, -1);
  UpdateScrollRange();
}

}  // namespace tesk
