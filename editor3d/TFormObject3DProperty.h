// TFormObject3DProperty: the modal dialog "オブジェクトのプロパティ" of one
// object of the 3D editor's scene: its name, its colour and its position in
// centimetres. Every colour picked reaches the object at once, so that the
// editor's view shows it; the editor keeps the old colour to put back on
// Cancel and takes the name and the position after OK. Made once with the
// editor and reused. User-interface thread only.
#pragma once

#include "app/CColorPalette.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "scene3d/CVector3.h"

#include <cstdint>
#include <functional>

namespace tesk {

class CObject3D;

class TFormObject3DProperty : public TForm {
public:
  TFormObject3DProperty();

  // The dialog filled from the object, which its colour picks then go to.
  // A camera offers only its name; the stage its name and colour.
  void LoadFromObject(CObject3D& object);
  void PaintColor();
  // The picker's colour into the dialog and into the object.
  void ApplyColor();

  void FormActivate();
  // x, y in the dialog's client.
  void FormMouseDown(int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp();
  void EditNameKeyUp();
  // Closes with OK only when the three position texts are numbers; a bad
  // one is named in a warning and the dialog stays open.
  void BitBtnOkClick();

  bool ColorEditable() const { return LabelColor.GetEnabled(); }

  TLabel LabelName{this};
  TEdit EditName{this};
  TLabel LabelPos{this};
  TEdit EditBoxX{this}, EditBoxY{this}, EditBoxZ{this};
  TLabel LabelCmBox{this};
  TLabel LabelColor{this};
  TPaintBox PaintBox{this};
  TLabel LabelR{this}, LabelG{this}, LabelB{this};
  TPaintBox PaintBoxGrad{this};
  TPaintBox PaintBoxHue{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};

  CColorPalette Palette;
  std::uint32_t Color = 0xFF000000u;  // ARGB, shown and picked
  // Read by the caller after OK: the typed position, exact where its text
  // was left as shown.
  CVector3<double> Position;
  // The editor's view drawn again, once a pick ends.
  std::function<void()> OnRedrawScene;

private:
  CObject3D* object_ = nullptr;
  CImageView swatch_{32, 32};
  CImageView gradView_{128, 128};
  CImageView hueView_{21, 128};
};

}  // namespace tesk
