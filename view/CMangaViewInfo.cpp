// View geometry: the zoom table and steps, the two view modes' conversions,
// scrolling and the angle.
#include "view/CMangaViewInfo.h"

#include "engine/CMangaEngine.h"
#include "engine/EngineSeams.h"
#include "view/CMangaView.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>

namespace tesk {

using view_internal::kTwoPi;

// Holds the zoom, origin, angle and mirror of a view and maps points between canvas and window.
// The constructor fills the zoom table first, because SetZoom and the step methods read its ends
// without checking for an empty table. Conversions go through CanvasToPlaneAt, which scales and
// adds an offset; CanvasToWindow then adds half the client in centred mode, and WindowToCanvas
// undoes both. Angle and mirror take no part in these conversions, only in ScrollByRotated.
CMangaViewInfo::CMangaViewInfo(CMangaView* owner) : view(owner) { BuildZoomTable(); }

void CMangaViewInfo::BuildZoomTable() {
  std::vector<double>().swap(zoomTable);
  // Doubling is exact in binary, so six passes give 12 entries and stop at 1.0, which the next
  // list supplies.
  for (double power = 1.0 / 64.0; power < 1.0; power *= 2.0) {
    zoomTable.push_back(power);
    zoomTable.push_back(1.33 * power);
  }
  for (const double step : {1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0, 24.0, 32.0, 48.0, 64.0}) {
    zoomTable.push_back(step);
  }
}

void CMangaViewInfo::SetZoom(double z) { zoom = std::clamp(z, zoomTable.front(), zoomTable.back()); }

// Relies on the table's ascending order: the last step below z wins. For 1.2 it reports the index
// of 1.0, not exact.
void CMangaViewInfo::FindZoomStep(double z, int* index, bool* exact) const {
  int found = 0;
  bool equal = false;
  for (int i = 0; i < static_cast<int>(zoomTable.size()); ++i) {
    const double step = zoomTable[static_cast<std::size_t>(i)];
    if (step == z) {
      found = i;
      equal = true;
      break;
    }
    if (step < z) found = i;
  }
  if (index) *index = found;
  if (exact) *exact = equal;
}

double CMangaViewInfo::GetZoomStep(int i) const {
  if (i < 0) return zoomTable.front();
  if (i >= static_cast<int>(zoomTable.size())) return zoomTable.back();
  return zoomTable[static_cast<std::size_t>(i)];
}

void CMangaViewInfo::ZoomIn() {
  int index = 0;
  bool exact = false;
  FindZoomStep(zoom, &index, &exact);
  // From 1.2 this gives 1.5; past the last step GetZoomStep returns the last one.
  zoom = GetZoomStep(index + 1);
}

void CMangaViewInfo::ZoomOut() {
  int index = 0;
  bool exact = false;
  FindZoomStep(zoom, &index, &exact);
  // An inexact index already lies below the zoom: 1.2 goes to 1.0, while 1.0 itself goes to 0.665.
  zoom = GetZoomStep(exact ? index - 1 : index);
}

// Without an owner the mode counts as centred and the sizes below are 0, so conversions still
// work.
bool CMangaViewInfo::Centred() const { return view ? view->IsCentredMode() : true; }

double CMangaViewInfo::CanvasWidth() const {
  const CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  return engine ? engine->GetWidth() : 0.0;
}

double CMangaViewInfo::CanvasHeight() const {
  const CMangaEngine* engine = view ? view->GetEngine() : nullptr;
  return engine ? engine->GetHeight() : 0.0;
}

double CMangaViewInfo::ClientWidth() const { return view ? view->GetClientWidth() : 0.0; }
double CMangaViewInfo::ClientHeight() const { return view ? view->GetClientHeight() : 0.0; }

void CMangaViewInfo::CanvasToWindow(double cx, double cy, double* wx, double* wy) const {
  double px = 0, py = 0;
  CanvasToPlane(cx, cy, &px, &py);
  if (Centred()) {
    px += ClientWidth() * 0.5;
    py += ClientHeight() * 0.5;
  }
  *wx = px;
  *wy = py;
}

// Divides by zoom, which must not be 0. Centred, with canvas 1000, client 800, zoom 2 and origin
// 0, window x 500 gives 100 / 2 + 500 = 550.
void CMangaViewInfo::WindowToCanvas(double wx, double wy, double* cx, double* cy) const {
  if (!Centred()) {
    *cx = (wx - originX) / zoom;
    *cy = (wy - originY) / zoom;
    return;
  }
  *cx = (wx - ClientWidth() * 0.5 - originX) / zoom + CanvasWidth() * 0.5;
  *cy = (wy - ClientHeight() * 0.5 - originY) / zoom + CanvasHeight() * 0.5;
}

void CMangaViewInfo::CanvasToPlane(double cx, double cy, double* px, double* py) const {
  CanvasToPlaneAt(originX, originY, cx, cy, px, py);
}

void CMangaViewInfo::CanvasToPlaneAt(double ax, double ay, double cx, double cy, double* px, double* py) const {
  if (Centred()) {
    *px = (cx - CanvasWidth() * 0.5) * zoom + ax;
    *py = (cy - CanvasHeight() * 0.5) * zoom + ay;
  } else {
    *px = cx * zoom + ax;
    *py = cy * zoom + ay;
  }
}

// Width 100 at zoom 2 with ax -30 gives 170; a positive ax leaves 200. The result is not held at
// 0, so a large negative offset makes it negative.
void CMangaViewInfo::ClippedZoomedSize(double ax, double ay, double w, double h, double* x, double* y) const {
  *x = w * zoom + (ax < 0 ? ax : 0.0);
  *y = h * zoom + (ay < 0 ? ay : 0.0);
}

void CMangaViewInfo::ClippedZoomedSizeAtOrigin(double w, double h, double* x, double* y) const {
  ClippedZoomedSize(originX, originY, w, h, x, y);
}

void CMangaViewInfo::AddOrigin(double x, double y, double* ox, double* oy) const {
  *ox = x + originX;
  *oy = y + originY;
}

void CMangaViewInfo::Scroll(double dx, double dy) {
  originX += dx;
  originY += dy;
}

void CMangaViewInfo::SetOrigin(double x, double y) {
  originX = x;
  originY = y;
}

void CMangaViewInfo::SnapOriginToPixels() {
  if (zoom >= 1.0) return;
  originX = std::trunc(originX);
  originY = std::trunc(originY);
}

void CMangaViewInfo::ScrollByRotated(double dx, double dy) {
  // Mirror first, then rotate: at a quarter turn, (10, 0) scrolls by (0, 10), or by (0, -10) when
  // mirrored.
  const double vx = dx * flip.x, vy = dy * flip.y;
  const double c = std::cos(angle), s = std::sin(angle);
  Scroll(vx * c - vy * s, vx * s + vy * c);
}

void CMangaViewInfo::SetAngle(double a) {
  // Reduced fully: an angle of several turns must still land in one turn.
  if (!std::isfinite(a)) a = 0.0;
  // fmod keeps the sign of a, so minus a quarter turn stays negative until a full turn is added,
  // giving three quarters.
  a = std::fmod(a, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  // A tiny negative angle plus a full turn can round to exactly kTwoPi; this brings it back to 0.
  if (a >= kTwoPi) a -= kTwoPi;
  angle = a;
}

}  // namespace tesk
