// The layer window's size items: the inked area grown or shrunk by the
// amount dialog, and the layer scaled through the resample dialog.
#include "app/EditDialogs.h"
#include "app/SelectDialogs.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "commands/DocumentCommands.h"
#include "commands/LayerMaskCommands.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/EditSteps.h"
#include "panels/TFormLayer.h"

namespace tesk {
namespace {

// Runs two commands on the current layer, each through a modal dialog that the main form owns:
// growing or shrinking the inked area, and scaling the layer. Both take the document before the
// dialog and again after it, because the active document or the busy state can change while the
// dialog is open. Nothing is applied unless the dialog returns mrOk. The scale command records its
// own undo step, while the other leaves the work to the command function it picks.
constexpr std::uint8_t kMsgLayerExtend = 96;
constexpr std::uint8_t kMsgLayerShrink = 97;
constexpr std::uint8_t kMsgLayerZoom = 26;
constexpr std::uint32_t kRefreshAfterScale = 0x221;

}  // namespace

void TFormLayer::EditExtendShrinkClick(bool extend) {
  TMDIChild* child = CommandDocument();
  if (child == nullptr || mainForm_.FormSelectExtend == nullptr || mainForm_.IsBusy()) return;
  TFormSelectExtend& dialog = *mainForm_.FormSelectExtend;
  dialog.SetCaption(GetUiMessage(extend ? kMsgLayerExtend : kMsgLayerShrink));
  dialog.UpdateMillimetreText(child->Engine->GetDpi());
  if (dialog.ShowModal() != mrOk) return;
  // The dialog may have outlived the document, or another became active.
  child = CommandDocument();
  if (child == nullptr || mainForm_.IsBusy()) return;
  {
    const CWaitCursor wait;
    const CProgressScope progress;
    // The two functions share one signature, so the flag only chooses between them. The document
    // is marked modified only when the call returns true.
    const auto command = extend ? &LayerExtend : &LayerShrink;
    if (command(child->Event, child->CanvasHandle(), dialog.Amount(), GetProgressCallback())) {
      child->Engine->SetModified();
    }
  }
  child->FormResize();
}

void TFormLayer::EditZoomItemClick() {
  TMDIChild* child = CommandDocument();
  if (child == nullptr || mainForm_.FormResample == nullptr || mainForm_.IsBusy()) return;
  CMangaEngine& engine = *child->Engine;
  const CMangaLayer& layer = *engine.GetCurrentLayer();
  const int oldWidth = layer.GetWidth(), oldHeight = layer.GetHeight();
  TFormResample& dialog = *mainForm_.FormResample;
  dialog.Prepare(&engine, oldWidth, oldHeight, 1, GetUiMessage(kMsgLayerZoom), false);
  dialog.BeforeShow();
  if (dialog.ShowModal() != mrOk) return;
  child = CommandDocument();
  // The old size and the prepared dialog belong to the first document, so another engine ends the
  // command here.
  if (child == nullptr || child->Engine.get() != &engine || mainForm_.IsBusy()) return;
  int width = 0, height = 0;
  if (!ConfirmCanvasSize(child->CanvasHandle(), oldWidth, oldHeight, dialog.SizeEdit.WidthPixels,
                         dialog.SizeEdit.HeightPixels, width, height)) {
    return;
  }
  // An unchanged size leaves before the undo push, so no empty step is recorded.
  if (width == oldWidth && height == oldHeight) return;
  CMangaLayer& target = *engine.GetCurrentLayer();
  {
    const CWaitCursor wait;
    const CProgressScope progress;
    // Must come before Scale, because the step has to hold the layer at its old size.
    child->Undo.PushLayer(target, engine.GetCurrentLayerIndex(), "Layer (Resize)");
    // The casts keep the ratios fractional: 1000 to 1500 pixels gives 1.5, where integer division
    // would give 1. Width and height may scale differently.
    target.Scale(static_cast<double>(width) / oldWidth, static_cast<double>(height) / oldHeight, true,
                 GetProgressCallback());
    UpdateLayerWhole(engine, target);
    engine.SetModified();
  }
  mainForm_.RefreshAllWindows(kRefreshAfterScale);
}

}  // namespace tesk
