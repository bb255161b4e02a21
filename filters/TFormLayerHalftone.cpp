// The layer halftone dialog and its installation.
#include "filters/TFormLayerHalftone.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "image/CImage32.h"
#include "panels/CMangaViewObject.h"
#include "panels/LayerCommands.h"
#include "panels/RulingBox.h"
#include "panels/TFormLayer.h"
#include "platform_qt/WindowHandle.h"

#include <optional>

namespace tesk {

TFormLayerHalftone::TFormLayerHalftone(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "ハーフトーン設定", 230, 168);
  PlaceControls({
      {&PaintBox, 4, 4, 220, 69},
      {&LabelHalftone, 8, 84, 96, 13, "ハーフトーン処理"},
      {&CheckBoxHalftone, 108, 82, 100, 17, "適用する"},
      {&LabelLine, 8, 110, 96, 13, "線"},
      {&ComboBoxHalftoneLine, 108, 106, 64, 21},
  });
  MakeRulingBox(ComboBoxHalftoneLine, "59");
  MakeButtons(BitBtnOk, BitBtnCancel, 30, 136);
  BitBtnOk.ModalResult = mrNone;  // OK checks the ruling first
  BitBtnOk.OnClick = [this] { BitBtnOkClick(); };
  // The sample takes its size from the paint box, 220 x 69, so this must follow PlaceControls.
  SampleImage.Resize(PaintBox.GetWidth(), PaintBox.GetHeight());
  ComboBoxHalftoneLine.OnChange = [this] { ComboBoxHalftoneLineChange(); };
  CheckBoxHalftone.OnClick = [this] { CheckBoxHalftoneClick(); };
  PaintBox.OnPaint = [this] { Paint(); };
  OnShow = [this] { FormActivate(); };
}

// Without an active document this returns mrCancel and leaves checked and lines untouched. After a
// showing both are written back whatever the result, so the caller has to look at the result
// before using them.
int TFormLayerHalftone::Run(CMangaLayer& layer, bool& checked, std::string& lines) {
  TMDIChild* child = mainForm_.ActiveChild();
  if (child == nullptr || !child->Engine) return mrCancel;
  // The handlers leave the layer alone while the controls are filled: the
  // form is not visible yet.
  CheckBoxHalftone.SetChecked(checked);
  ComboBoxHalftoneLine.SetText(lines);
  ComboBoxHalftoneLine.SetEnabled(checked);
  layer_ = &layer;
  document_ = child;
  Paint();
  // Owned by the main window, as every dialog: above every tool window.
  const TModalResult result = ShowModalFrom(*this, mainForm_);
  checked = CheckBoxHalftone.GetChecked();
  lines = ComboBoxHalftoneLine.GetText();
  // Cleared so that a later paint or event cannot reach a layer that may be gone by then; Paint
  // and ApplyToLayer do nothing while layer_ is null.
  layer_ = nullptr;
  document_ = nullptr;
  return result;
}

void TFormLayerHalftone::ApplyToLayer() {
  if (layer_ == nullptr || document_ == nullptr || !document_->Engine) return;
  const bool on = CheckBoxHalftone.GetChecked();
  const std::optional<int> lines = ScreenRuling(on, ComboBoxHalftoneLine.GetText(), layer_->prop.halftoneLine);
  // No value means the text gives no usable ruling; leaving here keeps the layer unchanged while a
  // number is half typed.
  if (!lines) return;
  const CWaitCursor wait;
  // The order matters: the new settings go in first, UpdateHalftone works from them, and the
  // windows are refreshed last, once the engine's picture has been invalidated.
  layer_->SetHalftone(on ? 1 : 0, *lines, true);
  layer_->UpdateHalftone();
  document_->Engine->InvalidateAll();
  mainForm_.RefreshAllWindows(kRefreshCanvas | kRefreshObjectLayout);
}

void TFormLayerHalftone::Paint() {
  if (layer_ == nullptr) return;
  // The strip is drawn from the layer, not from the controls, so the handlers call ApplyToLayer
  // before Paint. The frame comes after the preview, which would otherwise cover it.
  DrawHalftonePreview(SampleImage, 0, 0, SampleImage.GetWidth(), SampleImage.GetHeight(), *layer_);
  DrawFrame(SampleImage, 0xFF000000u, 255);
  SampleImage.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Client()), 0, 0);
}

void TFormLayerHalftone::ComboBoxHalftoneLineChange() {
  if (!GetVisible()) return;
  ApplyToLayer();
  Paint();
}

void TFormLayerHalftone::CheckBoxHalftoneClick() {
  // Run sets the combo box's enabling itself, because this return skips the last line while the
  // form is hidden.
  if (!GetVisible()) return;
  ApplyToLayer();
  Paint();
  ComboBoxHalftoneLine.SetEnabled(CheckBoxHalftone.GetChecked());
}

void TFormLayerHalftone::FormActivate() {
  if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
}

void TFormLayerHalftone::BitBtnOkClick() {
  // Switching the screen off needs no ruling.
  if (CheckBoxHalftone.GetChecked() && RefuseRuling(*this, ComboBoxHalftoneLine)) return;
  // The button itself carries mrNone, so OK closes the dialog only through this line; a refused
  // ruling leaves it open for correction.
  SetModalResult(mrOk);
}

void TFormLayerHalftone::DrawFrame(CImage32& image, std::uint32_t color, std::uint8_t opacity) {
  CImage32::DrawRect(image, 0, 0, image.GetWidth(), image.GetHeight(), TPaintColor{color, opacity});
}

void InstallLayerHalftoneDialog(TFormLayer& layerWindow, TFormLayerHalftone& dialog) {
  // The dialog is captured by reference and must outlive the layer window's use of this function.
  layerWindow.Seams.runHalftoneDialog = [&dialog](CMangaLayer& layer, bool& checked, std::string& lines) {
    return dialog.Run(layer, checked, lines);
  };
}

}  // namespace tesk
