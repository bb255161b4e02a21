/*
 * Runs the mosaic dialog: two up-down sizes and a mask mode become kernels, which the preview uses
 * at the zoom's scale and OK at full size. Each change of a size restarts the wait, and a 100 ms
 * timer draws the preview once it is due. With the sync box checked, the size just edited is
 * copied to the other one.
 */
#include "filters/MosaicDialog.h"

#include "app/DialogLayout.h"
#include "app/EngineText.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "image/CImageTile.h"
#include "image/Mosaic.h"

#include <algorithm>
#include <cmath>

namespace tesk {

TFormFilterMosaic::TFormFilterMosaic(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "モザイク", 264, 156);
  PlaceControls({{&LabelWidth, 8, 12, 32, 13, "幅"},
                 {&EditX, 44, 8, 64, 21},
                 {&UpDownX, 108, 8, 16, 21},
                 {&Label3, 112, 12, 32, 13, "pixel"},
                 {&LabelHeight, 8, 40, 32, 13, "高さ"},
                 {&EditY, 44, 36, 64, 21},
                 {&UpDownY, 108, 36, 16, 21},
                 {&Label4, 112, 40, 32, 13, "pixel"},
                 {&CheckBoxSync, 8, 64, 140, 17, "幅と高さを一致"},
                 {&LabelMask, 8, 92, 40, 13, "マスク"},
                 {&ComboBoxType, 52, 88, 110, 21},
                 {&CheckBoxPreview, 168, 10, 90, 17, "プレビュー(&P)"}});
  EditX.SetImeEnabled(false);
  EditY.SetImeEnabled(false);
  AttachUpDown(UpDownX, EditX, 2, 255, 2);
  AttachUpDown(UpDownY, EditY, 2, 255, 2);
  CheckBoxSync.SetChecked(true);
  ComboBoxType.SetStyle(TComboBoxStyle::csDropDownList);
  // The item's index is passed to the kernels as the mask mode, so the order of these two texts
  // matters: 0 is the first, 1 the second and the initial choice.
  for (const char* item : {"形状を優先", "標準処理"}) ComboBoxType.Items().Add(Sjis(item));
  ComboBoxType.SetItemIndex(1);
  CheckBoxPreview.SetChecked(true);
  MakeButtons(BitBtnOk, BitBtnCancel, 44, 120);
  TimerUpdate.SetInterval(100);
  TimerUpdate.SetEnabled(false);
  TimerUpdate.OnTimer = [this] { TimerUpdateTimer(); };
  // Arrow clicks and typed keys take the same path; the first argument is the size the user
  // touched, the second the one that may follow it.
  UpDownX.OnClick = [this](TUDBtnType) { SizeChanged(UpDownX, UpDownY); };
  EditX.OnKeyUp = [this](std::uint16_t&, TShiftState) { SizeChanged(UpDownX, UpDownY); };
  UpDownY.OnClick = [this](TUDBtnType) { SizeChanged(UpDownY, UpDownX); };
  EditY.OnKeyUp = [this](std::uint16_t&, TShiftState) { SizeChanged(UpDownY, UpDownX); };
  OnShow = [this] {
    // The sizes are not reset here. Noting them as previewed keeps the timer from repeating the
    // preview drawn on the next line.
    deferred_.Previewed(UpDownX.GetPosition(), UpDownY.GetPosition());
    UpdatePreview();
    TimerUpdate.SetEnabled(true);
    if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
  };
  OnHide = [this] { TimerUpdate.SetEnabled(false); };
}

void TFormFilterMosaic::SizeChanged(TUpDown& changed, TUpDown& other) {
  deferred_.Changed(GetTickMs());
  // Copies in one direction only, from the edited size: with the box checked, a width set to 12
  // makes the height 12. Checking the box alone changes neither size until the next edit.
  if (CheckBoxSync.GetChecked()) other.SetPosition(changed.GetPosition());
}

void TFormFilterMosaic::PrepareMaskChoice() {
  const TMDIChild* child = mainForm_.ActiveChild();
  // With no document, no engine or no selection the pointer is null, and the mask list is switched
  // off. Its item stays selected and is still passed to the kernels.
  const CMangaSelect* selection = child != nullptr && child->Engine ? child->Engine->GetSelection() : nullptr;
  const bool selected = selection != nullptr && selection->mask.HasAnyTile();
  LabelMask.SetEnabled(selected);
  ComboBoxType.SetEnabled(selected);
}

void TFormFilterMosaic::TimerUpdateTimer() {
  if (!GetVisible()) return;
  // Both sizes form the key, so a change of either one makes a new preview due.
  if (deferred_.Due(GetTickMs(), CheckBoxPreview.GetChecked(), UpDownX.GetPosition(), UpDownY.GetPosition())) {
    UpdatePreview();
  }
}

TFilterKernels TFormFilterMosaic::Kernels(int cw, int ch, int mode) {
  TFilterKernels kernels;
  // The cells read the layer as it was before any of them was written.
  kernels.run32 = [=](const TFilterArea& area, CImageTile32& image) {
    CImageTile32 source;
    // Should the copy fail, the filter is skipped and the image stays as it was. Passing the image
    // as its own source would let finished cells feed into later ones.
    if (source.Assign(image)) Mosaic32(area, source, image, cw, ch, mode);
  };
  kernels.run8 = [=](const TFilterArea& area, CImageTile8& image) {
    CImageTile8 source;
    if (source.Assign(image)) Mosaic8(area, source, image, cw, ch, mode);
  };
  kernels.previewSelectedPart = true;
  return kernels;
}

void TFormFilterMosaic::UpdatePreview() {
  if (!GetVisible()) return;
  const CWaitCursor wait;
  const double scale = FilterPreviewScale(mainForm_);
  // The conversion cuts off the fraction, and the lower limit keeps a cell at one pixel or more:
  // size 15 at scale 0.5 gives 7, while size 2 at scale 0.25 gives 0 and is raised to 1.
  const auto scaled = [scale](int size) { return std::max(1, static_cast<int>(size * scale)); };
  RefreshFilterPreview(mainForm_,
                       Kernels(scaled(UpDownX.GetPosition()), scaled(UpDownY.GetPosition()), ComboBoxType.GetItemIndex()));
}

void TFormFilterMosaic::ApplyFilter() {
  ApplyLayerFilter(mainForm_, "Filter (Mosaic)",
                   Kernels(UpDownX.GetPosition(), UpDownY.GetPosition(), ComboBoxType.GetItemIndex()));
}

void ExecuteFilterMosaic(TMainForm& mainForm, TFormFilterMosaic& dialog) {
  // The mask list depends on the current document's selection, so its state is worked out anew for
  // each run of the command.
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.PrepareMaskChoice(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
