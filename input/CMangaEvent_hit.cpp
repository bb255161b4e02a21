// What lies under the pointer: the vertices, box handles, gradation ends and
// segments of the selected vector objects, the pending transform's frame,
// and the topmost object. Reach is measured in window pixels, so handles
// keep it at every zoom, turn and mirror of the view.
#include "input/CMangaEvent.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "geometry/CShape.h"
#include "geometry/NearestPointQueries.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tesk {
namespace {

constexpr double kReach = 7.0;  // window pixels, strictly less
constexpr double kNoneYet = 99999999.0;

bool IsShapeBoxKind(std::int8_t kind) {
  return kind == kVectorKindRectangle || kind == kVectorKindEllipse || kind == kVectorKindRectFrame ||
         kind == kVectorKindScene3D;
}

bool IsPointKind(std::int8_t kind) {
  return kind == kVectorKindPolygon || kind == kVectorKindPolygonFrame || kind == kVectorKindLine;
}

// A scale that keeps at least one pixel of the side (and its sign): a frame
// shrunk to nothing still has an inside and no zero to divide by.
double AtLeastOnePixel(double scale, int side) {
  const double least = side > 0 ? 1.0 / side : 1.0;
  if (!(std::fabs(scale) >= least)) return scale < 0.0 ? -least : least;
  return scale;
}

}  // namespace

bool CMangaEvent::IsNearWindowPoint(double wx, double wy, double cx, double cy, double* distance) const {
  double px = 0.0, py = 0.0;
  if (view) view->CanvasToWindow(cx, cy, &px, &py);
  const double d = Hypot(px - wx, py - wy);
  if (distance) *distance = d;
  return d < kReach;
}

bool CMangaEvent::HitObjectHandles(int x, int y, CAnchorInfo& edit) const {
  edit.vertexHit = 0;
  edit.segmentHit = 0;
  edit.bodyHit = 0;
  edit.layerIndex = -1;
  edit.objectIndex = -1;
  double best = kNoneYet;
  bool found = false;
  const CMangaEngine* engine = Engine();
  const CMangaLayer* layer = CurrentLayer();
  if (engine == nullptr || layer == nullptr || layer->kind != kLayerKindVector) return false;
  const int l = engine->GetCurrentLayerIndex();
  const int current = layer->objects.objects.GetCurrentIndex();
  const double wx = x;
  const double wy = y;

  // An item within reach and nearer than every earlier one becomes the record.
  auto consider = [&](CVector2<double> p, int mode, int o, int item) {
    double d = 0.0;
    if (!IsNearWindowPoint(wx, wy, p.x, p.y, &d) || !(d < best)) return false;
    edit.hoverKind = mode;
    edit.layerIndex = l;
    edit.objectIndex = o;
    edit.vertexIndex = item;
    best = d;
    found = true;
    return true;
  };
  // The current object's outline segment under the pointer.
  auto segments = [&](const std::vector<CVector2<double>>& canvasPoints, bool closed) {
    std::vector<CVector2<double>> windowPoints(canvasPoints.size());
    for (std::size_t i = 0; i < canvasPoints.size(); ++i) {
      view->CanvasToWindow(canvasPoints[i].x, canvasPoints[i].y, &windowPoints[i].x, &windowPoints[i].y);
    }
    int segment = -1;
    double fx = 0.0, fy = 0.0;
    const double d = NearestEdge(windowPoints, closed, wx, wy, segment, fx, fy);
    if (segment < 0 || !(d < kReach)) return;
    edit.segmentHit = 1;
    edit.segmentIndex = segment;
    view->WindowToCanvas(fx, fy, &edit.segmentPoint.x, &edit.segmentPoint.y);
  };

  for (int o = 0; o < layer->GetObjectCount(); ++o) {
    const CMangaVectorBase* object = layer->GetObjectAt(o);
    if (object == nullptr || !layer->IsObjectSelected(o) || !object->IsVisible()) continue;
    const std::int8_t kind = object->GetKind();
    if (const CFillerBase* filler = object->GetFiller()) {
      for (int j = 0; j < filler->GetEntryCount(); ++j) {
        TFillerGradationEnds ends;
        if (!filler->GetGradationAt(j, ends)) continue;
        for (int k = 0; k < 2; ++k) {
          if (consider(k == 0 ? ends.p0 : ends.p1, 1, o, j)) {
            edit.gradientEnd = k;
            edit.vertexHit = 1;
          }
        }
      }
    }
    if (IsShapeBoxKind(kind) || kind == kVectorKindImage || kind == kVectorKindText) {
      const bool box = kind == kVectorKindImage || kind == kVectorKindText;
      for (int h = 0; h < std::min(object->GetHandleCount(), 8); ++h) {
        if (consider(object->GetHandlePoint(h), 0, o, h)) (box ? edit.bodyHit : edit.vertexHit) = 1;
      }
    }
    if (IsPointKind(kind) || kind == kVectorKindBrushStroke) {
      std::vector<CVector2<double>> points(static_cast<std::size_t>(std::max(object->GetPointCount(), 0)));
      for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = object->GetPointAt(static_cast<int>(i));
        if (consider(points[i], 0, o, static_cast<int>(i))) edit.vertexHit = 1;
      }
      if (o == current) {
        segments(points, kind == kVectorKindPolygon || kind == kVectorKindPolygonFrame);
      }
    }
  }
  // A vertex wins over the segments through it.
  if (edit.vertexHit) edit.segmentHit = 0;
  // With several objects selected a grabbed point moves them all.
  if (layer->objects.CountSelected() > 1 && edit.vertexHit) {
    edit.vertexHit = 0;
    edit.bodyHit = 1;
  }
  return found;
}

int CMangaEvent::HitTransformFrame(int x, int y, TTransformHit& hit) const {
  hit.point[0] = x;
  hit.point[1] = y;
  hit.handleIndex = -1;
  hit.mode = TTransformHit::kModeRotate;
  if (view == nullptr) return hit.mode;
  // The frame as the view draws it: the captured rectangle about its centre,
  // moved, scaled and turned by the transform.
  const NRECT& r = view->capturedRect;
  const double cx = r.x + r.width * 0.5 + std::floor(view->GetTransformX() + 0.5);
  const double cy = r.y + r.height * 0.5 + std::floor(view->GetTransformY() + 0.5);
  const double w = r.width * AtLeastOnePixel(view->transformScaleX, r.width);
  const double h = r.height * AtLeastOnePixel(view->transformScaleY, r.height);
  const double angle = view->GetTransformAngle();
  CShape frame;
  if (!frame.MakeRectWithMidpoints(cx, cy, w, h, angle)) return hit.mode;
  double best = kNoneYet;
  for (std::size_t i = 0; i < frame.points.size(); ++i) {
    double d = 0.0;
    if (IsNearWindowPoint(x, y, frame.points[i].x, frame.points[i].y, &d) && d < best) {
      best = d;
      hit.handleIndex = static_cast<std::int32_t>(i);
    }
  }
  if (hit.handleIndex >= 0) {
    hit.mode = TTransformHit::kModeScale;
    return hit.mode;
  }
  // Inside: the offset in the frame's own axes within the half sizes; the
  // edge counts as inside.
  double px = 0.0, py = 0.0;
  view->WindowToCanvas(x, y, &px, &py);
  const double dx = px - cx, dy = py - cy;
  const double u = dx * std::cos(angle) + dy * std::sin(angle);
  const double v = -dx * std::sin(angle) + dy * std::cos(angle);
  if (std::fabs(u) <= std::fabs(w) * 0.5 && std::fabs(v) <= std::fabs(h) * 0.5) hit.mode = TTransformHit::kModeMove;
  return hit.mode;
}

bool CMangaEvent::FindObjectAtPointer(int x, int y, int& layerIndex, int& objectIndex) const {
  layerIndex = -1;
  objectIndex = -1;
  const CMangaEngine* engine = Engine();
  if (engine == nullptr) return false;
  // Objects keep their outlines on the canvas, so the window point goes to
  // the canvas first: a window offset would match only at zoom 1, unturned.
  double cx = 0.0, cy = 0.0;
  view->WindowToCanvas(x, y, &cx, &cy);
  const int px = TruncateToInt32(std::floor(cx));
  const int py = TruncateToInt32(std::floor(cy));
  for (int l = engine->GetLayerCount() - 1; l >= 0; --l) {
    const CMangaLayer* layer = engine->GetLayer(l);
    if (layer == nullptr || layer->kind != kLayerKindVector) continue;
    for (int o = layer->GetObjectCount() - 1; o >= 0; --o) {
      const CMangaVectorBase* object = layer->GetObjectAt(o);
      if (object && object->GetBoundingFrame().Contains(px, py)) {
        layerIndex = l;
        objectIndex = o;
        return true;
      }
    }
  }
  return false;
}

}  // namespace tesk
