// The selection option dialogs.
#include "app/SelectDialogs.h"

#include "app/DialogLayout.h"
#include "core/MathUtil.h"
#include "platform/ColorRef.h"
#include "platform/TextConvert.h"
#include "platform_qt/PickColor.h"
#include "platform_qt/WindowHandle.h"

#include <cstdio>

namespace tesk {
namespace {

// The amount row: edit with its arrows (1 .. 100, starting at 1), "pixel"
// and the millimetre label.
void MakeAmount(TEdit& edit, TUpDown& upDown, TLabel& pixel, TLabel& mm, int top) {
  edit.SetBounds(8, top, 57, 21);
  edit.SetText("1");
  upDown.SetBounds(65, top, 16, 21);
  upDown.SetAssociate(&edit);
  upDown.SetMin(1);
  upDown.SetMax(100);
  upDown.SetPosition(1);
  pixel.SetBounds(88, top + 4, 28, 13);
  pixel.SetCaption("pixel");
  mm.SetBounds(124, top + 4, 100, 13);
  mm.SetCaption("( xx mm )");
}

}  // namespace

// PixelToCm answers centimetres, so the factor 10 makes them millimetres: 10 pixels at 600 dpi are
// 0.0423 cm and read "( 0.42 mm )".
std::string MillimetreText(int pixels, int dpi) {
  char text[48];
  std::snprintf(text, sizeof text, "( %.2f mm )", PixelToCm(pixels, dpi) * 10.0);
  return text;
}

// Arrow clicks and typing share one refresh with the stored dpi_. That is 0 until a caller passes
// a real resolution, so until then both handlers return early and the label keeps "( xx mm )".
TFormSelectExtend::TFormSelectExtend() {
  MakeDialog(*this, "選択範囲の", 232, 96);
  MakeAmount(Edit, UpDownPixel, LabelPixel, LabelMm, 8);
  MakeButtons(BitBtnOk, BitBtnCancel, 24, 40);
  StatusBar.SetSimplePanel(true);
  UpDownPixel.OnClick = [this](TUDBtnType) { UpdateMillimetreText(dpi_); };
  Edit.OnKeyUp = [this](std::uint16_t&, TShiftState) { UpdateMillimetreText(dpi_); };
  OnShow = [this] { FormActivate(); };
}

void TFormSelectExtend::FormActivate() { FocusAll(Edit); }

// A dpi of 0 or less returns before dpi_ is stored, so the last usable resolution survives for the
// handlers. The length comes from the arrows' position through Amount(), not from the edit's text.
void TFormSelectExtend::UpdateMillimetreText(int dpi) {
  if (dpi <= 0) return;
  dpi_ = dpi;
  LabelMm.SetCaption(MillimetreText(Amount(), dpi));
}

TFormSelectBorder::TFormSelectBorder() {
  MakeDialog(*this, "選択境界の", 232, 128);
  ComboBox.SetBounds(8, 8, 216, 21);
  ComboBox.SetStyle(TComboBoxStyle::csDropDownList);
  // Position() answers the index in this list, so the order of the items is their meaning to the
  // callers.
  for (const char* item : {"内側", "外側", "境界線上"}) ComboBox.Items().Add(platform::Utf8ToSjis(item));
  ComboBox.SetItemIndex(0);
  MakeAmount(Edit, UpDownPixel, LabelPixel, LabelMm, 40);
  MakeButtons(BitBtnOk, BitBtnCancel, 24, 72);
  StatusBar.SetSimplePanel(true);
  UpDownPixel.OnClick = [this](TUDBtnType) { UpdateMillimetreText(dpi_); };
  Edit.OnKeyUp = [this](std::uint16_t&, TShiftState) { UpdateMillimetreText(dpi_); };
  OnShow = [this] { FormActivate(); };
}

void TFormSelectBorder::FormActivate() { FocusAll(Edit); }

void TFormSelectBorder::UpdateMillimetreText(int dpi) {
  if (dpi <= 0) return;
  dpi_ = dpi;
  LabelMm.SetCaption(MillimetreText(Amount(), dpi));
}

TFormSelectMode::TFormSelectMode() {
  MakeDialog(*this, "選択範囲カラー設定", 256, 152);
  PaintBox.SetBounds(8, 8, 17, 17);
  TrackAlpha.SetBounds(32, 6, 145, 21);
  LabelAlpha.SetBounds(184, 10, 40, 13);
  PaintBox2.SetBounds(8, 48, 17, 17);
  TrackAlpha2.SetBounds(32, 46, 145, 21);
  LabelAlpha2.SetBounds(184, 50, 40, 13);
  // OnChange is attached after the start position is set, so the labels get their first text from
  // the UpdateLabels call at the end of the constructor.
  for (TTrackBar* bar : {&TrackAlpha, &TrackAlpha2}) {
    bar->SetRange(0, 255);
    bar->SetPosition(255);
    bar->OnChange = [this] { UpdateLabels(); };
  }
  PaintBox.OnClick = [this] { PickSwatch(0); };
  PaintBox2.OnClick = [this] { PickSwatch(1); };
  MakeButtons(BitBtnOk, BitBtnCancel, 40, 96);
  StatusBar1.SetSimplePanel(true);
  OnShow = [this] { FormActivate(); };
  ShowSwatches();
  UpdateLabels();
}

// Color and Color2 are plain fields that callers may write directly, which redraws nothing, so
// each showing derives the swatches and labels afresh.
void TFormSelectMode::FormActivate() {
  ShowSwatches();
  UpdateLabels();
  BitBtnOk.SetFocus();
}

void TFormSelectMode::PickSwatch(int which) {
  // A reference, so the answer lands in the member itself; any value of which other than 0 means
  // Color2.
  std::uint32_t& color = which == 0 ? Color : Color2;
  TColorRef ref = ArgbToColorRef(color);
  PickColor(platform_qt::ToWindowHandle(Widget()), kCcFullOpen | kCcAnyColor, ref);
  color = ColorRefToArgb(ref);  // unchanged when cancelled; opaque either way
  ShowSwatches();
}

void TFormSelectMode::UpdateLabels() {
  LabelAlpha.SetCaption(std::to_string(TrackAlpha.GetPosition()));
  LabelAlpha2.SetCaption(std::to_string(TrackAlpha2.GetPosition()));
}

// Masking off the alpha leaves the six digits of #rrggbb, and %06x keeps leading zeros: 0xFF0000FF
// gives #0000ff, where %x would give #ff.
void TFormSelectMode::ShowSwatches() {
  char style[64];
  std::snprintf(style, sizeof style, "background-color: #%06x;", static_cast<unsigned>(Color & 0xFFFFFFu));
  PaintBox.Widget()->setStyleSheet(style);
  std::snprintf(style, sizeof style, "background-color: #%06x;", static_cast<unsigned>(Color2 & 0xFFFFFFu));
  PaintBox2.Widget()->setStyleSheet(style);
}

}  // namespace tesk
