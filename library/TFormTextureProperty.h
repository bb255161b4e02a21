// TFormTextureProperty: the pattern paste dialog. The user sets density, hue,
// scale, angle and the pattern's position over a preview of the current
// pattern, and pastes with "貼り付け". The dialog computes no pixels: the
// brush window reads its values, shows it and pastes. Every change asks for
// a canvas preview through OnPreview (quick while a control is dragged).
// Created once with the brush window; it keeps its values between uses.
// User-interface thread only.
#pragma once

#include "library/PatternPaste.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/CMultiTrackBar.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TUpDown.h"

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace tesk {

class CCurrentPattern;

class TFormTextureProperty : public TForm {
public:
  // pattern: the current pattern, shown in the preview box (not owned).
  TFormTextureProperty(QWidget* owner, CCurrentPattern& pattern);

  // density % x 255 x 0.01, rounded half away from zero.
  std::int32_t GetFillAlpha() const;
  // The scale text x 0.01, held to 0.05 .. 100; a text that is no number: 1.0.
  double GetZoomScale() const;
  double GetHue() const { return HueBar.GetValue(0); }
  double GetAngle() const { return AngleBar.GetValue(0); }
  // Everything the paste reads, the layer's protect-alpha flag aside.
  TPatternPasteSettings GetPasteSettings() const;
  // A new pattern became current: density 100 %, hue 0, scale "100"; the
  // angle and the position stay.
  void ResetPasteSettings();
  // The position and hue labels from the values.
  void UpdatePasteLabels();
  // Before the dialog shows: the paste button, the hue label and the size text.
  void Prepare(bool canPaste);
  void RepaintPreview();

  // Asked for a canvas preview; quick while a control is dragged. The view
  // zoom divides a drag in the preview box (0: no document shown).
  std::function<void(bool quick)> OnPreview;
  std::function<double()> ViewZoom;

  TPaintBox PaintBox{this};
  TStatusBar StatusBar{this};
  TGroupBox GroupBox{this};
  TLabel LabelZoom{&GroupBox};
  TComboBox ComboBoxZoom{&GroupBox};
  TLabel LabelBai{&GroupBox};
  TLabel LabelAngle{&GroupBox};
  TPaintBox PaintBoxDeg{&GroupBox};
  TEdit EditDeg{&GroupBox};
  TUpDown UpDownDeg{&GroupBox};
  TLabel LabelDeg{&GroupBox};
  TCheckBox CheckBox45{&GroupBox};
  TLabel LabelDensity{&GroupBox};
  TPaintBox PaintBoxFillAlpha{&GroupBox};
  TEdit EditFillAlpha{&GroupBox};
  TUpDown UpDownFillAlpha{&GroupBox};
  TLabel Label2{&GroupBox};
  TLabel LabelHue{&GroupBox};
  TPaintBox PaintBoxColor{&GroupBox};
  TLabel LabelColor{&GroupBox};
  TLabel LabelX{&GroupBox};
  TLabel LabelY{&GroupBox};
  TButton ButtonReset{&GroupBox};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TCheckBox CheckBoxSelect{this};

  CMultiTrackBar DensityBar;
  CMultiTrackBar HueBar;
  CMultiTrackBar AngleBar;
  double PatternOffsetX = 0.0;
  double PatternOffsetY = 0.0;

  // A drag in the preview box from the last pointer position to (x, y):
  // turned back by the angle and brought to pattern pixels by the view's
  // zoom and the scale, it moves the pattern with the pointer.
  void DragPattern(int x, int y);
  int PointerX = 0;
  int PointerY = 0;
  bool Dragging = false;

private:
  void BarEvents(TPaintBox& box, CMultiTrackBar& bar, const std::function<void()>& released);
  void Preview(bool quick);
  void ButtonResetClick();

  CCurrentPattern& pattern_;
  CImageView backBuffer_;
};

}  // namespace tesk
