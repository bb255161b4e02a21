// The colour balance dialog's form: its controls, events and painting.
#include "filters/TFormFilterBalance.h"

#include "app/DialogLayout.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "platform/TextConvert.h"

namespace tesk {

// The sliders are painted on the form and are not child controls, so the form's own mouse events
// go to Controls. What comes back is a TDialogUpdate, and Answer does whatever it asks for. The
// reset comes before the handlers are set, so filling the controls cannot start a preview.
TFormFilterBalance::TFormFilterBalance(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "カラーバランス", 372, 160);
  // One row per slider. The order has to match kSliderRects, which gives the tops, and the three
  // texts that UpdateTexts writes into the edits.
  const struct {
    TLabel* left;
    const char* leftCaption;
    TLabel* right;
    const char* rightCaption;
    TEdit* edit;
  } rows[] = {{&LabelCyan, "シアン", &LabelRed, "レッド", &Edit1},
              {&LabelMazenda, "マゼンダ", &LabelGreen, "グリーン", &Edit2},
              {&LabelYellow, "イエロー", &LabelBlue, "ブルー", &Edit3}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const int top = CBalanceControls::kSliderRects[i].y;
    PlaceControls({{rows[i].left, 8, top + 4, 52, 13, rows[i].leftCaption},
                   {rows[i].right, 270, top + 4, 48, 13, rows[i].rightCaption},
                   {rows[i].edit, 320, top, 44, 21}});
    rows[i].left->SetAlignment(TAlignment::taRightJustify);
    // The edits only display: their numbers come from Controls.Texts(), not from typing.
    rows[i].edit->SetEnabled(false);
    rows[i].edit->SetReadOnly(true);
  }
  PlaceControls({{&CheckBox, 8, 100, 130, 17, "多チャンネル操作"},
                 {&ComboBoxType, 144, 98, 80, 21},
                 {&ButtonReset, 232, 96, 75, 25, "リセット"}});
  ComboBoxType.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"合成", "加算", "減算"}) ComboBoxType.Items().Add(platform::Utf8ToSjis(item));
  MakeButtons(BitBtnOk, BitBtnCancel, 195, 128);
  StatusBar.SetSimplePanel(true);
  ResetControls();
  OnPaint = [this] { PaintSliders(); };
  OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { Answer(Controls.MouseDown(x, y)); };
  OnMouseMove = [this](TShiftState, int x, int y) { Answer(Controls.MouseMove(x, y)); };
  OnMouseUp = [this](TMouseButton, TShiftState, int, int) { Answer(Controls.MouseUp()); };
  // Only stored: ticking the box asks for no repaint or preview by itself.
  CheckBox.OnClick = [this] { Controls.severalChannels = CheckBox.GetChecked(); };
  ComboBoxType.OnChange = [this] { Answer(Controls.ModeChanged(ComboBoxType.GetItemIndex())); };
  ButtonReset.OnClick = [this] { Answer(Controls.ButtonResetClick()); };
  OnShow = [this] {
    if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
  };
}

void TFormFilterBalance::ResetControls() {
  Controls.ResetControls();
  UpdateTexts();
}

void TFormFilterBalance::UpdateTexts() {
  // Held until the method returns, so it covers the list's SetItemIndex as well as the edits.
  const CControlGuard guard = Controls.Guard();
  const std::array<std::string, 3> texts = Controls.Texts();
  TEdit* edits[] = {&Edit1, &Edit2, &Edit3};
  for (std::size_t i = 0; i < texts.size(); ++i) edits[i]->SetText(texts[i]);
  ComboBoxType.SetItemIndex(Controls.mode);
}

void TFormFilterBalance::PaintSliders() {
  // Draws straight onto the canvas, so Answer can show a moved slider without waiting for OnPaint.
  Controls.Paint([this](int x, int y, const CImage32& picture) { Canvas().Draw(x, y, picture); });
}

void TFormFilterBalance::Answer(const TDialogUpdate& update) {
  // Texts and sliders come first, since the preview may take long and would hold them up.
  if (update.texts) UpdateTexts();
  if (update.repaint) PaintSliders();
  if (update.preview) UpdatePreview();
}

void TFormFilterBalance::UpdatePreview() {
  // A hidden form leaves the canvas alone.
  if (!GetVisible()) return;
  const CWaitCursor wait;
  RefreshFilterPreview(mainForm_, Controls.Kernels());
}

// The kernels come from the same Controls state as the preview's, so both follow the same
// settings.
void TFormFilterBalance::ApplyFilter() { ApplyLayerFilter(mainForm_, "Filter (Balance)", Controls.Kernels()); }

void ExecuteFilterBalance(TMainForm& mainForm, TFormFilterBalance& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.ResetControls(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
