// The tone-curve dialog's form: its controls, events and painting.
#include "filters/TFormFilterTonecurve.h"

#include "app/DialogLayout.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "engine/CMangaEngine.h"
#include "platform/TextConvert.h"
#include "platform_qt/CCursors.h"

namespace tesk {

TFormFilterTonecurve::TFormFilterTonecurve(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "トーンカーブ", 364, 298);
  PlaceControls({{&LabelEdit, 268, 8, 88, 13, "操作チャンネル"}, {&ComboBoxCh, 268, 24, 88, 21}});
  ComboBoxCh.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"RGB", "R", "G", "B"}) ComboBoxCh.Items().Add(item);
  ComboBoxCh.SetItemIndex(CToneCurve::kMaster);
  MakeButtons(BitBtnOk, BitBtnCancel, 187, 268);
  StatusBar.SetSimplePanel(true);
  // The cursor tells points and the path apart before a button is pressed.
  Client()->setMouseTracking(true);
  OnPaint = [this] { PaintControls(); };
  OnResize = [this] { PaintControls(); };
  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) {
    // Other buttons reach Controls too, with false as the last argument.
    Answer(Controls.MouseDown(x, y, button == TMouseButton::mbLeft));
  };
  OnMouseMove = [this](TShiftState shift, int x, int y) {
    // Moves also arrive with no button down, so the left-button bit tells a drag from mere
    // hovering. The cursor is chosen afterwards, from the state the move has left.
    Answer(Controls.MouseMove(x, y, (shift & ssLeft) != 0));
    ShowCursor(x, y);
    if (!StatusBar.GetSimpleText().empty()) StatusBar.SetSimpleText("");
  };
  OnMouseUp = [this](TMouseButton, TShiftState, int, int) { Answer(Controls.MouseUp()); };
  ComboBoxCh.OnChange = [this] { Answer(Controls.SelectChannel(ComboBoxCh.GetItemIndex())); };
  OnShow = [this] {
    if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
  };
}

// The list goes back to the master even where it is then disabled: after a channel was chosen on a
// 32-bit layer, a user on another kind of layer could not switch it back. With no document or no
// current layer, colour is false and the list is disabled as well.
void TFormFilterTonecurve::Prepare() {
  Controls.curve.Reset();
  ComboBoxCh.SetItemIndex(CToneCurve::kMaster);
  const TMDIChild* child = mainForm_.ActiveChild();
  const CMangaLayer* layer = child != nullptr && child->Engine ? child->Engine->GetCurrentLayer() : nullptr;
  const bool colour = layer != nullptr && layer->kind == kLayerKind32;
  ComboBoxCh.SetEnabled(colour);
  LabelEdit.SetEnabled(colour);
}

void TFormFilterTonecurve::ShowCursor(int X, int Y) {
  using platform_qt::TSystemCursor;
  // The arrow is the starting value, which kDefault keeps.
  QCursor cursor = platform_qt::CCursors::System(TSystemCursor::kArrow);
  switch (Controls.CursorAt(X, Y)) {
    case CToneCurveControls::TCursor::kMove: cursor = QCursor(Qt::SizeAllCursor); break;
    case CToneCurveControls::TCursor::kCross: cursor = QCursor(Qt::CrossCursor); break;
    case CToneCurveControls::TCursor::kDefault: break;
  }
  // This runs on every mouse move, so the cursor is set only when it changes.
  platform_qt::SetCursorIfDifferent(*Client(), cursor);
}

void TFormFilterTonecurve::PaintControls() {
  Controls.Paint([this](int x, int y, const CImage32& picture) { Canvas().Draw(x, y, picture); });
}

void TFormFilterTonecurve::Answer(const TDialogUpdate& update) {
  // The editor is repainted first, so the curve on the form does not wait for the filter to run on
  // the canvas.
  if (update.repaint) PaintControls();
  if (update.preview) UpdatePreview();
}

void TFormFilterTonecurve::UpdatePreview() {
  // Nothing is previewed while the form is hidden. The kernels are the ones ApplyFilter uses, so
  // an accepted dialog applies the curves last previewed.
  if (GetVisible()) RefreshFilterPreview(mainForm_, Controls.Kernels());
}

void TFormFilterTonecurve::ApplyFilter() { ApplyLayerFilter(mainForm_, "Filter (Tonecurve)", Controls.Kernels()); }

void ExecuteFilterTonecurve(TMainForm& mainForm, TFormFilterTonecurve& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.Prepare(); }, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
