// The scroll-bar binding of the view, in both view modes.
#include "view/CMangaViewBCB.h"

#include "engine/CMangaEngine.h"
#include "platform_qt/TScrollBar.h"

#include <cmath>

namespace tesk {
namespace {

// Converts between the view's origin and the positions of two scroll bars. UpdateScrollRange sets
// pages, steps and limits from the zoomed canvas, then calls UpdateScrollPos, which turns the
// origin into positions; ScrollFromBars applies the inverse and invalidates. A position is the
// client size minus the window coordinate of the canvas corner, so a growing position moves the
// canvas left or up.
constexpr int kSmallChange = 16;
constexpr int kLargeChange = 32;

}  // namespace

void CMangaViewBCB::UpdateScrollRange() {
  if (!horizontalBar || !verticalBar || !GetEngine()) return;
  const CMangaViewInfo& info = GetInfo();
  const int cw = GetClientWidth(), ch = GetClientHeight();
  // Canvas 1000 wide at zoom 1 in a client 800 wide: 1000 + 1600 = 2600.
  const int maxX = static_cast<int>(std::trunc(GetEngine()->GetWidth() * info.zoom + 2.0 * cw));
  const int maxY = static_cast<int>(std::trunc(GetEngine()->GetHeight() * info.zoom + 2.0 * ch));
  horizontalBar->SetPageSize(cw);
  verticalBar->SetPageSize(ch);
  for (TScrollBar* bar : {horizontalBar, verticalBar}) {
    bar->SetSmallChange(kSmallChange);
    bar->SetLargeChange(kLargeChange);
    bar->SetMin(0);
  }
  horizontalBar->SetMax(maxX);
  verticalBar->SetMax(maxY);
  // Comes after the limits, so the positions are set against the new range.
  UpdateScrollPos();
  for (TScrollBar* bar : {horizontalBar, verticalBar}) {
    if (!bar->IsVisible()) bar->SetVisible(true);
  }
}

void CMangaViewBCB::UpdateScrollPos() {
  if (!horizontalBar || !verticalBar || !GetEngine()) return;
  const CMangaViewInfo& info = GetInfo();
  const int cw = GetClientWidth(), ch = GetClientHeight();
  int x = 0, y = 0;
  if (!IsCentredMode()) {
    x = static_cast<int>(std::trunc(cw - info.originX));
    y = static_cast<int>(std::trunc(ch - info.originY));
  } else {
    // With the sizes above and origin 0: 800 + 500 - 400 = 900, since the corner lies at -100.
    x = static_cast<int>(std::trunc(cw + GetEngine()->GetWidth() * info.zoom * 0.5 - info.originX - cw / 2));
    y = static_cast<int>(std::trunc(ch + GetEngine()->GetHeight() * info.zoom * 0.5 - info.originY - ch / 2));
  }
  if (horizontalBar->GetPosition() != x) horizontalBar->SetPosition(x);
  if (verticalBar->GetPosition() != y) verticalBar->SetPosition(y);
}

void CMangaViewBCB::ScrollFromBars() {
  if (!horizontalBar || !verticalBar || !GetEngine()) return;
  CMangaViewInfo& info = GetInfo();
  const int cw = GetClientWidth(), ch = GetClientHeight();
  const int x = horizontalBar->GetPosition(), y = verticalBar->GetPosition();
  if (!IsCentredMode()) {
    info.SetOrigin(cw - x, ch - y);
  } else {
    // Halves the client size as an integer, like UpdateScrollPos; otherwise odd sizes would shift
    // the origin by half a pixel.
    info.SetOrigin(GetEngine()->GetWidth() * info.zoom * 0.5 + cw - x - cw / 2,
                   GetEngine()->GetHeight() * info.zoom * 0.5 + ch - y - ch / 2);
  }
  Invalidate(1, 0, -1);
}

}  // namespace tesk
