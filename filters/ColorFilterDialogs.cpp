/*
 * Turns the controls of the colour filter dialogs into filter kernels, which serve both the live
 * preview and the final change to the layer. A change to a control leads to UpdatePreview, which
 * reads the controls through Kernels and passes the result to RefreshFilterPreview; ApplyFilter
 * gives kernels built the same way to ApplyLayerFilter. In the dialogs with bars, guard_ is raised
 * while code moves a bar, so the change handler stays silent and the caller refreshes labels and
 * preview itself where needed. The functions at the end connect a dialog to ExecuteFilter through
 * callbacks for resetting and applying.
 */
#include "filters/ColorFilterDialogs.h"

#include "app/DialogLayout.h"
#include "app/TMainForm.h"
#include "image/ColorAdjust.h"

#include <string>

namespace tesk {
namespace {

std::string PercentText(int value) { return std::to_string(value) + " %"; }

// A gain or factor row: its name, the bar and the value label.
void PlaceBarRow(TLabel& name, const char* caption, TTrackBar& bar, int min, int max, TLabel& value, int top) {
  // The texts start 6 pixels below the bar's top, which centres their 13-pixel height in the bar's
  // 25.
  PlaceControls({{&name, 8, top + 6, 40, 13, caption}, {&bar, 48, top, 224, 25}, {&value, 276, top + 6, 44, 13}});
  bar.SetRange(min, max);
  bar.SetFrequency(10);
}

}  // namespace

TFormFilterHSV::TFormFilterHSV(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "色相・彩度・明度", 328, 148);
  PlaceBarRow(LabelHue, "色相", TrackBarH, 0, 360, Label1, 8);
  PlaceBarRow(LabelSaturation, "彩度", TrackBarS, 1, 200, Label2, 40);
  PlaceBarRow(LabelValue, "明度", TrackBarV, 1, 200, Label3, 72);
  MakeButtons(BitBtnOk, BitBtnCancel, 76, 112);
  // The bars take their neutral positions and the labels are filled before the handlers are
  // attached, so building the dialog starts no preview.
  ResetControls();
  UpdateLabels();
  for (TTrackBar* bar : {&TrackBarH, &TrackBarS, &TrackBarV}) bar->OnChange = [this] { TrackBarChange(); };
  // ResetControls leaves the labels alone, so they are refreshed on every showing, and this is
  // also where the first preview of the open dialog is made.
  OnShow = [this] {
    UpdateLabels();
    UpdatePreview();
    BitBtnOk.SetFocus();
  };
}

// Hue 0 with saturation and value at 100 percent is the neutral setting. The guard keeps the three
// moves from starting a preview each; the labels still show the old positions until UpdateLabels
// runs.
void TFormFilterHSV::ResetControls() {
  guard_ = true;
  TrackBarH.SetPosition(0);
  TrackBarS.SetPosition(100);
  TrackBarV.SetPosition(100);
  guard_ = false;
}

void TFormFilterHSV::UpdateLabels() {
  Label1.SetCaption(std::to_string(TrackBarH.GetPosition()));
  Label2.SetCaption(PercentText(TrackBarS.GetPosition()));
  Label3.SetCaption(PercentText(TrackBarV.GetPosition()));
}

void TFormFilterHSV::TrackBarChange() {
  if (guard_) return;
  UpdateLabels();
  UpdatePreview();
}

TFilterKernels TFormFilterHSV::Kernels() const {
  TFilterKernels kernels;
  const double hue = TrackBarH.GetPosition();
  // Percent becomes a factor: 100 gives 1.0 and 150 gives 1.5. Hue is passed on as the bar shows
  // it, without scaling.
  const double saturation = TrackBarS.GetPosition() * 0.01;
  const double value = TrackBarV.GetPosition() * 0.01;
  // The lambda captures the three numbers rather than the bars, so kernels already handed out keep
  // their settings while the user goes on dragging.
  kernels.run32 = [=](const TFilterArea& area, CImageTile32& image) {
    FilterHSV32(area, image, hue, saturation, value);
  };
  return kernels;
}

// A hidden dialog previews nothing: the preview is the open dialog's.
void TFormFilterHSV::UpdatePreview() {
  if (GetVisible()) RefreshFilterPreview(mainForm_, Kernels());
}

// Reads the bars again instead of reusing the last preview's kernels, and unlike the preview does
// not depend on the dialog being visible.
void TFormFilterHSV::ApplyFilter() { ApplyLayerFilter(mainForm_, "Filter (HSV)", Kernels()); }

TFormFilterChannel::TFormFilterChannel(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "チャンネル", 392, 148);
  PlaceBarRow(LabelRed, "R", TrackBarR, 0, 300, LabelR, 8);
  PlaceBarRow(LabelGreen, "G", TrackBarG, 0, 300, LabelG, 40);
  PlaceBarRow(LabelBlue, "B", TrackBarB, 0, 300, LabelB, 72);
  const struct {
    TButton* button;
    TTrackBar* bar;
    int top;
  } resets[] = {{&ButtonR, &TrackBarR, 8}, {&ButtonG, &TrackBarG, 40}, {&ButtonB, &TrackBarB, 72}};
  for (const auto& row : resets) {
    row.button->SetBounds(324, row.top, 60, 25);
    row.button->SetCaption("Reset");
    // The handler captures a copy of the pointer, which leads to a member of the dialog. The
    // resets table and the loop's row reference are gone once the constructor returns, so
    // capturing row itself would leave it dangling.
    TTrackBar* bar = row.bar;
    row.button->OnClick = [this, bar] { ResetChannel(*bar); };
  }
  MakeButtons(BitBtnOk, BitBtnCancel, 108, 112);
  ResetControls();
  UpdateLabels();
  for (TTrackBar* bar : {&TrackBarR, &TrackBarG, &TrackBarB}) bar->OnChange = [this] { TrackBarChange(); };
  OnShow = [this] {
    UpdateLabels();
    UpdatePreview();
    BitBtnOk.SetFocus();
  };
}

void TFormFilterChannel::ResetControls() {
  guard_ = true;
  // 100 percent is the neutral gain, and the guard turns three changes of position into no
  // previews at all.
  for (TTrackBar* bar : {&TrackBarR, &TrackBarG, &TrackBarB}) bar->SetPosition(100);
  guard_ = false;
}

void TFormFilterChannel::UpdateLabels() {
  LabelR.SetCaption(PercentText(TrackBarR.GetPosition()));
  LabelG.SetCaption(PercentText(TrackBarG.GetPosition()));
  LabelB.SetCaption(PercentText(TrackBarB.GetPosition()));
}

void TFormFilterChannel::TrackBarChange() {
  if (guard_) return;
  UpdateLabels();
  UpdatePreview();
}

void TFormFilterChannel::ResetChannel(TTrackBar& bar) {
  // One preview for the press, not a second one from the bar's change.
  guard_ = true;
  bar.SetPosition(100);
  guard_ = false;
  // TrackBarChange returned early because of the guard, so the label and the single preview are
  // done here.
  UpdateLabels();
  UpdatePreview();
}

TFilterKernels TFormFilterChannel::Kernels() const {
  TFilterKernels kernels;
  // The gains go to the filter as whole percents from 0 to 300, not as factors like those of the
  // HSV dialog.
  const int red = TrackBarR.GetPosition(), green = TrackBarG.GetPosition(), blue = TrackBarB.GetPosition();
  kernels.run32 = [=](const TFilterArea& area, CImageTile32& image) {
    FilterChannel32(area, image, red, green, blue);
  };
  return kernels;
}

void TFormFilterChannel::UpdatePreview() {
  if (GetVisible()) RefreshFilterPreview(mainForm_, Kernels());
}

void TFormFilterChannel::ApplyFilter() { ApplyLayerFilter(mainForm_, "Filter (Channel)", Kernels()); }

TFormFilterPoster::TFormFilterPoster(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "ポスタリゼーション", 200, 104);
  PlaceControls({{&LabelStep, 8, 12, 32, 13, "階調"},
                 {&EditStep, 44, 8, 56, 21},
                 {&UpDownStep, 100, 8, 16, 21},
                 {&CheckBoxPreview, 124, 10, 72, 17, "プレビュー(&P)"}});
  EditStep.SetImeEnabled(false);
  AttachUpDown(UpDownStep, EditStep, 2, 256, 2);
  // Ticked before its OnClick is attached, so setting the starting state asks for no preview.
  CheckBoxPreview.SetChecked(true);
  MakeButtons(BitBtnOk, BitBtnCancel, 12, 68);
  UpDownStep.OnClick = [this](TUDBtnType) { UpdatePreview(); };
  // Acts on the key's release, when the typed digit is already in the edit and Kernels can read
  // it.
  EditStep.OnKeyUp = [this](std::uint16_t&, TShiftState) { UpdatePreview(); };
  CheckBoxPreview.OnClick = [this] { UpdatePreview(); };
  OnShow = [this] {
    UpdatePreview();
    FocusAll(EditStep);
  };
}

TFilterKernels TFormFilterPoster::Kernels() const {
  TFilterKernels kernels;
  // The step count is read once, so both depths use the same number even if the edit changes while
  // a kernel is still in use.
  const int steps = Steps();
  kernels.run32 = [steps](const TFilterArea& area, CImageTile32& image) { FilterPoster32(area, image, steps); };
  kernels.run8 = [steps](const TFilterArea& area, CImageTile8& image) { FilterPoster8(area, image, steps); };
  kernels.progressWhenRefused = false;
  return kernels;
}

void TFormFilterPoster::UpdatePreview() {
  if (!GetVisible()) return;
  // With the box unticked the refresh still runs, but with kernels that hold no filter, rather
  // than returning early and leaving the last preview as it was.
  RefreshFilterPreview(mainForm_, CheckBoxPreview.GetChecked() ? Kernels() : TFilterKernels());
}

// The tick box governs the preview only; applying always uses the filter.
void TFormFilterPoster::ApplyFilter() { ApplyLayerFilter(mainForm_, "Filter (Poster)", Kernels()); }

TFormFilterContrast::TFormFilterContrast() {
  MakeDialog(*this, "明るさ・コントラスト", 240, 104);
  PlaceControls({{&LabelBrightness, 8, 12, 80, 13, "明るさ"}, {&LabelContrast, 8, 40, 80, 13, "コントラスト"}});
  MakeButtons(BitBtnOk, BitBtnCancel, 32, 68);
}

void RunFilterHSV(TMainForm& mainForm, TFormFilterHSV& dialog) {
  // The callbacks hold the dialog by reference, so it must outlive their use. The reset moves the
  // bars silently, and the dialog's OnShow then brings labels and preview in line.
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.ResetControls(); }, [&dialog] { dialog.ApplyFilter(); });
}

void ExecuteFilterChannel(TMainForm& mainForm, TFormFilterChannel& dialog) {
  ExecuteFilter(mainForm, dialog, [&dialog] { dialog.ResetControls(); }, [&dialog] { dialog.ApplyFilter(); });
}

void ExecuteFilterPoster(TMainForm& mainForm, TFormFilterPoster& dialog) {
  // No reset callback is given, unlike the two functions above, so nothing here puts the step
  // count or the preview box back to their starting state.
  ExecuteFilter(mainForm, dialog, nullptr, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
