// TFormExport: the export options asked before writing an image that has
// them: whether to keep transparency (PNG and Targa) and the JPEG quality,
// with the size of the image that will be written. Made once; the document
// window prepares, shows and reads it (TMDIChild::AskExportOptions).
#pragma once

#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTrackBar.h"

#include <functional>
#include <string>

namespace tesk {

class TFormExport : public TForm {
public:
  TFormExport();

  TCheckBox CheckBoxAlpha{this};
  TLabel LabelJpeg{this};
  TTrackBar TrackBarJpeg{this};
  TLabel LabelJpegValue{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TStatusBar StatusBar{this};

  // The size of the image to be written, for the size text; unset or false
  // leaves the text as it is.
  std::function<bool(int& width, int& height)> DocumentSize;

  void FormShow();
  void FormActivate();
  void TrackBarJpegChange();
  // "W * H (32bpp)" of the document into the status line.
  void UpdateSizeText();
};

}  // namespace tesk
