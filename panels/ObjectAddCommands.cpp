// The object window's inserting commands.
#include "panels/ObjectAddCommands.h"

#include "commands/EditCommandSteps.h"
#include "commands/ObjectEditCommands.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"
#include "engine/RefreshFlags.h"
#include "vector/CMangaVector.h"
#include "vector/VectorExchangeFile.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// Adds image, template, 3D and text objects to the current vector layer, and imports objects from
// a file. The adding commands share one path: InsertAtInsertIndex puts an empty object into the
// layer, the command fills it, and then Commit records the undo step and builds the thumbnails, or
// TakeOut removes the object when filling fails. TNewObject carries the target, the new index and
// the previous current index between these steps. The import works on the whole layer instead and
// records it as one step.
constexpr std::uint8_t kMsgEditing = 9;    // "編集中..."
constexpr std::uint8_t kMsgScene3D = 46;   // "3Dパース"
constexpr int kSceneWidth = 640;
constexpr int kSceneHeight = 480;

// A new object being added: where it stands and what to record.
struct TNewObject {
  TEditTarget target;
  CMangaVector* object = nullptr;
  int index = -1;
  int previous = -1;  // the layer's current object before, -1 for none
};

// The current unlocked vector layer and a new empty object at its insert
// index; false, the layer unchanged, when there is none or it is full.
bool InsertAtInsertIndex(const CMangaEvent& event, TNewObject& n) {
  // TakeCurrentLayer fills n.target, which everything after this line relies on, TakeOut and
  // Commit included.
  if (IsEngineBusy() || !TakeCurrentLayer(event, n.target)) return false;
  CMangaLayer& layer = *n.target.layer;
  if (layer.kind != kLayerKindVector || layer.prop.locked || layer.GetObjectCount() >= kMaxLayerObjects) return false;
  // Has to be read before the insert, which makes the new object the current one; n.index below is
  // read back from that same position.
  n.previous = layer.GetObjectCount() > 0 ? layer.objects.objects.GetCurrentIndex() : -1;
  const int index = layer.GetInsertIndex();
  n.object = dynamic_cast<CMangaVector*>(InsertNewVector(n.target.engine, &layer, index));
  if (n.object == nullptr) return false;
  n.index = layer.objects.objects.GetCurrentIndex();
  return true;
}

// The new object taken out again, the previous current object current and
// the only one selected.
void TakeOut(TNewObject& n) {
  auto& list = n.target.layer->objects;
  // The flags run parallel to the objects, so both lose the entry at the same index before
  // SyncSelection runs.
  list.flags.Remove(n.index);
  list.objects.Remove(n.index);
  list.SyncSelection();
  // The index was taken before the insert, so it names the same object again once the new entry is
  // gone. In a layer that was empty it is -1 and nothing is selected.
  if (n.previous >= 0) list.Select(n.previous);
  n.object = nullptr;
}

// The made object recorded as added, its icons built, the document changed.
std::uint32_t Commit(const CMangaEvent& event, TNewObject& n, std::string label) {
  // AddImageObject relies on this call, as it sets no engine itself; the other commands need the
  // engine earlier and have already set it.
  n.object->SetEngine(n.target.engine);
  // Pushed only after the object is filled, so a failed or refused command leaves no undo step.
  n.target.undo->PushVectorAdd(n.target.layerIndex, n.index, std::move(label));
  n.object->ResizeThumbnail();
  n.object->UpdateThumbnail();
  n.target.layer->UpdateThumbnail();
  n.target.engine->SetModified();
  // Without a view the object is still added and recorded, but the result is 0.
  return event.view != nullptr ? RefreshObjectLayer(*event.view, *n.target.layer) : 0;
}

}  // namespace

std::uint32_t AddImageObject(CMangaEvent& event, const CImage32* image32, const CImage8* image8,
                             const CImage1* image1, const std::string& name, int dpi) {
  TNewObject n;
  if (!InsertAtInsertIndex(event, n)) return 0;
  // The first image given wins, in the order 32, 8, 1 bit. With none given this counts as a
  // failure and the object is taken out.
  const bool made = image32  ? n.object->MakeImage32(*image32, kVectorKindImage)
                    : image8 ? n.object->MakeImage8(*image8, kVectorKindImage)
                    : image1 ? n.object->MakeImage1(*image1, kVectorKindImage)
                             : false;
  if (!made) {
    TakeOut(n);
    return 0;
  }
  n.object->SetPosition(0, 0);
  n.object->SetName(name);
  n.object->prop.dpi = dpi;
  return Commit(event, n, "Vector (Add)");
}

std::uint32_t AddComicTemplateObject(CMangaEvent& event, const std::string& name,
                                     const std::function<bool(TMangaVectorProp&)>& store) {
  TNewObject n;
  if (!InsertAtInsertIndex(event, n)) return 0;
  n.object->MakeComicTemplate(name);
  n.object->SetEngine(n.target.engine);
  // The callback can refuse by returning false, which takes the object out again; an empty
  // callback accepts.
  if (store && !store(n.object->prop)) {
    TakeOut(n);
    return 0;
  }
  return Commit(event, n, "Vector (Add Template)");
}

// Truncates toward zero and limits each coordinate to 0 up to and including the canvas size: at
// width 800, 12.9 gives 12 and 950 gives 800. The comparisons are made on doubles, so a value too
// large for int is never cast.
void ClampToCanvas(const CMangaEngine& engine, double cx, double cy, int& x, int& y) {
  const auto clamp = [](double v, int high) {
    const double t = std::trunc(v);
    if (!(t >= 0.0)) return 0;  // NaN too
    return t >= high ? high : static_cast<int>(t);
  };
  x = clamp(cx, engine.GetWidth());
  y = clamp(cy, engine.GetHeight());
}

// A selection with a non-empty area decides the place and size. Otherwise a 640 x 480 frame is
// centred on the clamped point, and it may reach past the canvas: the point (100, 100) gives a
// corner at (-220, -140).
NRECT Scene3DTarget(const CMangaEngine& engine, double cx, double cy) {
  const CMangaSelect* selection = engine.selections.objects.GetCurrent();
  if (selection != nullptr && selection->mask.HasAnyTile()) {
    const NRECT bounds = selection->mask.GetContentBounds();
    if (bounds.width > 0 && bounds.height > 0) return bounds;
  }
  int x = 0, y = 0;
  ClampToCanvas(engine, cx, cy, x, y);
  return NRECT(x - kSceneWidth / 2, y - kSceneHeight / 2, kSceneWidth, kSceneHeight);
}

std::uint32_t AddScene3DObject(CMangaEvent& event, const NRECT& target,
                               const std::function<bool(CMangaVector&)>& store) {
  TNewObject n;
  if (!InsertAtInsertIndex(event, n)) return 0;
  n.object->SetEngine(n.target.engine);
  if (!n.object->Make3D(GetUiMessage(kMsgScene3D))) {
    TakeOut(n);
    return 0;
  }
  // Set before the callback runs, so that store sees the object already in place.
  n.object->bounds = target;
  if (store && !store(*n.object)) {
    TakeOut(n);
    return 0;
  }
  return Commit(event, n, "Vector (3D)");
}

// Works in two passes: a placeholder object stands in the layer while the dialog is open, then it
// is removed and, on OK, a fresh object is inserted and filled. Only the second one reaches
// Commit, so the placeholder never enters the undo history.
std::uint32_t AddTextObject(CMangaEvent& event, int x, int y, const TNewTextDialog& dialog) {
  TNewObject placeholder;
  {
    // The scope ends before dialog.show, so the wait cursor does not stay on during the dialog.
    const CWaitCursor wait;
    if (!dialog.show || !InsertAtInsertIndex(event, placeholder)) return 0;
    CMangaVector& p = *placeholder.object;
    p.MakeText(GetUiMessage(kMsgEditing));
    p.text.AddLine(GetUiMessage(kMsgEditing));
    p.SetEngine(placeholder.target.engine);
    p.RenderText();
    p.bounds.x = x;
    p.bounds.y = y;
  }
  const bool ok = dialog.show(*placeholder.object);
  // The placeholder goes whatever the answer; the text then follows the
  // object that was current before, not the highest selected one.
  TakeOut(placeholder);
  CMangaLayer& layer = *placeholder.target.layer;
  if (!ok) {
    // Only redrawn: the document is as it was.
    const bool modified = placeholder.target.engine->modified;
    const std::uint32_t flags = event.view != nullptr ? RefreshObjectLayer(*event.view, layer) : 0;
    placeholder.target.engine->modified = modified;
    return flags;
  }
  TNewObject n;
  if (!InsertAtInsertIndex(event, n)) return 0;
  n.object->MakeText(std::string());
  n.object->SetEngine(n.target.engine);
  // The text starts empty and comes from this callback, which must run before RenderText for the
  // rendering to include it.
  if (dialog.fill) dialog.fill(*n.object);
  n.object->RenderText();
  n.object->bounds.x = x;
  n.object->bounds.y = y;
  return Commit(event, n, "Vector (Add Text)");
}

std::uint32_t ImportObjectsFile(CMangaEvent& event, const std::string& path, const CFontList* fonts,
                                std::string& error) {
  error.clear();
  TEditTarget t;
  // A refusal here or on the next line returns 0 with error left empty; only a failed read sets a
  // message.
  if (IsEngineBusy() || !TakeCurrentLayer(event, t)) return 0;
  if (t.layer->kind != kLayerKindVector || t.layer->prop.locked) return 0;
  CVectorObjectsImport import;
  TObjectXmlError why;
  // The file is read into import first and the layer's objects are replaced later, so a failed
  // read adds no undo step.
  if (!import.Read(*t.layer, path, fonts, why)) {
    error = why.what;
    return 0;
  }
  // Records the whole layer before ReplaceObjects, since the import can change many objects at
  // once.
  t.undo->PushLayer(*t.layer, t.layerIndex, "Vector (Import)");
  import.ReplaceObjects(*t.layer);
  t.layer->UpdateThumbnail();
  t.engine->SetModified();
  const std::uint32_t flags = event.view != nullptr ? RefreshObjectLayer(*event.view, *t.layer) : 0;
  // The layout flag is added even without a view, so a successful import still asks for that
  // refresh.
  return flags | kRefreshLayerLayout;
}

}  // namespace tesk
