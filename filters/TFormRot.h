// TFormRot: "指定角回転", the angle by which the free rotation turns the
// current layer: typed in degrees (clockwise while 時計周り is checked) or
// dragged round the centre of a 300 x 300 preview, which shows the layer's
// thumbnail turned live over a checkerboard; 高品質処理 asks for a smoothed
// turn. Made once and kept: the check boxes keep their state, the angle
// starts at 0 at every showing. User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"

namespace tesk {

class CMangaLayer;
class TFormLayer;
class TMainForm;

class TFormRot : public TForm {
public:
  static constexpr int kPreviewSize = 300;

  TFormRot();
  // The command's set-up: the layer's thumbnail fitted to the preview, the
  // text "0" and the angle 0.
  void Prepare(const CMangaLayer& layer);
  // Prepare, then the dialog shown modally over owner; on OK true with the
  // angle (radians) and whether to smooth.
  bool Ask(TForm& owner, const CMangaLayer& layer, double& angle, bool& smooth);
  // Angle from the degree text in the chosen direction; false, the angle
  // kept, for a text that is no number.
  bool ReadAngle();
  void DrawPreview();
  // The pointer over the preview at (x, y): with the left button held the
  // angle turns by the pointer's turn round the centre since the last move.
  void PaintBoxMouseMove(TShiftState shift, int x, int y);
  void EditDegKeyUp();
  void CheckBoxClockClick();
  void FormActivate();
  // Refuses, with a message, a degree text that is no number.
  void BitBtn1Click();

  TLabel LabelRot{this};
  TEdit EditDeg{this};
  TLabel LabelDeg{this};
  TCheckBox CheckBoxClock{this};
  TCheckBox CheckBoxAA{this};
  TPaintBox PaintBox{this};
  TButton BitBtn1{this};
  TButton BitBtn2{this};

  // Radians of the preview's mapping from the turned picture back to the
  // thumbnail (y downwards): a clockwise turn of d degrees is -d pi / 180,
  // as the layer's rotation takes it.
  double Angle = 0.0;
  CImageView PreviewImage;
  CImage32 Thumbnail;

private:
  CImage32 turned_;
  int lastX_ = 0, lastY_ = 0;
};

// The rotation dialog installed where the free rotation asks for it, and the
// layer window's 回転角の指定 item bound to the command.
void InstallFreeRotation(TMainForm& mainForm, TFormLayer& layerWindow, TFormRot& dialog);

}  // namespace tesk
