/*
 * Runs a filter's kernels on the view's preview images while a dialog is open, and on the layer's
 * own pixels once it is accepted. ExecuteFilter brackets the modal dialog between the start and
 * end of the preview; RefreshFilterPreview redoes the preview inside that bracket, and
 * ApplyLayerFilter makes the recorded change. Both pick the kernel by the current layer's kind
 * through FilterTakesLayer. CDeferredFilterPreview only decides when a refresh is due.
 */
#include "app/FilterFrame.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/EditSteps.h"
#include "engine/RefreshFlags.h"
#include "view/LevelBlit.h"

namespace tesk {
namespace {

// The selection's mask when it weights a filter: one without tiles selects
// nothing in particular, so the whole layer is filtered.
const CImageTile8* ActiveSelectionMask(const CMangaEngine& engine) {
  const CMangaSelect* selection = engine.GetSelection();
  return selection != nullptr && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

}  // namespace

bool FilterTakesLayer(const TFilterKernels& kernels, const CMangaLayer* layer) {
  if (layer == nullptr) return false;
  switch (layer->kind) {
    case kLayerKind32: return static_cast<bool>(kernels.run32);
    case kLayerKind8: return static_cast<bool>(kernels.run8);
    case kLayerKind1: return static_cast<bool>(kernels.run1);
    default: return false;
  }
}

void TMDIChild::GetPreviewInfo(TFilterArea& area) {
  area.area = View.GetPreviewRect();
  // The view's preview mask is passed on only while the selection has tiles; otherwise the null
  // mask leaves the filter unweighted.
  area.mask = Engine && ActiveSelectionMask(*Engine) != nullptr ? View.previewMask : nullptr;
  View.GetPreviewLayerOffset(area.offsetX, area.offsetY);
}

double FilterPreviewScale(TMainForm& mainForm) {
  TMDIChild* child = mainForm.ActiveChild();
  if (child == nullptr) return 1.0;
  const TLevelChoice level = ChooseLevel(child->View.GetInfo().zoom);
  // A negative level counts as full size, so kernel sizes stay unscaled.
  return level.level < 0 ? 1.0 : level.levelScale;
}

void RefreshFilterPreview(TMainForm& mainForm, const TFilterKernels& kernels) {
  TMDIChild* child = mainForm.ActiveChild();
  if (child == nullptr || !child->Engine) return;
  CMangaViewBCB& view = child->View;
  // Starting from an unfiltered copy keeps repeated refreshes from filtering an already filtered
  // image.
  view.BeginFilterPreview();
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  TFilterArea area;
  if (FilterTakesLayer(kernels, layer)) {
    child->GetPreviewInfo(area);
    if (kernels.previewSelectedPart) area.area = view.GetPreviewSelectionRect();
  }
  // The switch reads layer without a null test: a missing or refused layer never had its area
  // filled in, and this test has to stop it.
  if (!area.area.IsEmpty()) {
    switch (layer->kind) {
      case kLayerKind32: kernels.run32(area, view.previewImage32); break;
      case kLayerKind8: kernels.run8(area, view.previewImage8); break;
      case kLayerKind1:
        // Below full size the view shows a 1-bit layer's 8-bit coverage.
        if (ChooseLevel(view.GetInfo().zoom).level == 0) {
          kernels.run1(area, view.previewImage1);
        } else if (kernels.run8) {
          // A 1-bit filter without an 8-bit kernel leaves the reduced preview unfiltered.
          kernels.run8(area, view.previewImage8);
        }
        break;
      default: break;
    }
  }
  child->RedrawCanvas();
}

bool ApplyLayerFilter(TMainForm& mainForm, const std::string& label, const TFilterKernels& kernels) {
  TMDIChild* child = mainForm.ActiveChild();
  if (child == nullptr || !child->Engine || IsEngineBusy()) return false;
  CMangaEngine& engine = *child->Engine;
  CMangaLayer* layer = engine.GetCurrentLayer();
  const bool takes = FilterTakesLayer(kernels, layer) && !layer->prop.locked;
  if (!takes && !kernels.progressWhenRefused) return false;
  // Created before the refusal below, so that a filter with progressWhenRefused still flashes the
  // window on a layer it cannot take.
  const CProgressScope progress;
  if (!takes) return false;
  // Declared after progress, so it is destroyed first: the busy state ends before the progress
  // scope does.
  const CEngineBusyGuard busy;
  // The undo step must be open before a kernel touches the pixels; if it cannot be opened, the
  // layer stays unchanged.
  if (!BeginLayerFilter(child->Event, label)) return false;
  const TFilterArea area = LayerFilterArea(engine, *layer, GetProgressCallback());
  switch (layer->kind) {
    case kLayerKind32: kernels.run32(area, layer->pixels32); break;
    case kLayerKind8: kernels.run8(area, layer->pixels8); break;
    case kLayerKind1: kernels.run1(area, layer->pixels1); break;
    default: break;
  }
  EndLayerFilter(child->Event);
  engine.SetModified();
  return true;
}

void ExecuteFilter(TMainForm& mainForm, TForm& dialog, const std::function<void()>& prepare,
                   const std::function<void()>& apply) {
  TMDIChild* child = mainForm.ActiveChild();
  if (child == nullptr || !child->Engine || mainForm.IsBusy()) return;
  child->View.BeginFilterPreview();
  if (prepare) prepare();
  if (ShowModalFrom(dialog, mainForm) == mrOk) {
    if (apply) apply();
    mainForm.RefreshAllWindows(kRefreshLayerList | kRefreshNaviLayout);
  }
  // Reached after OK and Cancel alike, so the preview started above is ended whichever way the
  // dialog closes.
  child->View.EndFilterPreview();
  child->RedrawCanvas();
  mainForm.ForgetHeldKeys();
}

void CDeferredFilterPreview::Changed(std::uint32_t now) { changedAt_ = now; }

bool CDeferredFilterPreview::Due(std::uint32_t now, bool previewOn, double value, double second) {
  // With 500 ms of quiet, a change at 1000 is not due at 1500 but is at 1501. The unsigned
  // difference survives the clock's wrap. Until something has been shown, the remembered values
  // are not compared.
  if (!previewOn || now - changedAt_ <= quietMs_ || (shown_ && value == value_ && second == second_)) return false;
  Previewed(value, second);
  return true;
}

void CDeferredFilterPreview::Previewed(double value, double second) {
  value_ = value;
  second_ = second;
  shown_ = true;
}

}  // namespace tesk
