// The Select menu: its item states when it opens, the selection commands
// with their dialogs, the selection transform and the selection display.
#include "app/DialogLayout.h"
#include "app/SelectDialogs.h"
#include "app/SelectRangeWindow.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "commands/SelectionCommands.h"
#include "commands/SelectionFills.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "input/CMangaEvent.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// Runs the main window's Select menu against the active document, which each handler asks for
// afresh because there may be none. Opening the menu decides which items are enabled, and the
// commands that change a document check again for a document, a running operation and a pending
// transform, since shortcuts reach them with the menu closed. The plain and the amount commands
// meet in ApplySelectCommand, which calls the selection functions. A started transform stays open
// in the document's view until it is applied or cancelled. The display commands change the shared
// MangaSystem.view settings instead of a document.
constexpr std::uint8_t kMsgSelectExtend = 92;
constexpr std::uint8_t kMsgSelectShrink = 93;
constexpr std::uint8_t kMsgSelectGauss = 94;
constexpr std::uint8_t kMsgSelectBorder = 95;
constexpr std::uint8_t kMsgTransformBegin = 161;
constexpr std::uint8_t kMsgTransformApply = 162;
constexpr std::uint8_t kMsgTransformAsk = 163;

// The two values combine like bits: 1 is ants, 2 is the colour tint, and 3, written as a plain
// number below, is both together.
constexpr std::uint8_t kDisplayAnts = 1;
constexpr std::uint8_t kDisplayColor = 2;

// The layer has pixels of its own depth to select or transform.
bool HasOwnPixels(const CMangaLayer& layer) {
  // Each kind keeps its pixels in a different store, so only the store matching the kind is asked.
  // A vector layer falls to the default and counts as having none.
  switch (layer.kind) {
    case kLayerKind32: return layer.pixels32.HasAnyTile();
    case kLayerKind8: return layer.pixels8.HasAnyTile();
    case kLayerKind1: return layer.pixels1.HasAnyTile();
    default: return false;
  }
}

// The opacities the view can show: fully clear or fully solid would hide
// the selection or the picture.
std::uint8_t ClampDisplayAlpha(double value) {
  // Rounding and clamping come before the cast, so the value fits a byte: 0 gives 16, 99.6 gives
  // 100 and 255 gives 240.
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 16L, 240L));
}

// A Select menu command on the document's controller; amount is the
// dialog's pixel amount, or the current layer's index for the layer pixels.
void ApplySelectCommand(CMangaEvent& event, platform::TWindowHandle window, TSelectCommand command, int amount) {
  // The three short commands return from this first switch, before the progress scope below is
  // constructed. A command moved from here to the second switch would gain the progress window.
  switch (command) {
    case TSelectCommand::kAll: SelectAll(event, window); return;
    case TSelectCommand::kClear: SelectClear(event, window); return;
    case TSelectCommand::kInverse: SelectInverse(event, window); return;
    default: break;
  }
  // The longer ones show the progress window, without a cancel.
  const CProgressScope progress;
  // The scope above lives until the function returns, so it covers the whole call made here. The
  // rectangle command runs inside it too, but takes no callback.
  switch (command) {
    case TSelectCommand::kExtend: SelectExtend(event, window, amount, GetProgressCallback()); break;
    case TSelectCommand::kShrink: SelectShrink(event, window, amount, GetProgressCallback()); break;
    case TSelectCommand::kGauss: SelectGauss(event, window, amount, GetProgressCallback()); break;
    case TSelectCommand::kToRect: SelectToRect(event, window); break;
    // Both commands make the same call with amount as the layer index; the comparison passes true
    // for the adding one, false for the replacing one.
    case TSelectCommand::kLayerPixels:
    case TSelectCommand::kLayerPixelsAdd:
      SelectLayerPixels(event, window, amount, command == TSelectCommand::kLayerPixelsAdd, GetProgressCallback());
      break;
    default: break;
  }
}

}  // namespace

// The list order is the order of the items in the menu. The parent item's OnClick refreshes the
// states on opening, while each child's OnClick runs its command, so a new item needs an entry
// here, a handler and, if it depends on the document, a rule in SelectItemClick.
void TMainForm::BuildSelectMenu() {
  AddMenuItems(SelectItem, {{&SelectAllItem, "全て選択(&A)"},
                               {&SelectClearItem, "解除(&D)"},
                               {&SelectInverseItem, "反転(&I)"},
                               {&SelectLine1, "-"},
                               {&SelectExtendItem, "領域の拡張(&E)..."},
                               {&SelectShrinkItem, "領域の収縮(&S)..."},
                               {&SelectGaussItem, "ガウスぼかし(&G)..."},
                               {&SelectRectItem, "矩形化(&R)"},
                               {&SelectLine2, "-"},
                               {&SelectConvertItem, "レイヤーの選択範囲化(&L)"},
                               {&SelectConvertAddItem, "レイヤーを選択範囲に追加(&M)"},
                               {&SelectLine3, "-"},
                               {&SelectTransformItem, "選択領域の画像変形(&T)"},
                               {&SelectBorderItem, "選択境界の描画(&B)..."},
                               {&SelectLine4, "-"},
                               {&SelectAntsItem, "選択範囲を蟻表示(&N)"},
                               {&SelectColorItem, "マスク部分をカラー表示(&M)"},
                               {&SelectSettingItem, "表示設定(&V)..."}});
  SelectAllItem.SetShortCut(ShortCut('A', ssCtrl));
  SelectClearItem.SetShortCut(ShortCut('D', ssCtrl));
  SelectInverseItem.SetShortCut(ShortCut('I', ssCtrl | ssShift));
  SelectTransformItem.SetShortCut(ShortCut('T', ssCtrl));
  SelectBorderItem.SetShortCut(ShortCut('B', ssCtrl));
  SelectColorItem.SetShortCut(ShortCut('M', ssCtrl));
  SelectItem.OnClick = [this] { SelectItemClick(); };
  SelectAllItem.OnClick = [this] { RunSelectCommand(TSelectCommand::kAll); };
  SelectClearItem.OnClick = [this] { RunSelectCommand(TSelectCommand::kClear); };
  SelectInverseItem.OnClick = [this] { RunSelectCommand(TSelectCommand::kInverse); };
  SelectExtendItem.OnClick = [this] { SelectAmountItemClick(TSelectCommand::kExtend); };
  SelectShrinkItem.OnClick = [this] { SelectAmountItemClick(TSelectCommand::kShrink); };
  SelectGaussItem.OnClick = [this] { SelectAmountItemClick(TSelectCommand::kGauss); };
  SelectRectItem.OnClick = [this] { RunSelectCommand(TSelectCommand::kToRect); };
  SelectConvertItem.OnClick = [this] { RunSelectCommand(TSelectCommand::kLayerPixels); };
  SelectConvertAddItem.OnClick = [this] { RunSelectCommand(TSelectCommand::kLayerPixelsAdd); };
  SelectTransformItem.OnClick = [this] { SelectTransformItemClick(); };
  SelectBorderItem.OnClick = [this] { SelectBorderItemClick(); };
  SelectAntsItem.OnClick = [this] { SelectAntsItemClick(); };
  SelectColorItem.OnClick = [this] { SelectColorItemClick(); };
  SelectSettingItem.OnClick = [this] { SelectSettingItemClick(); };
}

// Disables the document commands first and enables them again as the checks succeed, so every
// early return leaves the remaining ones disabled. The three display items are not in this list,
// because they work on settings and need no document.
void TMainForm::SelectItemClick() {
  for (TMenuItem* item : {&SelectAllItem, &SelectClearItem, &SelectInverseItem, &SelectExtendItem,
                          &SelectShrinkItem, &SelectGaussItem, &SelectRectItem, &SelectConvertItem,
                          &SelectConvertAddItem, &SelectTransformItem, &SelectBorderItem}) {
    item->SetEnabled(false);
  }
  // Value 3 checks both items, 1 only the ants and 2 only the colour.
  const std::uint8_t display = MangaSystem.view.selectDisplay;
  SelectAntsItem.SetChecked(display == 1 || display == 3);
  SelectColorItem.SetChecked(display == 2 || display == 3);
  // The caption is put back on each opening, since the branch below may have changed it the last
  // time, perhaps for another document.
  SelectTransformItem.SetCaption(GetUiMessage(kMsgTransformBegin));
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine) return;
  // While a transform is pending, its own item is the one document command left enabled, now
  // captioned for applying. This is decided before the busy check, so a running operation does not
  // disable it.
  if (child->View.transformActive) {
    SelectTransformItem.SetCaption(GetUiMessage(kMsgTransformApply));
    SelectTransformItem.SetEnabled(true);
    return;
  }
  // Nothing else may start while an operation runs.
  if (IsBusy()) return;
  const CMangaSelect* selection = child->Engine->GetSelection();
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  // A selection object may exist with an empty mask, so a selection counts only when the mask
  // holds at least one tile.
  const bool hasSel = selection != nullptr && selection->mask.HasAnyTile();
  const bool raster = layer != nullptr && layer->kind != kLayerKindVector;
  SelectAllItem.SetEnabled(true);
  for (TMenuItem* item : {&SelectClearItem, &SelectInverseItem, &SelectExtendItem, &SelectShrinkItem,
                          &SelectGaussItem}) {
    item->SetEnabled(hasSel);
  }
  SelectBorderItem.SetEnabled(hasSel && raster);
  // The raster test comes first because it also proves the layer is not null before it is
  // dereferenced.
  const bool pixels = raster && HasOwnPixels(*layer);
  SelectTransformItem.SetEnabled(pixels && layer->prop.visible);
  SelectConvertItem.SetEnabled(pixels);
  SelectConvertAddItem.SetEnabled(pixels);
  // hasSel guards the pointer here as well. A selection that is already a rectangle or covers
  // everything has nothing left to square off.
  SelectRectItem.SetEnabled(hasSel && selection->shapeState != kSelectRect && selection->shapeState != kSelectAll);
}

// Serves the commands without a dialog. A command chosen by shortcut with nothing selected still
// gets through to the selection function, since the mask is not tested here.
void TMainForm::RunSelectCommand(TSelectCommand command) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy()) return;
  // The shortcut reaches the item while the menu is closed: a pending
  // transform holds the selected pixels the command would change.
  if (child->View.transformActive) return;
  {
    const CWaitCursor wait;
    // The layer index is passed for every command, but only the two layer pixel commands read it.
    ApplySelectCommand(child->Event, child->CanvasHandle(), command, child->Engine->GetCurrentLayerIndex());
  }
  ForgetHeldKeys();
  child->FormResize();
}

// Extend, shrink and blur share one dialog, told apart by its caption. The dialog gets the
// document's resolution before it opens, so that its millimetre text fits this document.
void TMainForm::SelectAmountItemClick(TSelectCommand command) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy() || child->View.transformActive) return;
  if (!FormSelectExtend) return;
  // Anything other than extend or shrink gets the blur caption, so a fourth command sent here
  // needs its own case.
  const std::uint8_t caption = command == TSelectCommand::kExtend   ? kMsgSelectExtend
                               : command == TSelectCommand::kShrink ? kMsgSelectShrink
                                                                    : kMsgSelectGauss;
  FormSelectExtend->SetCaption(GetUiMessage(caption));
  FormSelectExtend->UpdateMillimetreText(child->Engine->GetDpi());
  const bool ok = ShowModalFrom(*FormSelectExtend, *this) == mrOk;
  // The dialog may have outlived the document.
  child = ActiveChild();
  // The pointer fetched before the dialog is not used again; the document and the busy state are
  // tested anew. Held keys are forgotten below on either answer.
  if (ok && child != nullptr && child->Engine && !IsBusy()) {
    ApplySelectCommand(child->Event, child->CanvasHandle(), command, FormSelectExtend->Amount());
    child->FormResize();
  }
  ForgetHeldKeys();
}

// Draws along the selection's edge on the document. As with the amount dialog, every precondition
// that may change while the dialog is open is tested again after it closes.
void TMainForm::SelectBorderItemClick() {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy() || child->View.transformActive) return;
  if (!FormSelectBorder) return;
  FormSelectBorder->SetCaption(GetUiMessage(kMsgSelectBorder));
  FormSelectBorder->UpdateMillimetreText(child->Engine->GetDpi());
  if (ShowModalFrom(*FormSelectBorder, *this) != mrOk) return;
  child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy()) return;
  // The border is drawn in the foreground colour.
  const std::uint32_t color = child->Event.control != nullptr ? child->Event.control->GetForeColor() : 0xFF000000u;
  // Declared outside the block so that the result outlives the progress scope: the scope ends
  // first, then the windows are refreshed with the returned flags.
  std::uint32_t flags = 0;
  {
    const CProgressScope progress;
    // A negative position from the dialog is raised to 0 before it is passed on.
    flags = FillBorder(child->Event, child->CanvasHandle(), color, std::max(FormSelectBorder->Position(), 0),
                       FormSelectBorder->Amount(), GetProgressCallback());
  }
  child->FormResize();
  RefreshAllWindows(flags);
}

// One item both starts and finishes a transform, depending on whether one is pending.
void TMainForm::SelectTransformItemClick() {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine) return;
  if (child->View.transformActive) {
    // The result is not needed here: if the user chooses to go on, the transform simply stays
    // open.
    ConfirmPendingTransform();
  } else {
    // The shortcut reaches here with the menu closed: the same rules.
    const CMangaLayer* layer = child->Engine->GetCurrentLayer();
    if (IsBusy() || layer == nullptr || !layer->prop.visible || !HasOwnPixels(*layer)) return;
    BeginSelectionTransform();
  }
  ForgetHeldKeys();
}

// Checks only for a document; the caller must already have made sure that the layer is visible,
// has pixels and that nothing is running.
void TMainForm::BeginSelectionTransform() {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine) return;
  const CWaitCursor wait;
  child->View.BeginTransform();
  child->PanelTransform.SetVisible(true);
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  // The filter choice is offered for 32-bit and 8-bit layers, not for 1-bit ones.
  child->CheckBoxFilter.SetEnabled(layer != nullptr && (layer->kind == kLayerKind32 || layer->kind == kLayerKind8));
  // Nothing has been transformed at this point, so there is nothing to accept yet.
  child->BitBtnOk.SetEnabled(false);
  child->FormResize();
}

// Returns true when no transform is pending any longer, whether none was open, it was applied or
// it was dropped. False means the user wants to keep working on it, so a caller must then abandon
// what it was about to do.
bool TMainForm::ConfirmPendingTransform() {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->View.transformActive) return true;
  // An untouched transform is closed without a question, as there is no change to lose.
  if (!child->View.IsTransformed()) {
    child->CancelTransform();
    return true;
  }
  const std::uint8_t answer = MessageDialog(platform_qt::ToWindowHandle(Widget()), GetUiMessage(kMsgTransformAsk),
                                            platform::msgbox::kIconInformation,
                                            platform::msgbox::kButtonsYesNoCancel);
  if (answer == platform::msgbox::kAnswerYes) {
    child->ApplyTransform();
    return true;
  }
  if (answer == platform::msgbox::kAnswerNo) {
    child->CancelTransform();
    return true;
  }
  // Any answer other than yes or no ends here, with the transform left as it was.
  return false;
}

void TMainForm::SelectAntsItemClick() {
  std::uint8_t& display = MangaSystem.view.selectDisplay;
  // Ants off with the tint off would show no selection: the tint comes on.
  display = display == kDisplayAnts ? kDisplayColor : display == kDisplayColor ? 3 : kDisplayColor;
  ForgetHeldKeys();
}

void TMainForm::SelectColorItemClick() {
  std::uint8_t& display = MangaSystem.view.selectDisplay;
  // The mirror of the ants command: 1 becomes 3, while 2 and 3 both become 1, so the ants are on
  // after each click.
  display = display == kDisplayAnts ? 3 : kDisplayAnts;
  ForgetHeldKeys();
}

void TMainForm::SelectSettingItemClick() {
  if (!FormSelectMode) return;
  TViewSettings& view = MangaSystem.view;
  // The dialog is loaded from the settings at each opening, so values left from a cancelled run do
  // not come back.
  FormSelectMode->TrackAlpha.SetPosition(view.selectColorAlpha);
  // The top byte is forced to full so the dialog gets an opaque colour: 0x00FF0000 becomes
  // 0xFFFF0000. The opacity travels separately through the track bar.
  FormSelectMode->Color = view.selectColorValue | 0xFF000000u;
  FormSelectMode->TrackAlpha2.SetPosition(view.quickMaskAlpha);
  FormSelectMode->Color2 = view.quickMaskColor | 0xFF000000u;
  if (ShowModalFrom(*FormSelectMode, *this) == mrOk) {
    // The settings are written only after OK, and they are kept even when no document is open to
    // be refreshed.
    view.selectColorValue = FormSelectMode->Color;
    view.quickMaskColor = FormSelectMode->Color2;
    view.selectColorAlpha = ClampDisplayAlpha(FormSelectMode->TrackAlpha.GetPosition());
    view.quickMaskAlpha = ClampDisplayAlpha(FormSelectMode->TrackAlpha2.GetPosition());
    if (TMDIChild* child = ActiveChild()) child->FormResize();
  }
  ForgetHeldKeys();
}

// Creates the colour range window and connects it to the main window through callbacks. Each
// callback looks up the active document when it runs, so the window follows a change of document.
void TMainForm::InstallSelectRangeWindow() {
  FormSelectRange = std::make_unique<TFormSelectRange>();
  // The refresh handler below keeps this raw pointer, which is valid only as long as
  // FormSelectRange owns this same window.
  TFormSelectRange* window = FormSelectRange.get();
  // Returns null while an operation runs as well as without a document, so the window must cope
  // with having none.
  window->Seams.document = [this]() -> CMangaEngine* {
    TMDIChild* child = ActiveChild();
    return child != nullptr && !IsBusy() ? child->Engine.get() : nullptr;
  };
  // Builds the mask from the picked point; the selection itself is made later, by the apply
  // callback.
  window->Seams.pick = [this](int x, int y) {
    TMDIChild* child = ActiveChild();
    if (child != nullptr && child->Engine && !IsBusy()) {
      const CWaitCursor wait;
      const CProgressScope progress(true);
      BuildColorRangeMask(child->Event, child->CanvasHandle(), x, y, GetProgressCallback());
    }
  };
  window->Seams.apply = [this] {
    TMDIChild* child = ActiveChild();
    // A pending transform holds the selected pixels the new selection would cut.
    if (child == nullptr || !child->Engine || IsBusy() || child->View.transformActive) return;
    {
      const CWaitCursor wait;
      SelectRange(child->Event, child->CanvasHandle());
    }
    child->FormResize();
  };
  // A refresh also opens the window: if hidden, it is shown and the document's input state is
  // reset, once per opening. The preview is then laid out before it is painted, on this and every
  // later refresh.
  SetRefreshHandler(TRefreshEffect::Range, [this, window] {
    if (!window->GetVisible()) {
      window->Show();
      if (TMDIChild* child = ActiveChild()) child->Event.ResetState(true);
    }
    window->LayoutPreview();
    window->PaintPreview();
  });
}

}  // namespace tesk
