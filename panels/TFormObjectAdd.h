// TFormObjectAdd: the add dialog "オブジェクトの追加" for rectangles,
// ellipses and the two kinds of panel frame: a position (typed, the centre of
// the view or the centre of the canvas) and a size, each in pixel, cm or
// inch, kept in pixels at the resolution Dpi as they are typed. It only
// collects the values; the object window's add command turns them into a
// rectangle (GetRect) for its shape command. Made once at start-up and kept,
// so what was typed is there at the next showing. User-interface thread only.
#pragma once

#include "image/NRECT.h"
#include "platform_qt/CUnitSizeEdit.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPageControl.h"

#include <string>

namespace tesk {

// Where the shape goes.
enum TObjectAddPosition { kAddAtTypedPosition = 0, kAddAtViewCenter = 1, kAddAtCanvasCenter = 2 };

// What the placement needs of the document: the canvas point under the
// centre of the view, and the canvas size.
struct TObjectAddPlace {
  double viewCenterX = 0.0;
  double viewCenterY = 0.0;
  int canvasWidth = 0;
  int canvasHeight = 0;
};

// The rectangle of the shape: the size (w, h) and the typed position (x, y)
// in pixels truncated toward zero; centred on the view's centre or the
// canvas's by the mode, halves truncated toward zero. Nothing limits it to
// the canvas. False, rect untouched, when a value is not IsShapeExtent.
bool ObjectAddRect(int positionMode, double x, double y, double w, double h, const TObjectAddPlace& place,
                   NRECT& rect);

class TFormObjectAdd : public TForm {
public:
  TFormObjectAdd();

  // Before showing: the page caption (the shape's name, engine text) and the
  // document's resolution.
  void Prepare(const std::string& pageCaption, int dpi);
  // Both pairs' texts rewritten for the resolution from their pixels; the
  // pixels stay, then Dpi is the new one.
  void SetResolution(int dpi);
  void UpdatePositionControls();
  void ComboBoxPosSelect() { UpdatePositionControls(); }
  // After OK: the rectangle to add at the place (ObjectAddRect).
  bool GetRect(const TObjectAddPlace& place, NRECT& rect) const;

  void EditXKeyUp() { PositionEdit.ReadWidth(Dpi); }
  void EditYKeyUp() { PositionEdit.ReadHeight(Dpi); }
  void EditWKeyUp() { SizeEdit.ReadWidth(Dpi); }
  void EditHKeyUp() { SizeEdit.ReadHeight(Dpi); }
  void ComboBoxXSelect() { PositionEdit.OnWidthUnitChange(Dpi); }
  void ComboBoxYSelect() { PositionEdit.OnHeightUnitChange(Dpi); }
  void ComboBoxWSelect() { SizeEdit.OnWidthUnitChange(Dpi); }
  void ComboBoxHSelect() { SizeEdit.OnHeightUnitChange(Dpi); }
  void FormActivate();
  // OK: a position or size beyond the range keeps the dialog open with a message.
  void BitBtn1Click();

  TPageControl PageControl{this};
  TTabSheet TabSheet{&PageControl};
  TLabel LabelPosition{&TabSheet}, LabelX{&TabSheet}, LabelY{&TabSheet}, LabelSize{&TabSheet}, LabelW{&TabSheet},
      LabelH{&TabSheet};
  TEdit EditX{&TabSheet};
  TComboBox ComboBoxX{&TabSheet};
  TEdit EditY{&TabSheet};
  TComboBox ComboBoxY{&TabSheet};
  TComboBox ComboBoxPos{&TabSheet};
  TEdit EditW{&TabSheet};
  TComboBox ComboBoxW{&TabSheet};
  TEdit EditH{&TabSheet};
  TComboBox ComboBoxH{&TabSheet};
  TButton BitBtn1{this};
  TButton BitBtn2{this};

  int Dpi = 600;
  CUnitSizeEdit PositionEdit;
  CUnitSizeEdit SizeEdit;
};

}  // namespace tesk
