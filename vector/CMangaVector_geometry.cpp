// Where an object lies on the document: placing, moving, scaling, turning
// about a point, snapping, and the quarter turns, half turn and mirrors that
// follow the whole document.
#include "vector/CMangaVector.h"

#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/ImageFlip.h"
#include "geometry/CShape.h"
#include "image/ImageRotate.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tesk {
namespace {

using TPoint = CVector2<double>;

// The single-point maps of the document turns; W and H are the document's
// size before the turn.
TPoint RotateRightPoint(const TPoint& p, double /*W*/, double H) { return {H - p.y, p.x}; }
TPoint RotateLeftPoint(const TPoint& p, double W) { return {p.y, W - p.x}; }
TPoint Rotate180Point(const TPoint& p, double W, double H) { return {W - p.x, H - p.y}; }
TPoint MirrorPoint(const TPoint& p, double W) { return {W - p.x, p.y}; }
TPoint UpsideDownPoint(const TPoint& p, double H) { return {p.x, H - p.y}; }

using TPointMap = TPoint (*)(const TPoint&, double W, double H);

// Walks a point list or a stroke-point list (through x and y; pressure stays).
template <class TListPoint>
void MapPointList(std::vector<TListPoint>& list, TPointMap map, double W, double H) {
  for (TListPoint& p : list) {
    const TPoint q = map(TPoint(p.x, p.y), W, H);
    p.x = q.x;
    p.y = q.y;
  }
}

// Sums of box coordinates saturate: a box read from a file may lie anywhere.
std::int32_t AddToCoordinate(std::int32_t v, int d) { return TruncateToInt32(static_cast<double>(v) + d); }

// (x, y) becomes (x sx, y sy), or with keepOrigin ((x - ox) sx + ox, ...)
// about the smallest x and y of the list.
template <class TListPoint>
void ScalePointList(std::vector<TListPoint>& list, double sx, double sy, bool keepOrigin) {
  double ox = 0.0;
  double oy = 0.0;
  if (keepOrigin && !list.empty()) {
    ox = list.front().x;
    oy = list.front().y;
    for (const TListPoint& p : list) {
      ox = std::min(ox, p.x);
      oy = std::min(oy, p.y);
    }
  }
  for (TListPoint& p : list) {
    p.x = (p.x - ox) * sx + ox;
    p.y = (p.y - oy) * sy + oy;
  }
}

// (x, y) becomes (x s + dx, y s + dy).
void ScaleOffsetStrokePoints(std::vector<CStrokePoint>& list, double dx, double dy, double s) {
  for (CStrokePoint& p : list) {
    p.x = p.x * s + dx;
    p.y = p.y * s + dy;
  }
}

// About the origin: (x cos a - y sin a, x sin a + y cos a).
void RotateStrokePoints(std::vector<CStrokePoint>& list, double a) {
  const double c = std::cos(a);
  const double s = std::sin(a);
  for (CStrokePoint& p : list) {
    const double x = p.x;
    const double y = p.y;
    p.x = x * c - y * s;
    p.y = x * s + y * c;
  }
}

// The same steps as CShape::RotateAbout, for stroke points.
void RotateStrokePointsAbout(std::vector<CStrokePoint>& list, double a, double cx, double cy) {
  ScaleOffsetStrokePoints(list, -cx, -cy, 1.0);
  RotateStrokePoints(list, a);
  ScaleOffsetStrokePoints(list, cx, cy, 1.0);
}

// The new box of a box kind from its box, its shown size and the document
// size; lengths back into integers are truncated.
using TBoxMap = NRECT (*)(const NRECT& b, double shownW, double shownH, double W, double H);

NRECT RotateRightBox(const NRECT& b, double, double shownH, double, double H) {
  return {TruncateToInt32(H - (b.y + shownH)), b.x, b.height, b.width};
}
NRECT RotateLeftBox(const NRECT& b, double shownW, double, double W, double) {
  return {b.y, TruncateToInt32(W - (b.x + shownW)), b.height, b.width};
}
NRECT Rotate180Box(const NRECT& b, double shownW, double shownH, double W, double H) {
  return {TruncateToInt32(W - (b.x + shownW)), TruncateToInt32(H - (b.y + shownH)), b.width, b.height};
}
NRECT MirrorBox(const NRECT& b, double shownW, double, double W, double) {
  return {TruncateToInt32(W - (b.x + shownW)), b.y, b.width, b.height};
}
NRECT UpsideDownBox(const NRECT& b, double, double shownH, double, double H) {
  return {b.x, TruncateToInt32(H - (b.y + shownH)), b.width, b.height};
}

// How one document turn maps points, boxes, fills, images and icons.
struct TDocumentTurn {
  TPointMap point;
  TBoxMap box;
  void (*fill)(CFillerInfo&, double W, double H);
  void (*tile32)(CImageTile32&, ProgressCallback);
  void (*tile8)(CImageTile8&, ProgressCallback);
  void (*tile1)(CImageTile1&, ProgressCallback);
  void (*icon32)(CImage32&, ProgressCallback);
  void (*icon8)(CImage8&, ProgressCallback);
  bool exchangesAxes;  // a quarter turn
};

// In the order of the engine's turn codes.
constexpr TDocumentTurn kDocumentTurns[] = {
  {
    &RotateRightPoint,
    &RotateRightBox,
    [](CFillerInfo& e, double W, double H) { e.RotateRight(W, H); },
    &RotateRightTile32,
    &RotateRightTile8,
    &RotateRightTile1,
    &RotateRightImage32,
    &RotateRightImage8,
    true},
  {
    [](const TPoint& p, double W, double) { return RotateLeftPoint(p, W); },
    &RotateLeftBox,
    [](CFillerInfo& e, double W, double H) { e.RotateLeft(W, H); },
    &RotateLeftTile32,
    &RotateLeftTile8,
    &RotateLeftTile1,
    &RotateLeftImage32,
    &RotateLeftImage8,
    true},
  {
    [](const TPoint& p, double W, double) { return MirrorPoint(p, W); },
    &MirrorBox,
    [](CFillerInfo& e, double W, double) { e.Mirror(W); },
    &FlipHorizontalTile32,
    &FlipHorizontalTile8,
    &FlipHorizontalTile1,
    &FlipHorizontalImage32,
    &FlipHorizontalImage8,
    false},
  {
    [](const TPoint& p, double, double H) { return UpsideDownPoint(p, H); },
    &UpsideDownBox,
    [](CFillerInfo& e, double, double H) { e.UpsideDown(H); },
    &FlipVerticalTile32,
    &FlipVerticalTile8,
    &FlipVerticalTile1,
    &FlipVerticalImage32,
    &FlipVerticalImage8,
    false},
  {
    &Rotate180Point,
    &Rotate180Box,
    [](CFillerInfo& e, double W, double H) { e.Rotate180(W, H); },
    &Rotate180Tile32,
    &Rotate180Tile8,
    &Rotate180Tile1,
    &Rotate180Image32,
    &Rotate180Image8,
    false},
};
static_assert(kRotateRight == 0 && kRotateLeft == 1 && kRotateMirror == 2 && kRotateUpsideDown == 3 &&
              kRotateHalf == 4);

}  // namespace

void CMangaVector::SetPosition(int x, int y) {
  if (!prop.IsBoxKind()) return;
  bounds.x = x;
  bounds.y = y;
}

void CMangaVector::Offset(int dx, int dy) {
  if (prop.IsBoxKind()) {
    bounds.x = AddToCoordinate(bounds.x, dx);
    bounds.y = AddToCoordinate(bounds.y, dy);
  }
  if (prop.IsPolyKind()) {
    for (TPoint& p : points) {
      p.x += dx;
      p.y += dy;
    }
  }
  if (prop.IsBrushStroke()) ScaleOffsetStrokePoints(strokePoints, dx, dy, 1.0);
  fills.Offset(dx, dy);
}

void CMangaVector::Scale(double sx, double sy, bool keepOrigin) {
  const double avg = (sx + sy) * 0.5;
  const auto scaleCorner = [&] {
    if (keepOrigin) return;
    bounds.x = TruncateToInt32(bounds.x * sx);
    bounds.y = TruncateToInt32(bounds.y * sy);
  };
  switch (prop.kind) {
    case kVectorKindImage:
      // The pixels stay; the zoom carries the scale.
      scaleCorner();
      prop.zoomx *= sx;
      prop.zoomy *= sy;
      break;
    case kVectorKindRectangle:
    case kVectorKindEllipse:
    case kVectorKindRectFrame:
    case kVectorKindScene3D:
      scaleCorner();
      bounds.width = TruncateToInt32(bounds.width * sx);
      bounds.height = TruncateToInt32(bounds.height * sy);
      break;
    case kVectorKindText: scaleCorner(); break;  // re-rendered by its callers, not here
    default: break;
  }
  if (prop.IsPolyKind()) {
    if (points.empty()) return;
    ScalePointList(points, sx, sy, keepOrigin);
    if (prop.kind != kVectorKindPolygon) prop.width = TruncateToInt32(prop.width * avg);
  }
  if (prop.IsBrushStroke()) {
    if (strokePoints.empty()) return;
    ScalePointList(strokePoints, sx, sy, keepOrigin);
    prop.width = TruncateToInt32(prop.width * avg);
  }
  for (int i = 0; i < fills.entries.GetCount(); ++i) fills.entries.GetAt(i)->Scale(sx, sy);
}

void CMangaVector::RotateAbout(double angle, double cx, double cy) {
  if (!std::isfinite(angle) || !std::isfinite(cx) || !std::isfinite(cy)) return;
  if (prop.IsPolyKind()) {
    CShape shape;
    shape.points.swap(points);
    shape.RotateAbout(cx, cy, angle);
    points.swap(shape.points);
  } else if (prop.IsBrushStroke()) {
    RotateStrokePointsAbout(strokePoints, angle, cx, cy);
  }
}

void CMangaVector::SnapToGrid(const CMangaAlign* align, const TGridSetting* grid, int dpi) {
  if (align == nullptr || grid == nullptr) return;
  if (prop.IsBoxKind()) {
    double x = bounds.x;
    double y = bounds.y;
    SnapShapePoint(align, grid, dpi, bounds.x, bounds.y, &x, &y);
    bounds.x = TruncateToInt32(x);
    bounds.y = TruncateToInt32(y);
  } else if (prop.IsPolyKind()) {
    for (TPoint& p : points) SnapShapePoint(align, grid, dpi, p.x, p.y, &p.x, &p.y);
  }
}

void CMangaVector::RotateRight() { TurnWithDocument(kRotateRight); }
void CMangaVector::RotateLeft() { TurnWithDocument(kRotateLeft); }
void CMangaVector::Mirror() { TurnWithDocument(kRotateMirror); }
void CMangaVector::UpsideDown() { TurnWithDocument(kRotateUpsideDown); }
void CMangaVector::Rotate180() { TurnWithDocument(kRotateHalf); }

void CMangaVector::TurnWithDocument(int mode) {
  if (engine == nullptr || mode < kRotateRight || mode > kRotateHalf) return;
  const TDocumentTurn& turn = kDocumentTurns[mode];
  const double W = engine->GetWidth();
  const double H = engine->GetHeight();
  if (prop.IsPolyKind()) MapPointList(points, turn.point, W, H);
  if (prop.IsBrushStroke()) MapPointList(strokePoints, turn.point, W, H);
  const bool isImage = prop.kind == kVectorKindImage;
  if (prop.IsBoxKind()) {
    double fx = 1.0;
    double fy = 1.0;
    if (isImage) {
      turn.tile32(image32, nullptr);
      turn.tile8(image8, nullptr);
      turn.tile1(image1, nullptr);
      RebuildImageCaches();
      const double scale = ImageScale();
      fx = scale * prop.zoomx * prop.repeatx;
      fy = scale * prop.zoomy * prop.repeaty;
    }
    bounds = turn.box(bounds, bounds.width * fx, bounds.height * fy, W, H);
    // The pixels' axes were exchanged, so are the factors that stretch and
    // repeat them: the image keeps the shape it was shown in.
    if (isImage && turn.exchangesAxes) {
      std::swap(prop.zoomx, prop.zoomy);
      std::swap(prop.repeatx, prop.repeaty);
    }
  }
  for (int i = 0; i < fills.entries.GetCount(); ++i) turn.fill(*fills.entries.GetAt(i), W, H);
  // An image's icons were redrawn from its turned pixels.
  if (!isImage) {
    turn.icon32(thumb32, nullptr);
    turn.icon8(thumb8, nullptr);
  }
}

}  // namespace tesk
