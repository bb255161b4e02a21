// The Edit menu's clipboard items: they reach the clipboard commands through
// the main window's seams.
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/CClipboard.h"
#include "platform/MessageBoxCodes.h"
#include "platform_qt/WindowHandle.h"

namespace tesk {
namespace {

constexpr std::uint8_t kMsgLayerLocked = 139;

// The active document when a clipboard command may run on it: not while an
// operation runs or a selection transform is pending.
TMDIChild* ClipboardTarget(TMDIChild* child, bool busy) {
  if (child == nullptr || !child->Engine || busy || child->View.transformActive) return nullptr;
  return child;
}

bool OnVectorLayer(const TMDIChild& child) {
  const CMangaLayer* layer = child.Engine->GetCurrentLayer();
  return layer != nullptr && layer->kind == kLayerKindVector;
}

}  // namespace

void TMainForm::EditCutItemClick() {
  TMDIChild* child = ClipboardTarget(ActiveChild(), IsBusy());
  if (child == nullptr) return;
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  if (layer != nullptr && layer->prop.locked) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), GetUiMessage(kMsgLayerLocked),
                  platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
    return;
  }
  if (OnVectorLayer(*child)) {
    if (MainSeams.cutObjects) MainSeams.cutObjects();
    return;
  }
  if (!MainSeams.cutLayer) return;
  RefreshAllWindows(MainSeams.cutLayer(child->Event, platform_qt::ToWindowHandle(Widget())));
  FollowObjectClipboard();
}

void TMainForm::EditCopyItemClick() {
  TMDIChild* child = ClipboardTarget(ActiveChild(), IsBusy());
  if (child == nullptr) return;
  if (OnVectorLayer(*child)) {
    if (MainSeams.copyObjects) MainSeams.copyObjects();
    return;
  }
  if (!MainSeams.copyLayer) return;
  RefreshAllWindows(MainSeams.copyLayer(child->Event, platform_qt::ToWindowHandle(Widget())));
  FollowObjectClipboard();
}

void TMainForm::EditCopyCombinedItemClick() {
  TMDIChild* child = ClipboardTarget(ActiveChild(), IsBusy());
  if (child == nullptr || !MainSeams.copyCombined) return;
  RefreshAllWindows(MainSeams.copyCombined(child->Event, platform_qt::ToWindowHandle(Widget())));
  FollowObjectClipboard();
}

void TMainForm::EditPasteItemClick() {
  TMDIChild* child = ClipboardTarget(ActiveChild(), IsBusy());
  if (child == nullptr) return;
  // Objects on the clipboard go to a vector layer through the object window.
  if (OnVectorLayer(*child) && !platform::Clipboard().Has(platform::TClipboardFormat::kDib)) {
    if (MainSeams.pasteObjects) MainSeams.pasteObjects();
    return;
  }
  if (!MainSeams.pasteClipboard) return;
  RefreshAllWindows(MainSeams.pasteClipboard(child->Event, platform_qt::ToWindowHandle(Widget())));
}

// An image copied over a cut: its objects are no longer pending.
void TMainForm::FollowObjectClipboard() {
  if (MainSeams.markPendingCut) MainSeams.markPendingCut();
}

}  // namespace tesk
