// TFormObjectAddPolygon: the add dialog "多角形" for the star-shaped polygon:
// a diameter in pixel, cm or inch (kept in pixels at the resolution Dpi), a
// roundness (the inner points' share of the radius) and a number of corners,
// with a preview of the outline at a fixed size. It only collects the values;
// the object window's add command builds the outline at the centre that
// PolygonAddCenter gives and hands it to its shape command. Made once at
// start-up and kept. User-interface thread only.
#pragma once

#include "platform_qt/CImageView.h"
#include "platform_qt/CUnitSizeEdit.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPageControl.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TTrackBar.h"
#include "platform_qt/TUpDown.h"

#include <cstdint>
#include <string>

namespace tesk {

// The polygon's centre: the canvas point under the centre of the document
// window (cx, cy), truncated toward zero and held to 0 .. the canvas width
// and 0 .. the canvas height, both ends included.
void PolygonAddCenter(double cx, double cy, int canvasWidth, int canvasHeight, int& x, int& y);

class TFormObjectAddPolygon : public TForm {
public:
  static constexpr int kPreviewSide = 100;
  static constexpr double kPreviewRadius = 45.0;

  TFormObjectAddPolygon();

  // Before showing: the document's resolution (the diameter's text rewritten
  // for it), and the colour and anti-aliasing the preview fills with.
  void Prepare(int dpi, std::uint32_t color, bool antialias);
  // The radius (half the diameter in pixels), the ratio (the roundness x
  // 0.01) and the number of corners; false when the diameter is beyond the
  // range a shape may have.
  bool GetPolygonParams(double& radius, double& ratio, int& corners) const;

  void PaintPreview();
  void TrackBarChange();
  void EditRKeyUp();
  void ComboBoxSelect() { DiameterEdit.OnWidthUnitChange(Dpi); }
  // OK: a diameter beyond the range keeps the dialog open with a message.
  void BitBtn1Click();

  TPageControl PageControl{this};
  TTabSheet TabSheetGear{&PageControl};
  TPaintBox PaintBox{&TabSheetGear};
  TLabel LabelR{&TabSheetGear}, LabelRound{&TabSheetGear}, LabelPer{&TabSheetGear}, LabelNum{&TabSheetGear};
  TEdit EditR{&TabSheetGear};
  TComboBox ComboBox{&TabSheetGear};
  TTrackBar TrackBar{&TabSheetGear};
  TEdit EditNum{&TabSheetGear};
  TUpDown UpDown{&TabSheetGear};
  TButton BitBtn1{this};
  TButton BitBtn2{this};

  int Dpi = 600;
  CUnitSizeEdit DiameterEdit;
  CImageView PreviewImage;
  std::uint32_t PreviewColor = 0xFF000000;
  bool PreviewAntialias = false;
};

}  // namespace tesk
