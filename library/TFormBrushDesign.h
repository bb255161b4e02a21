// TFormBrushDesign: the modal brush designer. It edits a working copy of one
// brush (name, style, size, minimum width, opacity, pressure switches, soft
// edge, pressure curve, and a script or tip file for the program and bitmap
// styles) beside a sample stroke, and writes the result into a brush only
// when asked after OK. A picked file is copied into its folder only then.
// User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "library/BrushDesign.h"
#include "platform_qt/CMultiTrackBar.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TUpDown.h"

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace tesk {

class CBrushTip;

struct TBrushDesignSeams {
  std::string scriptFolder;  // end with '/'
  std::string bitmapFolder;
  CBrushTip* tip = nullptr;  // the brush window's tip
  // The image into that tip; false when it cannot be read.
  std::function<bool(const std::string& path)> loadTip;
  // The file-open dialog with a filter: the chosen path, or empty.
  std::function<std::string(const std::string& filter)> pickFile;
};

class TFormBrushDesign : public TForm {
public:
  TFormBrushDesign(QWidget* owner, TBrushDesignSeams seams);

  // Every control and the working copy from source; no file is picked.
  void LoadBrush(const CBrushInfo& source);
  // A file an import picked, copied when the brush is stored.
  void SetPendingFile(const TPendingBrushFile& file);
  // The result into dest after OK; false, dest untouched, when the picked
  // file could not be copied (reported).
  bool StoreBrush(CBrushInfo& dest);
  // LoadBrush, the modal dialog, and StoreBrush on OK.
  bool Design(CBrushInfo& brush);

  TBrushDesign State() const;

  // Handlers, public for the tests.
  void ComboBoxTypeSelect();
  void UpDownSizeClick(int direction);
  void ApplyWidthText();
  void CurveMouseDown(TMouseButton button, int x, int y);
  void CurveMouseMove(TShiftState shift, int x, int y);
  void CurveMouseUp();
  void InstallScript();
  void LoadBitmap();
  void OkClick();

  TLabel LabelName{this};
  TEdit EditName{this};
  TLabel LabelStyle{this};
  TComboBox ComboBoxType{this};
  TLabel LabelSize{this};
  TComboBox ComboBoxWidth{this};
  TUpDown UpDownSize{this};
  TLabel LabelPixle{this};
  TLabel LabelMin{this};
  TPaintBox PaintBoxMin{this};
  TLabel LabelMinValue{this};
  TLabel LabelAlpha{this};
  TPaintBox PaintBoxAlpha{this};
  TLabel LabelAlphaValue{this};
  TLabel LabelPressure{this};
  TPaintBox PaintBoxPress{this};
  TCheckBox CheckBoxPressSize{this};
  TCheckBox CheckBoxPressTrans{this};
  TCheckBox CheckBoxSoft{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TPaintBox PaintBoxPrev{this};
  TPanel Panel{this};
  TButton Button{&Panel};
  TLabel LabelFile{&Panel};
  TStatusBar StatusBar{this};

  CBrushInfo BrushInfo;
  TPendingBrushFile Pending;
  CMultiTrackBar TrackMin;
  CMultiTrackBar TrackAlpha;
  std::uint32_t PreviewSeed = 0;
  CImage32 ImagePress;
  CImage32 ImagePrev;
  bool DragCurve = false;

private:
  void UpdateFileButton();
  void DrawPreview();
  void DrawPressureGraph();
  void BarEvents(TPaintBox& box, CMultiTrackBar& bar, double& field);
  void ShowFileName(const std::string& name);

  TBrushDesignSeams seams_;
};

}  // namespace tesk
