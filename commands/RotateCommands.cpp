// Document and layer rotations.
#include "commands/RotateCommands.h"

#include "commands/CommandSeams.h"
#include "commands/EditCommandSteps.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/EditSteps.h"
#include "engine/EngineTypes.h"
#include "engine/RefreshFlags.h"
#include "image/ImageRotate.h"
#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

#include <array>
#include <string_view>

namespace tesk {
namespace {

// Per document code: the undo label and the code the history inverts from.
struct TDocumentRotation {
  std::string_view label;
  std::uint8_t undoCode;
};
// Rows are indexed by the document code, so their order has to follow the header's codes 0 to 4.
// The undo codes are numbered differently: code 2 (mirror) is recorded as 3, and code 4 (half
// turn) as 2.
constexpr std::array<TDocumentRotation, 5> kDocumentRotations = {{
    {"Rotate (Right)", 0},
    {"Rotate (Left)", 1},
    {"Rotate (Mirror)", 3},
    {"Rotate (Upside Down)", 4},
    {"Rotate (180deg)", 2},
}};

constexpr std::uint32_t kDocumentTurnFlags = kRefreshCanvas | kRefreshDocumentLayout | kRefreshNaviLayout |
                                             kRefreshLayerLayout | kRefreshObjectLayout | kRefreshLayerList;
// The same set as for a document turn, less the object layout.
constexpr std::uint32_t kLayerTurnFlags =
    kRefreshCanvas | kRefreshDocumentLayout | kRefreshNaviLayout | kRefreshLayerLayout | kRefreshLayerList;

bool HasContent(const CMangaLayer& layer) {
  switch (layer.kind) {
    case kLayerKind32: return layer.pixels32.HasAnyTile();
    case kLayerKind8: return layer.pixels8.HasAnyTile();
    case kLayerKind1: return layer.pixels1.HasAnyTile();
    default: return false;
  }
}

// One switch serves the three pixel depths, as the caller passes the turn functions that match the
// tile type. The default branch stands for the half turn, so the direction must be range-checked
// beforehand, as RotateLayer does.
template <class TTiles>
void TurnTiles(TTiles& image, int direction, void (*right)(TTiles&, ProgressCallback),
               void (*left)(TTiles&, ProgressCallback), void (*half)(TTiles&, ProgressCallback),
               ProgressCallback progress) {
  switch (direction) {
    case kLayerRotateRight: right(image, progress); break;
    case kLayerRotateLeft: left(image, progress); break;
    default: half(image, progress); break;
  }
}

// The layer's derived images sized to its pixels again after a turn.
void ResizeDerived(CMangaLayer& layer) {
  switch (layer.kind) {
    case kLayerKind32: layer.mipmap32.Resize(); break;
    // On an 8-bit layer the 1-bit image is derived too, so it is emptied and given the size of
    // pixels8: after a quarter turn 600 x 800 becomes 800 x 600. On a 1-bit layer pixels1 is the
    // source itself, and only its mipmap is resized.
    case kLayerKind8:
      layer.mipmap8.Resize();
      layer.pixels1.Clear();
      layer.pixels1.Resize(layer.pixels8.GetWidth(), layer.pixels8.GetHeight());
      layer.mipmap1.Resize();
      break;
    default: layer.mipmap1.Resize(); break;
  }
}

void Redraw(CMangaEvent& event) {
  if (event.view != nullptr) event.view->Invalidate(0, 0, -1);
}

}  // namespace

std::uint32_t RotateDocument(CMangaEvent& event, int code) {
  CMangaEngine* engine = event.view != nullptr ? event.view->GetEngine() : nullptr;
  if (engine == nullptr || event.undo == nullptr || IsEngineBusy()) return 0;
  // Keeps the table lookup below in range; a negative code would turn into a huge index in the
  // cast.
  if (code < 0 || code >= static_cast<int>(kDocumentRotations.size())) return 0;
  const CWaitCursor wait;
  const CProgressScope progress;
  const TDocumentRotation& rotation = kDocumentRotations[static_cast<std::size_t>(code)];
  // The step gets only a code and a label, no pixels. It takes undoCode, while the engine call
  // below takes the document code itself.
  event.undo->PushRotation(kUndoRotation, rotation.undoCode, std::string(rotation.label));
  engine->RotateDocument(code, GetProgressCallback());
  Redraw(event);
  engine->SetModified();
  return kDocumentTurnFlags;
}

std::uint32_t RotateLayer(CMangaEvent& event, int direction) {
  TEditTarget t;
  // The layer is read only once BeginLayerCommand has succeeded, so the order of the two tests
  // matters.
  if (!BeginLayerCommand(event, t) || !t.layer->IsRaster()) return 0;
  if (direction < kLayerRotateRight || direction > kLayerRotate180) return 0;
  // An empty layer turns into itself; no step for it.
  if (!HasContent(*t.layer)) return 0;
  CMangaLayer& layer = *t.layer;
  const CProgressScope progress;
  // Pushed before any pixel moves, so that the step gets the unturned layer.
  t.undo->PushLayer(layer, t.layerIndex, "Layer (Rotate)");
  const ProgressCallback callback = GetProgressCallback();
  switch (layer.kind) {
    case kLayerKind32:
      TurnTiles(layer.pixels32, direction, &RotateRightTile32, &RotateLeftTile32, &Rotate180Tile32, callback);
      break;
    case kLayerKind8:
      TurnTiles(layer.pixels8, direction, &RotateRightTile8, &RotateLeftTile8, &Rotate180Tile8, callback);
      break;
    default:
      TurnTiles(layer.pixels1, direction, &RotateRightTile1, &RotateLeftTile1, &Rotate180Tile1, callback);
      break;
  }
  // A quarter turn has swapped width and height, so the derived images are matched to the pixels
  // before the layer is fitted.
  ResizeDerived(layer);
  // The turned image is fitted to cover the canvas again, its offset kept.
  layer.Translate(0, 0);
  // Fitting can change the pixel size again. This also has to precede ReapplyHalftone, because it
  // empties the 1-bit image of an 8-bit layer.
  ResizeDerived(layer);
  layer.ReapplyHalftone();
  UpdateLayerWhole(*t.engine, layer);
  Redraw(event);
  return kLayerTurnFlags;
}

std::uint32_t RotateLayerByAngle(CMangaEvent& event, double angle, bool smooth) {
  TEditTarget t;
  if (!BeginLayerCommand(event, t) || !t.layer->IsRaster() || angle == 0.0) return 0;
  // The layer as it was, recorded only once the turn succeeded: a turn the
  // layer refuses leaves no step.
  CMangaLayer before;
  if (!before.CopyFrom(*t.layer, t.engine)) return 0;
  const CProgressScope progress;
  if (!t.layer->Rotate(angle, smooth, GetProgressCallback())) return 0;
  // The layer is already turned here, so the step is given the earlier copy.
  t.undo->PushLayer(before, t.layerIndex, "Layer (Rotate)");
  t.layer->ReapplyHalftone();
  UpdateLayerWhole(*t.engine, *t.layer);
  Redraw(event);
  return kLayerTurnFlags;
}

std::uint32_t RotateLayerFree(CMangaEvent& event, platform::TWindowHandle owner) {
  TEditTarget t;
  const auto& ask = CommandSeams().askRotationAngle;
  if (!ask || !BeginLayerCommand(event, t) || !t.layer->IsRaster()) return 0;
  double angle = 0.0;
  bool smooth = true;
  if (!ask(owner, *t.layer, angle, smooth)) return 0;
  // Fetches its own target and repeats the checks, so nothing in t is relied on after the dialog
  // has closed. An angle left at 0 ends there without a step.
  return RotateLayerByAngle(event, angle, smooth);
}

}  // namespace tesk
