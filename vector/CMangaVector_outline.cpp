// The outlines an object is filled by, in target pixels, and the handle path
// the view draws, in document pixels.
#include "vector/CMangaVector.h"

#include "core/MathUtil.h"
#include "geometry/CBezierBrush.h"
#include "geometry/CBezierPath.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/PointListBounds.h"

#include <cmath>
#include <utility>

namespace tesk {
namespace {

// Panel bands never get thinner than one target pixel.
inline constexpr double kMinBandWidth = 1.0;
// A brush stroke follows its points with full tension.
inline constexpr double kStrokeTension = 1.0;

// Swapping with an empty temporary gives the storage back as well, where clear() would keep the
// capacity for as long as the object lives.
template <class T>
void Release(std::vector<T>& list) {
  std::vector<T>().swap(list);
}

}  // namespace

// Works in place. The offset is added before the scale and the origin after it, so the offset
// counts in document pixels and the origin in target pixels: x = 10 with offsetX 5, scaleX 2 and
// originX 100 becomes (10 + 5) * 2 + 100 = 130.
void TransformPoints(std::vector<CVector2<double>>& points, double originX, double originY, double offsetX,
                     double offsetY, double scaleX, double scaleY) {
  for (auto& p : points) {
    p.x = (p.x + offsetX) * scaleX + originX;
    p.y = (p.y + offsetY) * scaleY + originY;
  }
}

// The first switch fills either outline (one contour) or outlineSet (the frame kinds). Both are
// emptied beforehand, so a kind without a case there, such as an image or text, ends with neither.
// The second switch is separate because those kinds still have handles to show.
void CMangaVector::BuildOutline(const CImage32& target, const TMangaRenderInfo& info) {
  Release(outline);
  Release(outlineSet);
  // Without collectHandles the handle path is not touched, so a plain rendering pass keeps the one
  // collected earlier.
  if (info.collectHandles) ClearHandlePoints();
  const auto transformed = [&](const std::vector<CVector2<double>>& list) {
    std::vector<CVector2<double>> copy = list;
    TransformPoints(copy, info.originX, info.originY, info.offsetX, info.offsetY, info.scaleX, info.scaleY);
    return copy;
  };
  // The band scales with scaleX alone. A width of 4 at scaleX 0.1 would be 0.4 and is raised to 1.
  const double bandWidth = std::fmax(prop.width * info.scaleX, kMinBandWidth);
  switch (prop.kind) {
    case kVectorKindRectangle:
    case kVectorKindEllipse: {
      // The top left corner is mapped like any point, but the size is only scaled. The shapes are
      // then built around the centre because they take a centre, a size and a rotation.
      const double x0 = (bounds.x + info.offsetX) * info.scaleX + info.originX;
      const double y0 = (bounds.y + info.offsetY) * info.scaleY + info.originY;
      const double w = bounds.width * info.scaleX;
      const double h = bounds.height * info.scaleY;
      const double cx = x0 + w * 0.5;
      const double cy = y0 + h * 0.5;
      CShape shape;
      // The corner radius is a rate of the shorter side, so zoom leaves it alone.
      if (prop.kind == kVectorKindEllipse) shape.MakeEllipse(cx, cy, w, h, rot);
      else if (prop.round) shape.MakeRoundRect(cx, cy, w, h, rot, prop.roundRate);
      else shape.MakeRect(cx, cy, w, h, rot);
      outline = std::move(shape.points);
      break;
    }
    case kVectorKindRectFrame: {
      // The offset goes in with the corners; a panel box never turns.
      const double x = bounds.x + info.offsetX;
      const double y = bounds.y + info.offsetY;
      std::vector<CVector2<double>> corners = {
          {x, y}, {x + bounds.width, y}, {x + bounds.width, y + bounds.height}, {x, y + bounds.height}};
      // The offsets passed are zero because x and y already hold them; passing info's offsets here
      // would move the frame twice.
      TransformPoints(corners, info.originX, info.originY, 0.0, 0.0, info.scaleX, info.scaleY);
      CShape2 frame;
      frame.MakeFrame(corners, bandWidth);
      outlineSet = std::move(frame.outlines);
      break;
    }
    case kVectorKindPolygonFrame: {
      CShape2 frame;
      frame.MakeFrame(transformed(points), bandWidth);
      outlineSet = std::move(frame.outlines);
      break;
    }
    case kVectorKindPolygon:
      if (prop.round) {
        CBezierPath path;
        CShape flat;
        // When no smooth path can be made, Flatten is skipped and the outline takes the points of
        // an untouched shape.
        if (path.MakeSmoothClosed(transformed(points), prop.roundRate)) path.Flatten(flat);
        outline = std::move(flat.points);
      } else {
        outline = transformed(points);
      }
      break;
    case kVectorKindLine: {
      CShape shape;
      // The width goes in without the lower limit of the panel bands, so a thin line zoomed out
      // may be narrower than one pixel.
      shape.MakeThickPolyline(transformed(points), prop.width * info.scaleX);
      outline = std::move(shape.points);
      break;
    }
    case kVectorKindBrushStroke: BuildStrokeOutline(target, info); break;
    default: break;
  }
  if (!info.collectHandles) return;
  const CVector2<double> offset{info.offsetX, info.offsetY};
  // Only the offset is applied, not scale or origin, so the handle path does not depend on the
  // zoom of this pass.
  const auto addHandle = [&](CVector2<double> p) { handlePath.push_back({p.x + offset.x, p.y + offset.y}); };
  switch (prop.kind) {
    case kVectorKindRectangle:
    case kVectorKindEllipse:
    case kVectorKindRectFrame:
    case kVectorKindImage:
    case kVectorKindText:
    case kVectorKindScene3D:
      for (int i = 0; i < GetHandleCount(); ++i) addHandle(GetHandlePoint(i));
      // The first handle is repeated to close the loop; lines and strokes below stay open.
      addHandle(GetHandlePoint(0));
      break;
    case kVectorKindPolygonFrame:
    case kVectorKindPolygon:
      for (const auto& p : points) addHandle(p);
      if (!points.empty()) addHandle(points.front());
      break;
    case kVectorKindLine:
      for (const auto& p : points) addHandle(p);
      break;
    case kVectorKindBrushStroke:
      for (const auto& p : strokePoints) addHandle({p.x, p.y});
      break;
    default: break;
  }
}

// The early returns rely on BuildOutline having emptied outline: a stroke that is out of view or
// cannot be smoothed then has no outline instead of an old one. widths and path run in parallel,
// one entry for each stroke point.
void CMangaVector::BuildStrokeOutline(const CImage32& target, const TMangaRenderInfo& info) {
  const double halfWidth = prop.width * info.scaleX * 0.5;
  const NRECT clip(0, 0, target.GetWidth(), target.GetHeight());
  std::vector<double> widths;
  std::vector<CVector2<double>> path;
  widths.reserve(strokePoints.size());
  path.reserve(strokePoints.size());
  for (const CStrokePoint& p : strokePoints) {
    widths.push_back(p.pressure);
    path.push_back({(p.x + info.offsetX) * info.scaleX + info.originX, (p.y + info.offsetY) * info.scaleY + info.originY});
  }
  // A stroke that misses the target costs one pass over its points.
  NRECT reach = GetPointsBounds(path);
  // The bounds cover only the centre line, so they grow by half the width before the test.
  // Otherwise a thick stroke whose points lie just outside the target would vanish although its
  // side reaches in.
  const int grow = TruncateToInt32(halfWidth);
  reach.Inflate(grow, grow);
  NRECT visible;
  visible.Intersect(reach, clip);
  if (visible.IsEmpty()) return;

  CBezierBrush brush;
  brush.SetClipRect(clip);
  std::vector<bool> corners;
  if (!brush.MakeSmoothOpenWithCorners(path, kStrokeTension, corners)) return;
  // This has to come before the corner loop, which would otherwise have its zeros overwritten.
  // Pressures 0.3 and 0.8 both become 1.0 here.
  if (!prop.pressWidth) widths.assign(widths.size(), 1.0);
  // An isolated sharp corner narrows to the width at zero pressure, also
  // when the width does not follow the pressure.
  for (std::size_t i = 1; i + 1 < corners.size(); ++i)
    if (corners[i] && !corners[i - 1] && !corners[i + 1]) widths[i] = 0.0;
  CShape shape;
  brush.BuildOutline(shape, halfWidth, prop.minR, widths);
  outline = std::move(shape.points);
}

}  // namespace tesk
