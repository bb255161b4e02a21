// The object window's edit and selection commands on vector objects.
#include "commands/ObjectEditCommands.h"

#include "commands/EditCommandSteps.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/CMangaVectorBase.h"
#include "engine/BusyFlag.h"
#include "engine/EngineSeams.h"
#include "engine/RefreshFlags.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace tesk {
namespace {

// The current layer when it is an unlocked vector layer.
bool TakeVectorLayer(const CMangaEvent& event, TEditTarget& t) {
  // The busy test comes first, so no layer is looked up while the engine works. t may already be
  // filled when the answer is false, so callers go by the answer and not by t.
  if (IsEngineBusy() || !TakeCurrentLayer(event, t)) return false;
  return t.layer->kind == kLayerKindVector && !t.layer->prop.locked;
}

// The list holds objects and their selection flags in two arrays matched by index; whatever is
// removed from one must be removed from the other.
class_array2<CMangaVectorBase, kMaxLayerObjects>& ListOf(CMangaLayer& layer) { return layer.objects; }

}  // namespace

// Recognises four corners, given in order around the outline, as an upright rectangle. The
// comparison is exact, so a slightly turned one is refused. The outputs are written only on
// success.
bool GetOutlineRect(std::span<const CVector2<double>> p, double& x, double& y, double& width, double& height) {
  if (p.size() != 4) return false;
  bool found = false;
  double rx = 0, ry = 0, rw = 0, rh = 0;
  // The first edge runs horizontally here and vertically in the next test. Both can hold only when
  // all four points coincide, and then both give the same rectangle of size zero.
  if (p[0].y == p[1].y && p[2].y == p[3].y && p[1].x == p[2].x && p[0].x == p[3].x) {
    rx = p[0].x;
    ry = p[0].y;
    rw = p[1].x - p[0].x;
    rh = p[3].y - p[0].y;
    found = true;
  }
  if (p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y) {
    rx = p[0].x;
    ry = p[0].y;
    rw = p[3].x - p[0].x;
    rh = p[1].y - p[0].y;
    found = true;
  }
  if (!found) return false;
  // An outline drawn from right to left gives a negative width: corners at 30 and then 10 make rx
  // = 30, rw = -20, which becomes rx = 10, rw = 20.
  if (rw < 0) {
    rx += rw;
    rw = -rw;
  }
  if (rh < 0) {
    ry += rh;
    rh = -rh;
  }
  x = rx;
  y = ry;
  width = rw;
  height = rh;
  return true;
}

// Compares two states of the layer's cache pixel by pixel and scales the bounds of the differences
// up to the canvas. When the buffers do not match in size they cannot be compared, and the whole
// canvas is the answer.
NRECT ChangedCanvasArea(std::span<const std::uint32_t> before, std::span<const std::uint32_t> after, int cacheWidth,
                        int cacheHeight, int canvasWidth, int canvasHeight) {
  const NRECT whole(0, 0, canvasWidth, canvasHeight);
  if (cacheWidth < 1 || cacheHeight < 1 || before.size() != after.size() ||
      before.size() != static_cast<std::size_t>(cacheWidth) * static_cast<std::size_t>(cacheHeight)) {
    return whole;
  }
  // The bounds start inside out; right stays -1 when no pixel differs, which the test after the
  // loops turns into an empty rectangle.
  int left = cacheWidth, top = cacheHeight, right = -1, bottom = -1;
  for (int y = 0; y < cacheHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(cacheWidth);
    for (int x = 0; x < cacheWidth; ++x) {
      if (before[row + static_cast<std::size_t>(x)] == after[row + static_cast<std::size_t>(x)]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return NRECT();
  // One cache pixel more on each side: the view draws the objects at its own
  // zoom, where an edge may reach a little past the cached pixel.
  const double sx = static_cast<double>(canvasWidth) / cacheWidth;
  const double sy = static_cast<double>(canvasHeight) / cacheHeight;
  const auto clampX = [&](double v) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(canvasWidth))); };
  const auto clampY = [&](double v) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(canvasHeight))); };
  // The far side adds 2: one to get past the last changed pixel and one for the margin. With a
  // cache of 100 for a canvas of 1000 and a change in column 20 alone, x runs from 19 * 10 = 190
  // to 22 * 10 = 220.
  const int x0 = clampX(std::floor((left - 1) * sx));
  const int y0 = clampY(std::floor((top - 1) * sy));
  const int x1 = clampX(std::ceil((right + 2) * sx));
  const int y1 = clampY(std::ceil((bottom + 2) * sy));
  return NRECT(x0, y0, x1 - x0, y1 - y0);
}

// The closing step of the commands that change objects: it redraws the cache, invalidates what
// differs on the canvas and marks the document modified.
std::uint32_t RefreshObjectLayer(CMangaViewBase& view, CMangaLayer& layer) {
  CMangaEngine* engine = view.GetEngine();
  if (engine == nullptr) return 0;
  // A real copy is needed, because RasterizeVectors redraws the cache and a view of its pixels
  // would compare the new state with itself.
  const std::vector<std::uint32_t> before(layer.vectorCache.Pixels().begin(), layer.vectorCache.Pixels().end());
  layer.RasterizeVectors();
  layer.MarkChanged();
  const NRECT changed =
      ChangedCanvasArea(before, layer.vectorCache.Pixels(), layer.vectorCache.GetWidth(),
                        layer.vectorCache.GetHeight(), engine->GetWidth(), engine->GetHeight());
  if (changed.width > 0 && changed.height > 0) {
    engine->InvalidateRect(changed.x, changed.y, changed.width, changed.height);
  }
  // The view is told the layer by index, which is looked up by address; it stays -1 if the engine
  // does not list the layer.
  int index = -1;
  for (int i = 0; i < engine->GetLayerCount(); ++i) {
    if (engine->GetLayer(i) == &layer) index = i;
  }
  view.Invalidate(1, 0, index);
  engine->SetModified();
  return kObjectLayerRefreshFlags;
}

// A single object is recorded alone with its index, while several are recorded as a copy of the
// layer. The undo record is made before the removal in both cases, while the objects still exist.
std::uint32_t DeleteSelectedVectors(CMangaEvent& event) {
  TEditTarget t;
  if (!TakeVectorLayer(event, t)) return 0;
  auto& list = ListOf(*t.layer);
  const int selected = list.CountSelected();
  if (list.objects.GetCount() == 0 || selected == 0) return 0;
  if (selected == 1) {
    // The selected object need not be the current one; after this the current index is taken as
    // that of the object to delete.
    list.SyncSelection();
    const int i = list.objects.GetCurrentIndex();
    const CMangaVectorBase* object = list.objects.GetAt(i);
    if (object == nullptr) return 0;
    t.undo->PushVectorDelete(*object, t.layerIndex, i, "Vector (Delete)");
    list.flags.Remove(i);
    list.objects.Remove(i);
    list.SyncSelection();
  } else {
    t.undo->PushLayer(*t.layer, t.layerIndex, "Vector (Deletes)");
    t.layer->DeleteSelectedObjects();
  }
  return kObjectDeleteFlags | RefreshObjectLayer(*event.view, *t.layer);
}

// Works on the current object, whatever else is selected, and puts the copy directly after it. The
// limit is checked before the insertion, so a full list is left untouched.
std::uint32_t DuplicateCurrentVector(CMangaEvent& event) {
  TEditTarget t;
  if (!TakeVectorLayer(event, t)) return 0;
  auto& list = ListOf(*t.layer);
  const int i = list.objects.GetCurrentIndex();
  const CMangaVectorBase* source = list.objects.GetAt(i);
  if (source == nullptr || list.objects.GetCount() >= kMaxLayerObjects) return 0;
  // Inserting at i + 1 leaves the source at index i, and Assign fetches it again by that index
  // instead of using the pointer taken before the list changed.
  CMangaVectorBase* copy = InsertNewVector(t.engine, t.layer, i + 1);
  if (copy == nullptr) return 0;
  // The new object is still empty: only now can it be recorded as added.
  if (!copy->Assign(*list.objects.GetAt(i), t.engine)) {
    // When the copy fails, the empty object leaves both arrays and the selection goes back to the
    // source, so no half-made object and no undo step remain.
    list.flags.Remove(i + 1);
    list.objects.Remove(i + 1);
    list.Select(i);
    return 0;
  }
  t.undo->PushVectorAdd(t.layerIndex, i + 1, "Vector (Copy)");
  copy->ResizeThumbnail();
  copy->UpdateThumbnail();
  return RefreshObjectLayer(*event.view, *t.layer);
}

bool ParseScalePercent(const std::string& text, double& percent) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return false;
  const std::size_t end = text.find_last_not_of(" \t") + 1;
  if (text[begin] == '+') ++begin;
  if (begin >= end) return false;
  double value = 0.0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // The ptr test demands that the number fill the text, so "50%" is refused. Zero and negative
  // values are refused as well.
  if (ec != std::errc() || ptr != last || !std::isfinite(value) || value <= 0.0 || value > kMaxScalePercent) {
    return false;
  }
  percent = value;
  return true;
}

// Only the fixed part is converted to Shift-JIS; text is joined on as it stands.
std::string ScaleInputMessage(const std::string& text) {
  return "'" + text + platform::Utf8ToSjis("' は正しい数値ではありません");
}

// Both texts are parsed before the layer is looked at, the X text first, and refused holds the
// first bad one. A result of 0 with refused empty means that there was no usable layer or no
// selected object.
std::uint32_t ScaleSelectedVectors(CMangaEvent& event, const std::string& textX, const std::string& textY, bool fixed,
                                   std::optional<std::string>& refused) {
  refused.reset();
  double px = 0.0, py = 0.0;
  if (!ParseScalePercent(textX, px)) {
    refused = textX;
    return 0;
  }
  if (!ParseScalePercent(textY, py)) {
    refused = textY;
    return 0;
  }
  TEditTarget t;
  if (!TakeVectorLayer(event, t) || t.layer->objects.CountSelected() == 0) return 0;
  t.undo->PushLayer(*t.layer, t.layerIndex, "Transform Vector");
  // Percent becomes a factor, 150 giving 1.5. The undo record above must come first, since this
  // changes the objects in place.
  t.layer->ScaleObjects(px * 0.01, py * 0.01, true, fixed);
  for (int i = 0; i < t.layer->GetObjectCount(); ++i) {
    if (!t.layer->IsObjectSelected(i)) continue;
    t.layer->GetObjectAt(i)->ResizeThumbnail();
    t.layer->GetObjectAt(i)->UpdateThumbnail();
  }
  return kObjectScaleFlags | RefreshObjectLayer(*event.view, *t.layer);
}

namespace {

// Neither the lock nor the undo list is consulted: selecting works on a locked layer and makes no
// undo step.
std::uint32_t SetSelectionFlags(CMangaEvent& event, bool invert) {
  TEditTarget t;
  if (IsEngineBusy() || !TakeCurrentLayer(event, t) || t.layer->kind != kLayerKindVector) return 0;
  auto& list = ListOf(*t.layer);
  for (int i = 0; i < list.flags.GetCount(); ++i) {
    bool* flag = list.flags.GetAt(i);
    *flag = invert ? !*flag : true;
  }
  // Needed after the flags are written directly, to bring the list's current object into line with
  // them.
  list.SyncSelection();
  if (event.view != nullptr) event.view->Invalidate(1, 0, t.layerIndex);
  return kRefreshDocumentLayout | kRefreshObjectLayout;
}

}  // namespace

std::uint32_t SelectAllVectors(CMangaEvent& event) { return SetSelectionFlags(event, false); }
std::uint32_t InvertVectorSelection(CMangaEvent& event) { return SetSelectionFlags(event, true); }

// With 3 of 5 objects selected the answer is true; a layer without objects compares 0 with 0 and
// gives false.
bool CanChangeVectorSelection(const CMangaEvent& event) {
  TEditTarget t;
  if (!TakeCurrentLayer(event, t) || t.layer->kind != kLayerKindVector) return false;
  return t.layer->objects.CountSelected() != t.layer->GetObjectCount();
}

}  // namespace tesk
