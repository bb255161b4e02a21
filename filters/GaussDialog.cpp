/*
 * Runs the Gaussian blur dialog: the bar's position gives a radius, and the radius gives the
 * kernels that both the preview and OK use. Moving the bar only notes the time; a 100 ms timer
 * rewrites the label and draws the preview once it is due. The timer runs only while the dialog is
 * shown.
 */
#include "filters/GaussDialog.h"

#include "app/DialogLayout.h"
#include "core/MessageBox.h"
#include "image/GaussianBlur.h"

#include <charconv>
#include <string>

namespace tesk {
namespace {

// Two decimals whatever the locale: "0.60".
std::string TwoDecimals(double value) {
  // to_chars writes no terminating zero, so the string is built from the range up to the end
  // pointer. The radii shown here stay far below 32 characters.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
  return std::string(text, end);
}

}  // namespace

TFormFilterGauss::TFormFilterGauss(TMainForm& mainForm) : mainForm_(mainForm) {
  MakeDialog(*this, "ガウスぼかし", 296, 104);
  PlaceControls({{&LabelStrength, 8, 14, 40, 13, "強度"},
                 {&TrackBarValue, 48, 8, 176, 25},
                 {&LabelPixel, 228, 14, 60, 13},
                 {&CheckBoxPreview, 8, 44, 120, 17, "プレビュー(&P)"}});
  TrackBarValue.SetRange(0, 100);
  TrackBarValue.SetFrequency(10);
  CheckBoxPreview.SetChecked(true);
  MakeButtons(BitBtnOk, BitBtnCancel, 60, 72);
  TimerUpdate.SetInterval(100);
  TimerUpdate.SetEnabled(false);
  TimerUpdate.OnTimer = [this] { TimerUpdateTimer(); };
  TrackBarValue.OnChange = [this] { deferred_.Changed(GetTickMs()); };
  OnShow = [this] {
    // Every showing starts again at position 2, a radius of (2 + 1) x 0.2 = 0.60 pixels. The key
    // noted next must be the same number, or the timer would take the bar as changed since the
    // preview drawn here.
    TrackBarValue.SetPosition(2);
    deferred_.Previewed(2);
    LabelPixel.SetCaption(TwoDecimals(GetRadius()));
    UpdatePreview();
    TimerUpdate.SetEnabled(true);
    BitBtnOk.SetFocus();
  };
  OnHide = [this] { TimerUpdate.SetEnabled(false); };
}

void TFormFilterGauss::TimerUpdateTimer() {
  if (!GetVisible()) return;
  LabelPixel.SetCaption(TwoDecimals(GetRadius()));
  if (deferred_.Due(GetTickMs(), CheckBoxPreview.GetChecked(), TrackBarValue.GetPosition())) UpdatePreview();
}

// The radius is captured by value, so the kernels do not depend on the dialog afterwards. Source
// and target are the same image, and run1 stays empty.
TFilterKernels TFormFilterGauss::Kernels(double radius) {
  TFilterKernels kernels;
  kernels.run32 = [radius](const TFilterArea& area, CImageTile32& image) {
    GaussianBlur32(&area, &image, &image, radius);
  };
  kernels.run8 = [radius](const TFilterArea& area, CImageTile8& image) {
    GaussianBlur8(&area, &image, &image, radius);
  };
  kernels.previewSelectedPart = true;
  return kernels;
}

void TFormFilterGauss::UpdatePreview() {
  if (!GetVisible()) return;
  const CWaitCursor wait;
  // The preview image is at the zoom's level, so the radius shrinks with it: 0.6 pixels at a scale
  // of 0.5 becomes 0.3. ApplyFilter uses the full radius.
  RefreshFilterPreview(mainForm_, Kernels(GetRadius() * FilterPreviewScale(mainForm_)));
}

void TFormFilterGauss::ApplyFilter() { ApplyLayerFilter(mainForm_, "Filter (Gauss)", Kernels(GetRadius())); }

void ExecuteFilterGauss(TMainForm& mainForm, TFormFilterGauss& dialog) {
  ExecuteFilter(mainForm, dialog, nullptr, [&dialog] { dialog.ApplyFilter(); });
}

}  // namespace tesk
