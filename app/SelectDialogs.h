// The selection option dialogs, made once and kept: the pixel amount of
// extend, shrink and blur (and of the layer's image area), the border
// drawing, and the colours and opacities the selection is shown with. The
// callers set the caption and the values, show them modally (OK answers
// mrOk) and read the controls back; the dialogs hold no document state.
// User-interface thread only.
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTrackBar.h"
#include "platform_qt/TUpDown.h"

#include <cstdint>
#include <string>

namespace tesk {

// "( 0.42 mm )": pixels at dpi in millimetres with two decimals (engine text).
std::string MillimetreText(int pixels, int dpi);

// A pixel amount of 1 .. 100 with its length in millimetres.
class TFormSelectExtend : public TForm {
public:
  TFormSelectExtend();
  void FormActivate();
  // The label from the amount at the document's resolution; dpi 0: unchanged.
  void UpdateMillimetreText(int dpi);
  int Amount() const { return UpDownPixel.GetPosition(); }

  TEdit Edit{this};
  TUpDown UpDownPixel{this};
  TLabel LabelPixel{this};
  TLabel LabelMm{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

private:
  int dpi_ = 0;  // the last resolution the label was given
};

// Where the border goes (0 inside, 1 outside, 2 on the border) and its width.
class TFormSelectBorder : public TForm {
public:
  TFormSelectBorder();
  void FormActivate();
  void UpdateMillimetreText(int dpi);
  int Amount() const { return UpDownPixel.GetPosition(); }
  int Position() const { return ComboBox.GetItemIndex(); }

  TComboBox ComboBox{this};
  TEdit Edit{this};
  TUpDown UpDownPixel{this};
  TLabel LabelPixel{this};
  TLabel LabelMm{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

private:
  int dpi_ = 0;  // the last resolution the label was given
};

// "選択範囲カラー設定": the tint outside the selection and the quick mask's
// colour, each with an opacity of 0 .. 255. Colours are opaque ARGB.
class TFormSelectMode : public TForm {
public:
  TFormSelectMode();
  void FormActivate();
  // A swatch pressed: the colour dialog on its colour; a cancelled dialog
  // keeps it. Either way the colour is opaque.
  void PickSwatch(int which);
  void UpdateLabels();

  std::uint32_t Color = 0xFF0000FFu;
  std::uint32_t Color2 = 0xFFFF0000u;
  TButton PaintBox{this};
  TTrackBar TrackAlpha{this};
  TLabel LabelAlpha{this};
  TButton PaintBox2{this};
  TTrackBar TrackAlpha2{this};
  TLabel LabelAlpha2{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar1{this};

private:
  void ShowSwatches();
};

}  // namespace tesk
