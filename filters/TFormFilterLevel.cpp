/*
 * Connects the level controls held in Controls to a form. Each mouse handler passes its
 * coordinates to Controls and gives the returned TDialogUpdate to Answer, whose flags choose
 * between new texts, a repaint and a canvas preview. Prepare has to run before the dialog shows,
 * because it counts the current layer's histograms and resets the values left from the last
 * opening. Preview and final application both take Controls.Kernels(), so they work from the same
 * settings.
 */
#include "filters/TFormFilterLevel.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "platform/TextConvert.h"

namespace tesk {

TFormFilterLevel::TFormFilterLevel(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "レベル補正", 418, 194);
  PlaceControls({{&LabelIn, 8, 112, 32, 13, "入力"},
                 {&LabelOut, 8, 140, 32, 13, "出力"},
                 {&LabelHistogram, 308, 8, 104, 13, "ヒストグラム表示"},
                 {&ComboBoxHist, 308, 24, 104, 21},
                 {&LabelGamma, 308, 84, 104, 13},
                 {&EditLow, 306, 108, 34, 21},
                 {&EditMid, 343, 108, 34, 21},
                 {&EditHigh, 380, 108, 34, 21},
                 {&EditLow2, 306, 136, 34, 21},
                 {&EditHigh2, 380, 136, 34, 21}});
  // The edits only display: typing is shut off, and their text comes from Controls through
  // UpdateTexts.
  for (TEdit* edit : {&EditLow, &EditMid, &EditHigh, &EditLow2, &EditHigh2}) edit->SetEnabled(false);
  ComboBoxHist.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"デフォルト", "RGB"}) ComboBoxHist.Items().Add(platform::Utf8ToSjis(item));
  ComboBoxHist.SetItemIndex(Controls.histogramMode);
  MakeButtons(BitBtnOk, BitBtnCancel, 241, 164);
  UpdateTexts();
  OnPaint = [this] { PaintControls(); };
  OnMouseDown = [this](TMouseButton, TShiftState, int x, int y) { Answer(Controls.MouseDown(x, y)); };
  OnMouseMove = [this](TShiftState, int x, int y) { Answer(Controls.MouseMove(x, y)); };
  OnMouseUp = [this](TMouseButton, TShiftState, int, int) { Answer(Controls.MouseUp()); };
  ComboBoxHist.OnChange = [this] {
    // Any index other than kRGB counts as the default display. The choice changes only the picture
    // on the form, so a repaint is enough and no preview is asked for.
    Controls.histogramMode = ComboBoxHist.GetItemIndex() == CLevelControls::kRGB ? CLevelControls::kRGB
                                                                                  : CLevelControls::kDefault;
    PaintControls();
  };
  OnShow = [this] {
    if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
  };
}

void TFormFilterLevel::Prepare(int histogramMode) {
  const TMDIChild* child = mainForm_.ActiveChild();
  Controls.CountHistograms(child != nullptr && child->Engine ? child->Engine->GetCurrentLayer() : nullptr);
  Controls.ResetValues();
  UpdateTexts();
  // Any other value, such as -1, leaves mode and combo box as they were; otherwise both are set
  // together so that the list names the histogram being painted.
  if (histogramMode == CLevelControls::kDefault || histogramMode == CLevelControls::kRGB) {
    Controls.histogramMode = static_cast<CLevelControls::THistogramMode>(histogramMode);
    ComboBoxHist.SetItemIndex(histogramMode);
  }
}

void TFormFilterLevel::UpdateTexts() {
  const std::array<std::string, 5> texts = Controls.ThumbTexts();
  // Same order as ThumbTexts(): the loop pairs them by index and runs to the size of texts, so a
  // sixth text would need a sixth edit here.
  TEdit* edits[] = {&EditLow, &EditMid, &EditHigh, &EditLow2, &EditHigh2};
  for (std::size_t i = 0; i < texts.size(); ++i) edits[i]->SetText(texts[i]);
  LabelGamma.SetCaption(Controls.GammaText());
}

void TFormFilterLevel::PaintControls() {
  Controls.Paint([this](int x, int y, const CImage32& picture) { Canvas().Draw(x, y, picture); });
}

void TFormFilterLevel::Answer(const TDialogUpdate& update) {
  if (update.texts) UpdateTexts();
  if (update.repaint) PaintControls();
  if (update.preview) UpdatePreview();
}

// A hidden dialog previews nothing: the preview is the open dialog's.
void TFormFilterLevel::UpdatePreview() {
  if (GetVisible()) RefreshFilterPreview(mainForm_, Controls.Kernels());
}

void TFormFilterLevel::ApplyFilter() { ApplyLayerFilter(mainForm_, "Filter (Level)", Controls.Kernels()); }

void ExecuteFilterLevel(TMainForm& mainForm, TFormFilterLevel& dialog, int histogramMode) {
  ExecuteFilter(mainForm, dialog, [&dialog, histogramMode] { dialog.Prepare(histogramMode); },
                [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
