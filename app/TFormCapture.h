// Video capture: the dialog "キャプチャデバイスからの入力" with a live
// preview of the device, and the File menu's command that takes the frame
// shown last into a new document. User-interface thread only.
#pragma once

#include "platform/CVideoCapture.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTimer.h"

#include <functional>

namespace tesk {

class TMainForm;
class TMDIChild;

class TFormCapture : public TForm {
public:
  explicit TFormCapture(platform::CVideoSource& source);
  // Every 50 ms while shown: the newest frame into Image and onto the dialog.
  void TimerTimer();
  void DrawPreview();

  TButton BitBtn1{this};
  TButton BitBtn2{this};
  TPaintBox PaintBox{this};
  TStatusBar StatusBar{this};
  TTimer Timer;
  // The frame shown last, 8 x 8 until one came.
  CImageView Image;

private:
  platform::CVideoSource& source_;
};

// File > capture device: connect (a warning when there is none), run the
// dialog (runDialog answers OK; empty: shown modally), make the frame shown
// last opaque and a new 600 dpi document, disconnect. The new window, or
// null.
TMDIChild* CaptureCommand(TMainForm& form, platform::CVideoSource& source,
                          const std::function<bool(TFormCapture&)>& runDialog);

}  // namespace tesk
