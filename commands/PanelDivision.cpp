// Panel division: frames cut by a dragged line, split at a point, or divided
// into a grid.
#include "commands/PanelDivision.h"

#include "commands/EditCommandSteps.h"
#include "commands/ObjectPick.h"
#include "commands/VectorShape.h"
#include "core/CLine.h"
#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/EditSteps.h"
#include "engine/EngineSeams.h"
#include "input/CMangaEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tesk {
namespace {

constexpr const char* kDivideLabel = "Div Frame";
constexpr int kMaxMargin = 32760;

using TPoints = std::vector<CVector2<double>>;

// A pixel count from a computed length, truncated, in 0 .. kMaxMargin.
int ToGap(double v) {
  if (!(v > 0.0)) return 0;
  return v >= kMaxMargin ? kMaxMargin : static_cast<int>(v);
}

int MarginSetting(int margin) { return std::clamp(margin, 0, kMaxMargin); }

const TViewSettings& ViewSettingsOf(const CMangaEngine& engine) {
  const CMangaSystemBase* system = engine.GetSystem();
  return system != nullptr ? system->GetViewSettings() : DefaultViewSettings();
}

int HalfGap(int margin, int unit, int dpi) {
  margin = MarginSetting(margin);
  if (unit == 1) return margin / 2;
  return ToGap(CmToPixel(margin * 0.1, dpi) * 0.5);
}

// The command's opening: a visible, unlocked vector layer.
bool OpenFrameCommand(CMangaEvent& event, TEditTarget& target) {
  return BeginLayerCommand(event, target) && target.layer->kind == kLayerKindVector;
}

void MakeRectFrame(CMangaVectorBase& object, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                   int lineWidth) {
  TVectorShape shape;
  shape.kind = kVectorKindRectFrame;
  shape.x = static_cast<double>(x);
  shape.y = static_cast<double>(y);
  shape.width = static_cast<double>(w);
  shape.height = static_cast<double>(h);
  shape.lineWidth = lineWidth;
  MakeVectorShape(object, shape);
}

void MakePolygonFrame(CMangaVectorBase& object, TPoints points, int lineWidth) {
  TVectorShape shape;
  shape.kind = kVectorKindPolygonFrame;
  shape.points = std::move(points);
  shape.lineWidth = lineWidth;
  MakeVectorShape(object, shape);
}

void RefreshThumbnail(CMangaVectorBase& object) {
  object.ResizeThumbnail();
  object.UpdateThumbnail();
}

// A part of extent d beside a cut with half gap `half` keeps more than its
// band of two line widths: anything less would be drawn flipped or overlap
// its neighbour.
bool PartFits(std::int64_t d, int half, int lineWidth) {
  return d - half - 2 * static_cast<std::int64_t>(lineWidth) >= 1;
}

bool LayerHasRoom(const CMangaLayer& layer, std::int64_t more) {
  return layer.GetObjectCount() + more <= kMaxLayerObjects;
}

// The new object at index k of the list (the entries from k on move one
// place up), current and the only one selected, bound to the document.
CMangaVectorBase* InsertObjectAt(CMangaLayer& layer, CMangaEngine* engine, std::unique_ptr<CMangaVectorBase> made,
                                 int k) {
  int index = 0;
  CMangaVectorBase* object = layer.AppendObject(std::move(made), index);
  if (object == nullptr) return nullptr;
  layer.objects.flags.Move(k, index);
  layer.objects.objects.Move(k, index);
  layer.objects.ClearSelection();
  layer.objects.SyncSelection();
  object->SetEngine(engine);
  return object;
}

// --- Division by a line ---

// The closed outline of a frame: the four corners of a rectangular one
// (clockwise from the top-left), the points of a polygonal one.
TPoints FrameOutline(const CMangaVectorBase& frame) {
  NRECT r;
  if (frame.GetRectFrame(r)) {
    const double x0 = r.x, y0 = r.y, x1 = static_cast<double>(r.Right()), y1 = static_cast<double>(r.Bottom());
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  }
  TPoints points(static_cast<std::size_t>(std::max(frame.GetPointCount(), 0)));
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = frame.GetPointAt(static_cast<int>(i));
  return points;
}

struct TCrossing {
  CVector2<double> q;
  int edge = 0;  // from point edge to point edge + 1 (mod n)
};

std::vector<TCrossing> Crossings(const CLine& drag, const TPoints& outline) {
  std::vector<TCrossing> found;
  const std::size_t n = outline.size();
  for (std::size_t j = 0; j < n; ++j) {
    const CLine edge(outline[j].x, outline[j].y, outline[(j + 1) % n].x, outline[(j + 1) % n].y);
    CVector2<double> q;
    if (CLine::Intersect(drag, edge, q) && drag.ProjectsInside(q) && edge.ProjectsInside(q)) {
      found.push_back({q, static_cast<int>(j)});
    }
  }
  return found;
}

// The two shapes a frame is cut into: kept by the frame, and the new part.
struct TCut {
  bool rectangular = false;
  NRECT keep, part;      // rectangular
  TPoints keepPoints;    // polygonal
  TPoints partPoints;
};

bool PlanRectCut(const NRECT& f, const CVector2<double>& q0, const CVector2<double>& q1, TFrameHalfGap gap,
                 int lineWidth, TCut& cut) {
  const std::int64_t xc = TruncateToInt32(q0.x), yc = TruncateToInt32(q0.y);
  cut.rectangular = true;
  if (std::fabs(q0.x - q1.x) > std::fabs(q0.y - q1.y)) {
    const std::int64_t dy1 = yc - f.y, dy2 = f.Bottom() - yc;
    if (!PartFits(dy1, gap.hy, lineWidth) || !PartFits(dy2, gap.hy, lineWidth)) return false;
    cut.keep = NRECT(f.x, f.y, f.width, static_cast<int>(dy1 - gap.hy));
    cut.part = NRECT(f.x, static_cast<int>(yc + gap.hy), f.width, static_cast<int>(dy2 - gap.hy));
  } else {
    const std::int64_t dx1 = xc - f.x, dx2 = f.Right() - xc;
    if (!PartFits(dx1, gap.hx, lineWidth) || !PartFits(dx2, gap.hx, lineWidth)) return false;
    cut.keep = NRECT(f.x, f.y, static_cast<int>(dx1 - gap.hx), f.height);
    cut.part = NRECT(static_cast<int>(xc + gap.hx), f.y, static_cast<int>(dx2 - gap.hx), f.height);
  }
  return true;
}

// How far p lies from the drag line along the axis the gap is measured on
// (y for a shallow line, x for a steep one); positive below or right.
double AxisDistance(const CLine& drag, bool steep, const CVector2<double>& p) {
  const double dx = drag.end.x - drag.start.x, dy = drag.end.y - drag.start.y;
  if (steep) return p.x - (drag.start.x + (p.y - drag.start.y) * dx / dy);
  return p.y - (drag.start.y + (p.x - drag.start.x) * dy / dx);
}

// The crossing moved along its own edge onto the drag line displaced by
// offset, so that both cut points of a part lie on one line parallel to the
// drag and the gap is the same along the whole cut. False when the point
// would leave the edge (the part would lose its corner or fold over).
bool ShiftAlongEdge(const TCrossing& c, const TPoints& outline, const CLine& drag, CVector2<double> offset,
                    CVector2<double>& out) {
  const CVector2<double>& p0 = outline[static_cast<std::size_t>(c.edge)];
  const CVector2<double>& p1 = outline[(static_cast<std::size_t>(c.edge) + 1) % outline.size()];
  const double ex = p1.x - p0.x, ey = p1.y - p0.y;
  const double dx = drag.end.x - drag.start.x, dy = drag.end.y - drag.start.y;
  const double across = ex * dy - ey * dx;
  if (across == 0.0) return false;
  const double k = offset.x * dy - offset.y * dx;
  // Products first: an axis-parallel edge moves by exactly the offset.
  out = {c.q.x + ex * k / across, c.q.y + ey * k / across};
  const double u = ((out.x - p0.x) * ex + (out.y - p0.y) * ey) / (ex * ex + ey * ey);
  return u > 0.0 && u < 1.0;
}

// The farthest of the points from the line, on the side sign points to, keeps
// more than the half gap and the band.
bool PolygonPartFits(const TPoints& points, const CLine& drag, bool steep, double sign, int half, int lineWidth) {
  double farthest = 0.0;
  for (const CVector2<double>& p : points) farthest = std::max(farthest, sign * AxisDistance(drag, steep, p));
  return farthest - half - 2.0 * lineWidth >= 1.0;
}

bool PlanPolygonCut(const TPoints& outline, const CLine& drag, const TCrossing& c0, const TCrossing& c1,
                    TFrameHalfGap gap, int lineWidth, TCut& cut) {
  const std::size_t n = outline.size();
  const std::size_t e0 = static_cast<std::size_t>(c0.edge), e1 = static_cast<std::size_t>(c1.edge);
  const bool steep = std::fabs(drag.start.x - drag.end.x) < std::fabs(drag.start.y - drag.end.y);
  // The kept part is the side of the line where point e0 lies.
  const double sign = AxisDistance(drag, steep, outline[e0]) >= 0.0 ? 1.0 : -1.0;
  const int half = steep ? gap.hx : gap.hy;
  const CVector2<double> toKeep = steep ? CVector2<double>(sign * half, 0.0) : CVector2<double>(0.0, sign * half);
  const CVector2<double> toPart(-toKeep.x, -toKeep.y);

  TPoints keepCorners, partCorners;
  for (std::size_t i = 0; i <= e0; ++i) keepCorners.push_back(outline[i]);
  for (std::size_t i = e1 + 1; i < n; ++i) keepCorners.push_back(outline[i]);
  for (std::size_t i = e0 + 1; i <= e1; ++i) partCorners.push_back(outline[i]);
  if (!PolygonPartFits(keepCorners, drag, steep, sign, half, lineWidth) ||
      !PolygonPartFits(partCorners, drag, steep, -sign, half, lineWidth)) {
    return false;
  }
  CVector2<double> keep0, keep1, part0, part1;
  if (!ShiftAlongEdge(c0, outline, drag, toKeep, keep0) || !ShiftAlongEdge(c1, outline, drag, toKeep, keep1) ||
      !ShiftAlongEdge(c0, outline, drag, toPart, part0) || !ShiftAlongEdge(c1, outline, drag, toPart, part1)) {
    return false;
  }
  cut.rectangular = false;
  cut.keepPoints.assign(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(e0 + 1));
  cut.keepPoints.push_back(keep0);
  cut.keepPoints.push_back(keep1);
  cut.keepPoints.insert(cut.keepPoints.end(), outline.begin() + static_cast<std::ptrdiff_t>(e1 + 1), outline.end());
  cut.partPoints.push_back(part0);
  cut.partPoints.insert(cut.partPoints.end(), outline.begin() + static_cast<std::ptrdiff_t>(e0 + 1),
                        outline.begin() + static_cast<std::ptrdiff_t>(e1 + 1));
  cut.partPoints.push_back(part1);
  return true;
}

// The cut of one frame, or false when the line does not divide it.
bool PlanLineCut(const CMangaVectorBase& frame, const CLine& drag, TFrameHalfGap gap, TCut& cut) {
  const std::int8_t kind = frame.GetKind();
  if (kind != kVectorKindPolygonFrame && kind != kVectorKindRectFrame) return false;
  const TPoints outline = FrameOutline(frame);
  if (outline.size() < 3) return false;
  const std::vector<TCrossing> crossings = Crossings(drag, outline);
  if (crossings.size() != 2) return false;
  const int lineWidth = frame.GetProp().width;
  const TCrossing& c0 = crossings[0];
  const TCrossing& c1 = crossings[1];
  NRECT rect;
  if (frame.GetRectFrame(rect) && (c0.q.x == c1.q.x || c0.q.y == c1.q.y)) {
    return PlanRectCut(rect, c0.q, c1.q, gap, lineWidth, cut);
  }
  return PlanPolygonCut(outline, drag, c0, c1, gap, lineWidth, cut);
}

void ApplyCut(CMangaVectorBase& object, const NRECT& rect, const TPoints& points, bool rectangular, int lineWidth) {
  if (rectangular) {
    MakeRectFrame(object, rect.x, rect.y, rect.width, rect.height, lineWidth);
  } else {
    MakePolygonFrame(object, points, lineWidth);
  }
}

// The frame under a point for the two point commands, with its rectangle.
bool TakeFrameAt(CMangaEvent& event, int x, int y, TEditTarget& target, int& index, NRECT& rect) {
  if (!OpenFrameCommand(event, target) || !HitTestRectFrame(event, x, y, index)) return false;
  return target.layer->GetObjectAt(index)->GetRectFrame(rect);
}

// A copy of the frame for a new part; null when none can be made.
std::unique_ptr<CMangaVectorBase> CopyOfFrame(const CMangaVectorBase& frame, CMangaEngine* engine) {
  std::unique_ptr<CMangaVectorBase> made = NewVectorObject();
  if (made == nullptr || !made->Assign(frame, engine)) return nullptr;
  return made;
}

}  // namespace

TFrameHalfGap FrameHalfGap(const CMangaEngine& engine) {
  const TViewSettings& settings = ViewSettingsOf(engine);
  return {HalfGap(settings.frameMarginX, settings.frameMarginUnit, engine.GetDpi()),
          HalfGap(settings.frameMarginY, settings.frameMarginUnit, engine.GetDpi())};
}

bool DivideFramesByLine(CMangaEvent& event, platform::TWindowHandle, int ax, int ay, int bx, int by,
                        bool noMargin) {
  if (ax == bx && ay == by) return false;
  TEditTarget target;
  if (!OpenFrameCommand(event, target)) return false;
  CMangaLayer& layer = *target.layer;
  const TFrameHalfGap gap = noMargin ? TFrameHalfGap{} : FrameHalfGap(*target.engine);
  const CLine drag(ax, ay, bx, by);
  const int count = layer.GetObjectCount();
  bool recorded = false;
  for (int i = 0; i < count; ++i) {
    CMangaVectorBase* frame = layer.GetObjectAt(i);
    TCut cut;
    if (frame == nullptr || !PlanLineCut(*frame, drag, gap, cut)) continue;
    // The frame changes only when its other part can be kept.
    if (!LayerHasRoom(layer, 1)) break;
    std::unique_ptr<CMangaVectorBase> made = NewVectorObject();
    if (made == nullptr) break;
    if (!recorded) {
      target.undo->PushLayer(layer, target.layerIndex, kDivideLabel);
      recorded = true;
    }
    const int lineWidth = frame->GetProp().width;
    ApplyCut(*frame, cut.keep, cut.keepPoints, cut.rectangular, lineWidth);
    int index = 0;
    CMangaVectorBase* part = layer.AppendObject(std::move(made), index);
    if (part == nullptr) break;
    part->SetEngine(target.engine);
    ApplyCut(*part, cut.part, cut.partPoints, cut.rectangular, lineWidth);
    part->SetProp(frame->GetProp());
    RefreshThumbnail(*frame);
    RefreshThumbnail(*part);
  }
  if (recorded) UpdateLayerWhole(*target.engine, layer);
  return recorded;
}

bool DivideFrameAtPoint(CMangaEvent& event, platform::TWindowHandle, int x, int y, bool rows) {
  TEditTarget target;
  int k = -1;
  NRECT f;
  if (!TakeFrameAt(event, x, y, target, k, f)) return false;
  CMangaLayer& layer = *target.layer;
  CMangaVectorBase* frame = layer.GetObjectAt(k);
  const int lineWidth = frame->GetProp().width;
  const TFrameHalfGap gap = FrameHalfGap(*target.engine);
  const int half = rows ? gap.hy : gap.hx;
  std::int64_t d1 = rows ? std::int64_t{y} - f.y : std::int64_t{x} - f.x;
  const std::int64_t d2 = rows ? f.Bottom() - y : f.Right() - x;
  if (!PartFits(d1, half, lineWidth) || !PartFits(d2, half, lineWidth)) return false;
  // An odd pixel margin takes its odd pixel from the first part, so that the
  // parts stand exactly the margin apart.
  const TViewSettings& settings = ViewSettingsOf(*target.engine);
  const int margin = MarginSetting(rows ? settings.frameMarginY : settings.frameMarginX);
  if (settings.frameMarginUnit == 1 && margin % 2 != 0) --d1;
  // Nothing is recorded unless the new part can be had.
  if (!LayerHasRoom(layer, 1)) return false;
  std::unique_ptr<CMangaVectorBase> made = CopyOfFrame(*frame, target.engine);
  if (made == nullptr) return false;
  target.undo->PushLayer(layer, target.layerIndex, kDivideLabel);
  CMangaVectorBase* part = InsertObjectAt(layer, target.engine, std::move(made), k);
  if (part == nullptr) return true;
  if (rows) {
    MakeRectFrame(*frame, f.x, f.y, f.width, d1 - half, lineWidth);
    MakeRectFrame(*part, f.x, std::int64_t{y} + half, f.width, d2 - half, lineWidth);
  } else {
    MakeRectFrame(*frame, f.x, f.y, d1 - half, f.height, lineWidth);
    MakeRectFrame(*part, std::int64_t{x} + half, f.y, d2 - half, f.height, lineWidth);
  }
  RefreshThumbnail(*frame);
  RefreshThumbnail(*part);
  UpdateLayerWhole(*target.engine, layer);
  return true;
}

bool DivideFrameGrid(CMangaEvent& event, platform::TWindowHandle, int x, int y, int rows, int columns, int marginX,
                     int marginY, int unit) {
  TEditTarget target;
  int k = -1;
  NRECT f;
  if (!TakeFrameAt(event, x, y, target, k, f)) return false;
  if (rows < 1 || columns < 1 || marginX < 0 || marginY < 0 || (unit != 0 && unit != 1)) return false;
  CMangaLayer& layer = *target.layer;
  CMangaVectorBase* frame = layer.GetObjectAt(k);
  const int lineWidth = frame->GetProp().width;
  const int dpi = target.engine->GetDpi();
  // The whole margin lies between two cells.
  const std::int64_t gx = unit == 0 ? ToGap(CmToPixel(marginX * 0.1, dpi)) : marginX;
  const std::int64_t gy = unit == 0 ? ToGap(CmToPixel(marginY * 0.1, dpi)) : marginY;
  const std::int64_t cw = (f.width - (columns - std::int64_t{1}) * gx) / columns;
  const std::int64_t ch = (f.height - (rows - std::int64_t{1}) * gy) / rows;
  if (cw < 1 || ch < 1) return false;
  // All cells or none: a grid cut short would leave part of the frame's area empty.
  if (!LayerHasRoom(layer, std::int64_t{rows} * columns - 1)) return false;
  target.undo->PushLayer(layer, target.layerIndex, kDivideLabel);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      CMangaVectorBase* cell = frame;
      if (r != 0 || c != 0) {
        std::unique_ptr<CMangaVectorBase> made = CopyOfFrame(*frame, target.engine);
        cell = made != nullptr ? InsertObjectAt(layer, target.engine, std::move(made), k) : nullptr;
        if (cell == nullptr) continue;
      }
      MakeRectFrame(*cell, f.x + c * (cw + gx), f.y + r * (ch + gy), cw, ch, lineWidth);
      RefreshThumbnail(*cell);
    }
  }
  UpdateLayerWhole(*target.engine, layer);
  return true;
}

}  // namespace tesk
