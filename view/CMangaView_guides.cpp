// The brush snap's guides over the canvas: the 100-pixel grid, the parallel
// lines, the radial rays with the vanishing-point construction, the dashed
// rings, a script brush's base point, and the curve guide in window pixels
// with the button bar the input controller hit-tests.
#include "view/CMangaView.h"

#include "core/CLine.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "geometry/CBezierPath.h"
#include "geometry/CShape.h"
#include "image/Clipping.h"
#include "view/GuideLine.h"
#include "view/internal/ViewShared.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tesk {
namespace {

using TPoint = CVector2<double>;

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint8_t kFaint = 0x40;
constexpr std::uint8_t kRays = 0x60;
constexpr std::uint8_t kHalf = 0x80;
constexpr std::uint8_t kStrong = 0xC4;
constexpr std::uint16_t kKeyControl = 0x11;
using view_internal::kTwoPi;
constexpr int kGridSpacing = 100;
constexpr int kParallelSpacing = 50;
constexpr int kCrossHalf = 30;

TPoint Turned(double angle, double x, double y) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {x * c - y * s, x * s + y * c};
}

void Guide(CImage32& image, TPoint a, TPoint b, std::uint8_t opacity) {
  DrawGuideLine(image, a.x, a.y, b.x, b.y, kRed, kWhite, opacity);
}

// Skipped when none of the line is left inside clip.
void ClippedGuide(CImage32& image, const NRECT& clip, TPoint a, TPoint b, std::uint8_t opacity) {
  bool swapped = false;
  if (ClipSegmentToRect(a.x, a.y, b.x, b.y, clip, swapped)) Guide(image, a, b, opacity);
}

void Cross(CImage32& image, TPoint c, double half, std::uint8_t opacity) {
  Guide(image, {c.x - half, c.y}, {c.x + half, c.y}, opacity);
  Guide(image, {c.x, c.y - half}, {c.x, c.y + half}, opacity);
}

// A square of side pixels, its corner at the truncated (x - inset, y - inset).
void Square(CImage32& image, TPoint c, double inset, int side, std::uint32_t colour, std::uint8_t opacity) {
  image.FillRectBlend(TruncateToInt32(c.x - inset), TruncateToInt32(c.y - inset), side, side, colour, opacity);
}

// What the snap guides draw into and how canvas points map onto it.
struct TOverlay {
  const CMangaView& view;
  CImage32& image;
  const NRECT& clip;
  bool centred;
  double reach;  // a length past every edge of the canvas

  TPoint At(double cx, double cy) const {
    TPoint p;
    view.CanvasToOverlay(cx, cy, &p.x, &p.y);
    return p;
  }
  TPoint At(TPoint c) const { return At(c.x, c.y); }
  // Lines that may run far outside the image are clipped in the un-centred mode only.
  void LongGuide(TPoint a, TPoint b, std::uint8_t opacity) const {
    if (centred) {
      Guide(image, a, b, opacity);
    } else {
      ClippedGuide(image, clip, a, b, opacity);
    }
  }
};

// Fixed to the image, not to the canvas; a crop continues the buffer's grid.
void DrawVerticalHorizontal(const TOverlay& o, int cropX, int cropY) {
  const int w = o.image.GetWidth(), h = o.image.GetHeight();
  const int rows = h / kGridSpacing + 1, columns = w / kGridSpacing + 1;
  const double fx = -(cropX % kGridSpacing), fy = -(cropY % kGridSpacing);
  for (int i = -1; i <= rows; ++i) {
    const double y = static_cast<double>(kGridSpacing) * i + fy;
    ClippedGuide(o.image, o.clip, {fx, y}, {w + kGridSpacing + fx, y}, kFaint);
  }
  for (int i = -1; i <= columns; ++i) {
    const double x = static_cast<double>(kGridSpacing) * i + fx;
    ClippedGuide(o.image, o.clip, {x, fy}, {x, h + kGridSpacing + fy}, kFaint);
  }
}

void DrawParallel(const TOverlay& o, const CMangaAlign& snap, bool editing) {
  double cx = 0.0, cy = 0.0;
  o.view.WindowCenterToCanvas(&cx, &cy);
  const TPoint k = o.At(cx, cy);
  const TPoint d = Turned(snap.parallelAngle, o.reach, 0.0);
  const std::uint8_t opacity = editing ? kStrong : kFaint;
  const int nx = o.view.backBuffer->GetWidth() / kParallelSpacing;
  const int ny = o.view.backBuffer->GetHeight() / kParallelSpacing;
  // The lines step across the direction they run in.
  const bool mostlyHorizontal = std::fabs(d.x) > std::fabs(d.y);
  const int n = mostlyHorizontal ? ny : nx;
  for (int i = -n; i < n; ++i) {
    const double step = static_cast<double>(kParallelSpacing) * i;
    const TPoint shift = mostlyHorizontal ? TPoint{0.0, step} : TPoint{step, 0.0};
    o.LongGuide({k.x + d.x + shift.x, k.y + d.y + shift.y}, {k.x - d.x + shift.x, k.y - d.y + shift.y}, opacity);
  }
  if (editing) Square(o.image, o.At(snap.parallelPivotX, snap.parallelPivotY), 3.0, 6, kRed, opacity);
}

// The vanishing point of the two construction lines with a fan of rays
// along and about them; the centre follows the point. Two parallel lines
// have none: the construction is abandoned.
void DrawVanishingPoint(const TOverlay& o, CMangaAlign& snap) {
  const auto& g = snap.vanishPoints;
  TPoint v;
  if (!CLine::Intersect(CLine(g[0].x, g[0].y, g[1].x, g[1].y), CLine(g[2].x, g[2].y, g[3].x, g[3].y), v)) {
    snap.vanishPointCount = 0;
    snap.radialKind = 0;
    return;
  }
  snap.centerX = TruncateToInt32(v.x);
  snap.centerY = TruncateToInt32(v.y);
  const TPoint m1{(g[0].x + g[1].x) * 0.5 - v.x, (g[0].y + g[1].y) * 0.5 - v.y};
  const TPoint m2{(g[2].x + g[3].x) * 0.5 - v.x, (g[2].y + g[3].y) * 0.5 - v.y};
  const TPoint m{(m1.x + m2.x) * 0.5, (m1.y + m2.y) * 0.5};
  // The short way round: across the -pi/pi seam the difference of the two
  // angles is a full turn off, and the odd rays, which use half of it,
  // would point away from the lines.
  double delta = SafeAtan2(m1.y, m1.x) - SafeAtan2(m.y, m.x);
  if (delta > kPi) {
    delta -= kTwoPi;
  } else if (delta <= -kPi) {
    delta += kTwoPi;
  }
  const TPoint from = o.At(v);
  for (int k = 0; k <= 8; ++k) {
    const TPoint r = Turned((k - 4) * delta * 0.5, m.x, m.y);
    Guide(o.image, from, o.At(v.x + 10.0 * r.x, v.y + 10.0 * r.y), k == 2 || k == 6 ? kHalf : kFaint);
  }
}

void DrawRadial(const TOverlay& o, CMangaAlign& snap, bool editing) {
  const bool construction = (editing && IsKeyDown(kKeyControl)) || snap.radialKind == 1;
  if (!construction) {
    const TPoint c = o.At(snap.centerX, snap.centerY);
    const std::uint8_t opacity = editing ? kStrong : kRays;
    for (int i = 0; i < 32; ++i) {
      const double a = i / 32.0 * kTwoPi;
      const TPoint inner = Turned(a, 25.0, 0.0), outer = Turned(a, o.reach, 0.0);
      o.LongGuide({c.x + inner.x, c.y + inner.y}, {c.x + outer.x, c.y + outer.y}, opacity);
    }
    Cross(o.image, c, 5.0, opacity);
    return;
  }
  const int count = snap.vanishPointCount;
  if (count == 4) {
    DrawVanishingPoint(o, snap);
    return;
  }
  if (count > 4) return;
  // Placing the points: the next one follows the pointer.
  const TPoint next = o.At(snap.pointer);
  if (editing && (count == 0 || count == 2)) Cross(o.image, next, kCrossHalf, kStrong);
  if (count == 1 || count == 3) Guide(o.image, next, o.At(snap.vanishPoints[count - 1]), kStrong);
  if (count >= 2) Guide(o.image, o.At(snap.vanishPoints[0]), o.At(snap.vanishPoints[1]), kStrong);
}

// Tangent dashes; rings too short for 48 long dashes get shorter, fewer ones.
void DrawConcentric(const TOverlay& o, const CMangaAlign& snap, bool editing, int canvasW, int canvasH,
                    double zoom) {
  const TPoint c = o.At(snap.centerX, snap.centerY);
  const int step = canvasW + canvasH < 1000 ? 30 : 100;
  const int rings = 2 * (canvasW + canvasH) / step;
  const std::uint8_t opacity = editing ? kStrong : kHalf;
  for (int i = 0; i < rings; ++i) {
    const double radius = static_cast<double>(step) * i * zoom;
    const double circumference = kTwoPi * radius;
    int n = 48;
    double half = 7.0;
    if (48 * (2 * 7 + 2) > circumference) {
      half = 4.0;
      n = std::max(4, TruncateToInt32(circumference / 10.0));
    }
    for (int j = 0; j < n; ++j) {
      if (i == 0 && j != 0 && j != n / 4) continue;  // a small cross at the centre
      const double a = static_cast<double>(j) / n * kTwoPi;
      const TPoint p = Turned(a, radius, 0.0), t = Turned(a, 0.0, half);
      ClippedGuide(o.image, o.clip, {c.x + p.x + t.x, c.y + p.y + t.y}, {c.x + p.x - t.x, c.y + p.y - t.y},
                   opacity);
    }
  }
}

// The frame around the curve with its title bar and buttons; the rectangles
// go to the snap state for the input controller's hit tests.
void DrawCurveFrame(CImage32& image, CMangaAlign& snap, NRECT frame) {
  constexpr int kMinWidth = 150, kBarHeight = 24, kGap = 2, kButton = 20;
  frame.Inflate(15, 15);
  if (frame.width < kMinWidth) frame.Inflate((kMinWidth - frame.width) / 2, 0);
  CImage32::DrawRect(image, frame.x, frame.y, frame.width, frame.height, TPaintColor{kRed, kStrong});
  CImage32::DrawRect(image, frame.x + 1, frame.y + 1, frame.width - 2, frame.height - 2,
                     TPaintColor{kWhite, kStrong});
  const NRECT bar(frame.x, frame.y - kBarHeight, frame.width, kBarHeight);
  snap.curvePanelRect = bar;
  image.FillRectBlend(bar.x, bar.y, bar.width, bar.height, kRed, kStrong);
  // Close at the right end; rotate at the left, the two mirrors after it.
  auto& buttons = snap.panelButtons;
  const auto place = [&](int index, int x) {
    CMangaAlign::TPanelButton& b = buttons[index];
    b.rect.Set(x, bar.y + kGap, kButton, kButton);
    image.BltCopy(b.rect.x, b.rect.y, b.icon);
  };
  place(0, bar.x + bar.width - kGap - kButton);
  place(3, bar.x + kGap);
  place(1, buttons[3].rect.x + buttons[3].rect.width + kGap);
  place(2, buttons[1].rect.x + buttons[1].rect.width + kGap);
}

}  // namespace

void CMangaView::CanvasToOverlay(double cx, double cy, double* x, double* y) const {
  if (IsCentredMode()) {
    *x = cx * canvasScale + canvasBufferOriginX;
    *y = cy * canvasScale + canvasBufferOriginY;
  } else {
    info_->ClippedZoomedSizeAtOrigin(cx, cy, x, y);
  }
}

void CMangaView::DrawSnapGuides(CImage32& image, const NRECT& clip, bool scrolling) {
  if (scrolling || !engine_) return;
  CMangaAlign* snap = engine_->GetSnap();
  if (!snap) return;
  const double zoom = info_->zoom;
  const int w = engine_->GetWidth(), h = engine_->GetHeight();
  const TOverlay o{*this, image, clip, IsCentredMode(), std::trunc(2.0 * zoom * (static_cast<double>(w) + h))};
  const bool editing = snap->settingGuide != 0;

  if (basePointShown) {
    const TPoint q = o.At(snap->basePoint);
    Cross(image, q, kCrossHalf, kHalf);
    Square(image, q, 3.0, 7, kWhite, kHalf);
    Square(image, q, 2.0, 5, kRed, kHalf);
  }
  switch (snap->GetBrushSnap()) {
    case kBrushSnapParallel: DrawParallel(o, *snap, editing); break;
    case kBrushSnapVerticalHorizontal: DrawVerticalHorizontal(o, canvasCropX, canvasCropY); break;
    case kBrushSnapRadial: DrawRadial(o, *snap, editing); break;
    case kBrushSnapConcentric: DrawConcentric(o, *snap, editing, w, h, zoom); break;
    default: break;  // the perspective and curve snaps draw elsewhere
  }
}

void CMangaView::DrawCurveSnapGuide(CImage32& image, const NRECT& clip, bool scrolling) {
  if (scrolling || !engine_) return;
  CMangaAlign* snap = engine_->GetSnap();
  if (!snap || snap->GetBrushSnap() != kBrushSnapCurve) return;
  const bool editing = snap->settingGuide != 0;
  // The image holds window pixels: the un-centred back buffer is drawn
  // before it is turned, the centred renderer's target after.
  const bool centred = IsCentredMode();
  const auto toWindow = [&](TPoint c) {
    TPoint p;
    if (centred) {
      CanvasToWindow(c.x, c.y, &p.x, &p.y);
    } else {
      info_->CanvasToWindow(c.x, c.y, &p.x, &p.y);
    }
    return p;
  };
  const std::vector<TPoint>& controls = snap->curvePoints;
  const TPoint next = toWindow(snap->pointer);
  if (editing && controls.size() <= 1) Cross(image, next, kCrossHalf, kStrong);

  // Control points on one window position make one curve point.
  std::vector<TPoint> points;
  TPoint last{-1.0, -1.0};
  NRECT frame;
  for (const TPoint& c : controls) {
    const TPoint p = toWindow(c);
    frame.AddPoint(TruncateToInt32(p.x), TruncateToInt32(p.y));
    if (p.x != last.x || p.y != last.y) {
      points.push_back(p);
      last = p;
    }
  }
  // The point about to be placed joins the curve; Ctrl held moves points instead.
  if (editing && !IsKeyDown(kKeyControl)) points.push_back(next);
  for (const TPoint& p : points) {
    Square(image, p, 3.0, 6, kWhite, kStrong);
    Square(image, p, 2.0, 4, kRed, kStrong);
  }

  std::vector<TPoint>().swap(snap->curvePath);
  if (controls.size() < 2) return;
  // Zoomed far out all control points may share one window position: a
  // single curve point makes no curve, but the frame still shows.
  if (points.size() >= 2) {
    CBezierPath path;
    path.SetFineFlatten(1);
    CShape flat;
    if (path.MakeSmoothOpen(points, 1.0)) path.Flatten(flat);
    const std::vector<TPoint>& f = flat.points;
    const std::uint8_t opacity = editing ? kStrong : kHalf;
    for (std::size_t i = 0; i + 1 < f.size(); ++i) {
      frame.AddPoint(TruncateToInt32(f[i].x), TruncateToInt32(f[i].y));
      ClippedGuide(image, clip, f[i], f[i + 1], opacity);
    }
    snap->curvePath = f;
  }
  if (!editing) DrawCurveFrame(image, *snap, frame);

  if (snap->rotateCurve || (snap->dragCurve && snap->useRotateCenter)) {
    TPoint centre = snap->rotateCenter;
    if (!snap->useRotateCenter) CShape::Centroid(snap->curveBase, centre.x, centre.y);
    Cross(image, toWindow(centre), kCrossHalf, kStrong);
  }
}

}  // namespace tesk
