// TFormLayerHalftone: "ハーフトーン設定", an 8-bit layer's halftone screen
// switched on or off and its ruling, each change put on the layer at once so
// that the document and the dialog's sample strip show it while the dialog
// is open. The layer window's halftone command fills it, owns the undo step
// and puts the former screen back on Cancel. A ruling that is no usable
// number never reaches the layer: typing leaves the layer as it was, OK
// says why. Made once and kept; user-interface thread only.
#pragma once

#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"

#include <cstdint>
#include <string>

namespace tesk {

class CImage32;
class CMangaLayer;
class TFormLayer;
class TMainForm;
class TMDIChild;

class TFormLayerHalftone : public TForm {
public:
  explicit TFormLayerHalftone(TMainForm& mainForm);

  // The command's run on a layer of the active document: the controls from
  // checked and lines, the dialog shown modally, the controls' values back
  // in checked and lines; the modal result.
  int Run(CMangaLayer& layer, bool& checked, std::string& lines);
  // The controls' screen put on the layer, when the ruling is usable.
  void ApplyToLayer();
  // The sample strip of the layer's screen, framed, onto the paint box.
  void Paint();
  void ComboBoxHalftoneLineChange();
  void CheckBoxHalftoneClick();
  void FormActivate();
  // Refuses, with a message, a ruling that is no usable number while the
  // screen is on.
  void BitBtnOkClick();
  // A one-pixel frame round the whole image.
  static void DrawFrame(CImage32& image, std::uint32_t color, std::uint8_t opacity);

  TPaintBox PaintBox{this};
  TLabel LabelHalftone{this};
  TCheckBox CheckBoxHalftone{this};
  TLabel LabelLine{this};
  TComboBox ComboBoxHalftoneLine{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  CImageView SampleImage;

private:
  TMainForm& mainForm_;
  // The layer being edited and its document, while the dialog runs.
  CMangaLayer* layer_ = nullptr;
  TMDIChild* document_ = nullptr;
};

// The dialog installed as the layer window's halftone dialog.
void InstallLayerHalftoneDialog(TFormLayer& layerWindow, TFormLayerHalftone& dialog);

}  // namespace tesk
