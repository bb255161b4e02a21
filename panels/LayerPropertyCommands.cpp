// The layer window's two property commands: the layer property dialog and
// the halftone dialog, each one undo step on OK, the layer put back as it
// was on Cancel.
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/RefreshFlags.h"
#include "panels/LayerCommands.h"
#include "panels/TFormLayer.h"
#include "panels/TFormLayerProperty.h"

namespace tesk {
namespace {

constexpr std::uint16_t kKeyControl = 17;
constexpr std::uint16_t kKeyAlt = 18;

// Restores a whole property record; the halftone dots follow the screen
// it names, which the dialog may have changed meanwhile.
void RestoreProp(CMangaLayer& layer, const TMangaLayerProp& saved) {
  const bool screenChanged =
      layer.prop.halftoneType != saved.halftoneType || layer.prop.halftoneLine != saved.halftoneLine;
  layer.prop = saved;
  if (screenChanged) {
    layer.ReapplyHalftone();
    layer.UpdateHalftone();
  }
}

// The screen the dialog chose, when it differs from (t0, n0) and can be
// had (ScreenRuling); false leaves the layer's screen alone.
bool ApplyScreen(CMangaLayer& layer, bool checked, const std::string& linesText, std::uint8_t t0, int n0) {
  const std::optional<int> lines = ScreenRuling(checked, linesText, n0);
  const std::uint8_t t = checked ? 1 : 0;
  if (!lines || (t == t0 && *lines == n0)) return false;
  layer.SetHalftone(t, *lines, true);
  layer.UpdateHalftone();
  return true;
}

}  // namespace

void TFormLayer::EditLayerProperty(int index) {
  TMDIChild* child = Document();
  if (child == nullptr || IsKeyDown(kKeyControl) || IsKeyDown(kKeyAlt)) return;
  if (EmphasizedLayer != -1) {
    child->RedrawCanvas();
    EmphasizedLayer = -1;
  }
  CMangaEngine& engine = *child->Engine;
  if (engine.GetLayer(index) == nullptr) return;
  // The dialog edits the current layer live and the record names it: the
  // layer shown is made current so that the three agree.
  if (index != engine.GetCurrentLayerIndex()) {
    engine.SetActiveLayer(index);
    UpdateLayerControls();
  }
  CMangaLayer& layer = *engine.GetLayer(index);
  if (!FormLayerProperty) FormLayerProperty = std::make_unique<TFormLayerProperty>(mainForm_);
  TFormLayerProperty& dialog = *FormLayerProperty;
  dialog.LoadLayer(layer);
  dialog.SavedProp = layer.prop;
  const std::uint8_t t0 = layer.prop.halftoneType;
  const int n0 = layer.prop.halftoneLine;
  const TModalResult result = dialog.ShowModal();
  dialog.ReleaseDocument();
  // The modal loop leaves the document open, though its window may not be
  // the active one again yet; the layer is looked for once more all the same.
  if (!child->Engine || child->Engine->GetLayer(index) != &layer) return;
  const CWaitCursor wait;
  if (result == mrOk) {
    child->Undo.PushLayerProp(index, dialog.SavedProp, "Layer Property");
    layer.SetName(dialog.EditName.GetText());
    dialog.ApplyToLayer(layer.prop);
    ApplyScreen(layer, dialog.CheckBoxHalftone.GetChecked(), dialog.ComboBoxHalftoneLine.GetText(), t0, n0);
    engine.SetModified();
    engine.InvalidateAll();
    UpdateLayerControls();
    RepaintList();
    child->FormResize();
    mainForm_.RefreshAllWindows(kRefreshNaviLayout | kRefreshObjectLayout);
  } else {
    RestoreProp(layer, dialog.SavedProp);
    engine.InvalidateAll();
    child->FormResize();
  }
}

void TFormLayer::EditLayerHalftone(int index) {
  TMDIChild* child = Document();
  if (child == nullptr || !Seams.runHalftoneDialog) return;
  CMangaEngine& engine = *child->Engine;
  CMangaLayer* layer = engine.GetLayer(index);
  if (layer == nullptr) return;
  const std::uint8_t t0 = layer->prop.halftoneType;
  const int n0 = layer->prop.halftoneLine;
  bool checked = t0 != 0;
  std::string lines = std::to_string(n0);
  if (!FormLayerProperty) FormLayerProperty = std::make_unique<TFormLayerProperty>(mainForm_);
  FormLayerProperty->SavedProp = layer->prop;
  bool restore = true;
  const int result = Seams.runHalftoneDialog(*layer, checked, lines);
  if (!child->Engine || child->Engine->GetLayer(index) != layer) return;
  const CWaitCursor wait;
  if (result == mrOk) {
    child->Undo.PushLayerProp(index, FormLayerProperty->SavedProp, "Layer Property (Halftone)");
    if (ApplyScreen(*layer, checked, lines, t0, n0)) restore = false;
    engine.SetModified();
    UpdateLayerControls();
    RepaintList();
    child->FormResize();
    mainForm_.RefreshAllWindows(kRefreshNaviLayout | kRefreshObjectLayout);
  }
  if (restore) {
    // The dialog may have shown other screens on the layer meanwhile.
    layer->SetHalftone(t0, n0, true);
    layer->UpdateHalftone();
    engine.InvalidateAll();
    mainForm_.RefreshAllWindows(kRefreshObjectLayout);
  }
}

}  // namespace tesk
