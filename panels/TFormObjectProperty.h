// TFormObjectProperty: the object property dialog "オブジェクト プロパティ"
// for a rectangle, polygon, ellipse, panel frame, rectangular panel frame,
// brush stroke or line: name, opacity (a one-thumb slider drawn in the
// form), fill colour, anti-aliasing, line width with its unit, and rounded
// corners with their curvature. Every change is written at once into the
// object being edited, so the canvas shows it; the caller keeps the
// properties from before in SavedProp, puts them back on Cancel, and on OK
// records them for undo and stores the dialog's values. Made once and kept:
// the slider, colour and width editor keep their last values until the next
// LoadObject. User-interface thread only.
#pragma once

#include "engine/TMangaVectorProp.h"
#include "image/CImage32.h"
#include "platform_qt/CMultiTrackBar.h"
#include "platform_qt/CUnitSizeEdit.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TGroupBox.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TUpDown.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tesk {

class CMangaVector;

// The line widths OK takes, in whole pixels.
inline constexpr int kMinObjectLineWidth = 1;
inline constexpr int kMaxObjectLineWidth = 1000;

// The opacity label: the slider's value (0 .. 255) in percent rounded half
// away from zero, followed by "%".
std::string RoundedOpacityText(double value);

// What OK checks: the line width (pixels, when the kind has one) and the
// curvature text (when it can be rounded).
struct TObjectPropertyValues {
  bool hasLineWidth = false;
  bool lineWidthRead = true;  // the edit held a number in its unit
  double lineWidthPixels = 1.0;
  bool canRound = false;
  std::string roundText;
};
// The message of the first value refused (engine text), or nullopt.
std::optional<std::string> CheckObjectPropertyValues(const TObjectPropertyValues& values);

class TFormObjectProperty : public TForm {
public:
  // liveApplied runs after a change was stored into the object being
  // edited: it redraws the document.
  explicit TFormObjectProperty(std::function<void(CMangaVector&)> liveApplied = {});

  // The controls from the object, which becomes the one changes go to; the
  // object must outlive the showing.
  void LoadObject(CMangaVector& object);
  // The controls into the properties, the name left to the caller.
  void StoreObject(TMangaVectorProp& prop) const;
  TObjectPropertyValues Values() const;
  // Stored into the edited object and shown.
  void ApplyToCurrentObject();

  void Redraw();
  void PaintBoxClick();
  void FormMouseDown(int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void CheckBoxAAClick();
  void EditLineWidthKeyUp();
  void ComboBoxWidthChange();
  void UpDownLineWidthClick(bool up);
  void CheckBoxRoundClick();
  void RoundChosen();
  void UpDownFillRoundClick(bool up);
  // The curvature in percent as the arrows read the list's text: 0 .. 100,
  // the last position for a text that is not a whole number.
  int RoundPosition() const;
  void FormActivate();
  // OK: a line width or curvature out of range keeps the dialog open with a message.
  void BitBtnOkClick();

  TLabel LabelName{this}, LabelAlphaTitle{this}, LabelAlpha{this}, LabelColor{this};
  TEdit EditName{this};
  TPaintBox PaintBoxAlpha{this};  // hidden: where the slider is drawn
  TPaintBox PaintBox{this};
  TCheckBox CheckBoxAA{this};
  TGroupBox GroupBox{this};
  TLabel LabelLineWidth{&GroupBox};
  TEdit EditLineWidth{&GroupBox};
  TUpDown UpDownLineWidth{&GroupBox};
  TComboBox ComboBoxWidth{&GroupBox};
  TCheckBox CheckBoxRound{&GroupBox};
  TLabel LabelFillRoundRate{&GroupBox};
  TComboBox ComboBoxFillRound{&GroupBox};
  TUpDown UpDownFillRound{&GroupBox};  // steps the list's text
  TLabel LabelFillRoundRatePercent{&GroupBox};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

  CUnitSizeEdit LineWidthEdit;
  std::uint32_t FillColor = 0xFFFFFFFF;
  CImage32 Swatch;
  CMultiTrackBar AlphaBar;
  // The edited object's properties from before the dialog; the caller's.
  TMangaVectorProp SavedProp;

private:
  int Dpi() const;

  std::function<void(CMangaVector&)> liveApplied_;
  CMangaVector* object_ = nullptr;
  std::int8_t kind_ = 0;
  bool loading_ = false;
};

}  // namespace tesk
