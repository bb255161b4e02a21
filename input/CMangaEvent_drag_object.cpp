// The object tool's drags of one pointer motion: box handles, vertices,
// stroke points and gradation ends follow the pointer, strokes and lines
// are stretched, turned or bent from a grabbed point, a stroke's width
// changes with horizontal motion, and the selected objects are shown moved.
// Each drag starts again from the geometry recorded at the press, so the
// undo step the press opened takes the whole drag back; the release ends it.
// None of them runs on a turned or mirrored view.
#include "input/CMangaEvent.h"

#include "core/MathUtil.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "platform/CUiServices.h"
#include "platform/VirtualKeys.h"
#include "view/CMangaView.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

constexpr double kWidthRate = 0.01;  // stroke width per window pixel

bool IsBoxKind(std::int8_t kind) {
  return kind == kVectorKindRectangle || kind == kVectorKindEllipse || kind == kVectorKindRectFrame ||
         kind == kVectorKindScene3D;
}

bool IsVertexKind(std::int8_t kind) {
  return kind == kVectorKindPolygon || kind == kVectorKindPolygonFrame || kind == kVectorKindLine;
}

CVector2<double> Rotated(CVector2<double> p, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The box with handle `handle` at P; (dx, dy) is the Shift-constrained
// offset from the press, used by the corners only while Shift is down.
NRECT DragBox(const double (&edges)[4], int handle, CVector2<double> p, bool shift, int dx, int dy) {
  const double l = edges[0], t = edges[1], r = edges[2], b = edges[3];
  double x = l, y = t, w = r - l, h = b - t;
  switch (handle) {
    case 0:
      x = shift ? l + dx : p.x;
      y = shift ? t + dy : p.y;
      x = std::trunc(x);
      y = std::trunc(y);
      w = r - x;
      h = b - y;
      break;
    case 1:
      y = std::trunc(p.y);
      h = b - y;
      break;
    case 2:
      y = std::trunc(shift ? t + dy : p.y);
      w = shift ? r + dx - l : p.x - l;
      h = b - y;
      break;
    case 3: w = p.x - l; break;
    case 4:
      w = shift ? r + dx - l : p.x - l;
      h = shift ? b + dy - t : p.y - t;
      break;
    case 5: h = p.y - t; break;
    case 6:
      x = std::trunc(shift ? l + dx : p.x);
      w = r - x;
      h = shift ? b + dy - t : p.y - t;
      break;
    case 7:
      x = std::trunc(p.x);
      w = r - x;
      break;
    default: break;
  }
  NRECT box(TruncateToInt32(x), TruncateToInt32(y), TruncateToInt32(w), TruncateToInt32(h));
  if (box.width < 0) {
    box.x += box.width;
    box.width = -box.width;
  }
  if (box.height < 0) {
    box.y += box.height;
    box.height = -box.height;
  }
  return box;
}

}  // namespace

void CMangaEvent::DragObjectEdit(platform::TWindowHandle window, int x, int y, int prevX, int prevY) {
  CMangaEngine* engine = Engine();
  if (engine == nullptr || !anchor.IsDragging()) return;
  const bool allowed = !view->transformActive && button != 2;
  if (!allowed || view->GetInfo().IsRotatedOrFlipped()) return;
  const int currentLayer = engine->GetCurrentLayerIndex();

  // Stage 14, the selected objects shown moved by the layer's pending offset.
  if (anchor.bodyDrag && pressed) {
    CMangaLayer* layer = CurrentLayer();
    if (layer != nullptr) {
      const CVector2<double> d = CanvasDelta(static_cast<double>(x) - prevX, static_cast<double>(y) - prevY);
      layer->AddMoveOffset(d.x, d.y);
      view->Invalidate(1, 0, currentLayer);
      view->Draw(window, 1, 0, 0);
      UpdateMoveText();
    }
  }

  CMangaLayer* owner = engine->GetLayer(anchor.layerIndex);
  CMangaVectorBase* object = owner ? owner->GetObjectAt(anchor.objectIndex) : nullptr;
  if (object == nullptr) return;
  const CMangaAlign* snap = engine->GetSnap();
  const bool shapeSnap = snap != nullptr && snap->GetShapeSnap() != kShapeSnapOff;
  const std::int8_t kind = object->GetKind();
  const int k = anchor.vertexIndex;
  const auto redraw = [&] {
    view->Invalidate(1, 0, currentLayer);
    view->Draw(window, 1, 0, 0);
  };

  // Stage 9, handles, vertices and gradation ends.
  if (anchor.vertexDrag && IsPlainModifierState()) {
    const CVector2<double> p = moveSnapPos;
    int dx = TruncateToInt32(moveSnapPos.x - snapPos.x);
    int dy = TruncateToInt32(moveSnapPos.y - snapPos.y);
    if (std::abs(dx) > std::abs(dy)) {
      dy = 0;
    } else {
      dx = 0;
    }
    const bool shift = platform::UiServices().IsKeyDown(platform::vk::kShift);
    if (anchor.hoverKind == 0) {
      if (IsBoxKind(kind)) {
        object->SetBoxRect(DragBox(anchor.boxRect, k, p, shift, dx, dy));
      } else if (IsVertexKind(kind)) {
        const CVector2<double> q = shift ? CVector2<double>{static_cast<double>(anchor.grabbedVertex[0]) + dx,
                                                            static_cast<double>(anchor.grabbedVertex[1]) + dy}
                                         : p;
        object->SetPointAt(k, q);
      } else if (kind == kVectorKindBrushStroke) {
        object->SetPointAt(k, shapeSnap ? p : cursorPos);
      }
    } else if (anchor.hoverKind == 1) {
      if (CFillerBase* fills = object->GetFiller()) fills->SetCurrentGradationEnd(anchor.gradientEnd, p);
    }
    redraw();
  }

  // Stage 10, a stroke or line stretched, turned or bent from a point.
  if (anchor.reshapeDrag && NoKeyDown()) {
    const std::vector<CVector2<double>>& o = anchor.startPoints;
    const int n = static_cast<int>(o.size());
    if ((kind == kVectorKindBrushStroke || kind == kVectorKindLine) && n == object->GetPointCount() && k >= 0 &&
        k < n) {
      const CVector2<double> p = shapeSnap ? moveSnapPos : cursorPos;
      const auto at = [&o](int i) { return o[static_cast<std::size_t>(i)]; };
      if (k == n - 1 || k == 0) {
        const int f = k == 0 ? n - 1 : 0;
        const CVector2<double> base = at(f);
        const CVector2<double> v0{at(k).x - base.x, at(k).y - base.y};
        const double l0 = std::hypot(v0.x, v0.y);
        const CVector2<double> v1{p.x - base.x, p.y - base.y};
        if (l0 == 0.0) {
          // Ends that meet give no line to stretch along: the whole shape
          // follows the pointer instead of folding onto the fixed end.
          const CVector2<double> d{p.x - at(k).x, p.y - at(k).y};
          for (int i = 0; i < n; ++i) object->SetPointAt(i, {at(i).x + d.x, at(i).y + d.y});
        } else {
          const double a0 = std::atan2(v0.y, v0.x);
          const double da = std::atan2(v1.y, v1.x) - a0;
          const double s = std::hypot(v1.x, v1.y) / l0;
          for (int i = 0; i < n; ++i) {
            CVector2<double> q = Rotated({at(i).x - base.x, at(i).y - base.y}, -a0);
            q.x *= s;
            q = Rotated(Rotated(q, a0), da);
            object->SetPointAt(i, {base.x + q.x, base.y + q.y});
          }
        }
      } else {
        const CVector2<double> d{p.x - at(k).x, p.y - at(k).y};
        for (int i = 1; i <= n - 2; ++i) {
          double g = 1.0;
          if (i < k) g = std::sin(static_cast<double>(i) / k * kPi / 2);
          if (i > k) g = std::sin((1.0 - static_cast<double>(i - k) / (n - k)) * kPi / 2);
          object->SetPointAt(i, {at(i).x + d.x * g, at(i).y + d.y * g});
        }
      }
    }
    redraw();
  }

  // Stage 11, the width at a stroke point.
  if (anchor.widthDrag) {
    if (kind == kVectorKindBrushStroke) {
      const double w = object->GetPointPressure(k) + kWidthRate * (x - prevX);
      object->SetPointPressure(k, std::clamp(w, 0.0, 1.0));
    }
    redraw();
  }
}

}  // namespace tesk
