// The object tool's rectangle pick and the panel-frame hit test.
#include "commands/ObjectPick.h"

#include "core/MathUtil.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVectorBase.h"
#include "image/NRECT.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <vector>

namespace tesk {
namespace {

// Null stands for a missing view, engine or layer and for a current layer of another kind, so both
// callers need a single test before they touch objects.
CMangaLayer* CurrentVectorLayer(const CMangaEvent& event) {
  CMangaEngine* engine = event.view != nullptr ? event.view->GetEngine() : nullptr;
  if (engine == nullptr) return nullptr;
  CMangaLayer* layer = engine->GetCurrentLayer();
  return layer != nullptr && layer->kind == kLayerKindVector ? layer : nullptr;
}

bool AnyObjectVisible(const CMangaLayer& layer) {
  for (int i = 0; i < layer.GetObjectCount(); ++i) {
    if (layer.GetObjectAt(i)->IsVisible()) return true;
  }
  return false;
}

}  // namespace

void SetObjectSelectFlag(CMangaLayer& layer, int index, bool add) {
  // The flag list and the object list run in parallel by index; an index that either of them lacks
  // ends the call before anything is written.
  bool* flag = layer.objects.flags.GetAt(index);
  if (flag == nullptr || layer.GetObjectAt(index) == nullptr) return;
  *flag = add ? true : !*flag;
  // Clearing a flag does not move the current index here; SyncSelection, run in both cases,
  // settles it.
  if (*flag) {
    layer.objects.objects.SetCurrent(index);
    layer.objects.flags.SetCurrent(index);
  }
  layer.objects.SyncSelection();
}

void SelectObjectsInRect(CMangaEvent& event, platform::TWindowHandle, int x, int y, int w, int h, int mode) {
  if (IsEngineBusy() || event.view == nullptr) return;
  // Sides turned round in 64 bits: a window drag never reaches the limits,
  // but a caller's arithmetic might.
  std::int64_t left = x, top = y, width = w, height = h;
  if (width < 0) {
    left += width;
    width = -width;
  }
  if (height < 0) {
    top += height;
    height = -height;
  }
  CMangaLayer* layer = CurrentVectorLayer(event);
  if (layer == nullptr || layer->GetObjectCount() == 0) return;
  if (mode == kPickReplace) {
    // Tested before the selection is cleared, so a refused replace pick leaves the old selection
    // standing.
    if (!AnyObjectVisible(*layer)) return;
    layer->objects.ClearSelection();
  }
  // Replace shares the add path: its flags were just cleared, so setting them is enough.
  const bool add = mode != kPickToggle;
  const double centreX = static_cast<double>(left + width / 2);
  const double centreY = static_cast<double>(top + height / 2);
  // Half-open on both axes: left 10 and width 5 accept pixels 10 to 14. A zero width or height
  // accepts nothing, so such a pick relies on the nearest object.
  const auto inside = [&](double wx, double wy) {
    const std::int64_t px = TruncateToInt32(wx), py = TruncateToInt32(wy);
    return left <= px && px < left + width && top <= py && py < top + height;
  };
  // Index 0 is valid because an empty layer has already returned; it stays the choice when no
  // point comes closer than the starting distance.
  int nearest = 0;
  double best = 999999.0;
  for (int i = 0; i < layer->GetObjectCount(); ++i) {
    const std::vector<CVector2<double>>& points = layer->GetObjectAt(i)->GetHandlePoints();
    bool hit = false;
    for (const CVector2<double>& p : points) {
      double wx = 0.0, wy = 0.0;
      event.view->CanvasToWindow(p.x, p.y, &wx, &wy);
      const double dx = wx - centreX, dy = wy - centreY;
      const double squared = dx * dx + dy * dy;
      const double d = squared == 0.0 ? 0.0 : SafeSqrt(squared);
      // Strictly less, so on a tie the object earlier in the list wins.
      if (d < best) {
        best = d;
        nearest = i;
      }
      if (inside(wx, wy)) {
        hit = true;
        break;
      }
    }
    // Applied once per object, however many of its points lie inside; a second toggle would undo
    // the first.
    if (hit) SetObjectSelectFlag(*layer, i, add);
  }
  // Also reached when a toggle pick switches off the last selected object.
  if (layer->objects.CountSelected() == 0) layer->objects.Select(nearest);
}

bool HitTestRectFrame(const CMangaEvent& event, int x, int y, int& index) {
  index = -1;
  const CMangaLayer* layer = CurrentVectorLayer(event);
  if (layer == nullptr) return false;
  for (int i = 0; i < layer->GetObjectCount(); ++i) {
    NRECT rect;
    // The rectangle is read only after GetRectFrame has accepted the object, so frames of other
    // shapes are passed over.
    if (!layer->GetObjectAt(i)->GetRectFrame(rect) || !rect.Contains(x, y)) continue;
    index = i;
    return true;
  }
  return false;
}

}  // namespace tesk
