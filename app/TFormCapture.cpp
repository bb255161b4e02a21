// The capture dialog and command.
#include "app/TFormCapture.h"

#include "app/DialogLayout.h"
#include "app/EngineText.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "engine/EngineTypes.h"
#include "platform/MessageBoxCodes.h"
#include "platform_qt/WindowHandle.h"

#include <algorithm>

namespace tesk {

// The dialog keeps a reference to the source, which must outlive it. BitBtn2 gets its bounds after
// MakeButtons, so these are the ones that count.
TFormCapture::TFormCapture(platform::CVideoSource& source) : source_(source) {
  MakeDialog(*this, "キャプチャデバイスからの入力", 435, 277);
  MakeButtons(BitBtn1, BitBtn2, 8, 12);
  BitBtn2.SetBounds(8, 44, 75, 25);
  PaintBox.SetBounds(108, 12, 320, 240);
  PaintBox.OnPaint = [this] { DrawPreview(); };
  StatusBar.SetSimplePanel(true);
  Timer.SetInterval(50);
  Timer.OnTimer = [this] {
    if (GetVisible()) TimerTimer();
  };
  Timer.SetEnabled(true);
}

void TFormCapture::TimerTimer() {
  platform::TVideoPicture picture;
  // Without a new frame the last picture stays in Image and on the dialog.
  if (!source_.Grab(picture, 0)) return;
  // The sizes must match before the copy below, which writes as many pixels as the frame holds. If
  // the resize fails, the frame is dropped.
  if (picture.width != Image.GetWidth() || picture.height != Image.GetHeight()) {
    if (!Image.Resize(picture.width, picture.height)) return;
  }
  std::copy(picture.pixels.begin(), picture.pixels.end(), Image.Pixels().begin());
  DrawPreview();
}

void TFormCapture::DrawPreview() {
  if (PaintBox.Widget() != nullptr) Image.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Widget()), 0, 0);
}

TMDIChild* CaptureCommand(TMainForm& form, platform::CVideoSource& source,
                          const std::function<bool(TFormCapture&)>& runDialog) {
  // The steps are ordered: open the source, run the dialog, stop its timer, build the document,
  // close the source.
  if (form.IsBusy()) return nullptr;
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(form.Widget());
  bool connected = false;
  {
    // The block ends the wait cursor before the warning or the dialog appears.
    const CWaitCursor wait;
    connected = source.Open();
  }
  if (!connected) {
    MessageDialog(owner, Sjis("キャプチャデバイスが見つかりません"), platform::msgbox::kIconWarning,
                  platform::msgbox::kButtonsOk);
    return nullptr;
  }
  TMDIChild* window = nullptr;
  {
    TFormCapture dialog(source);
    dialog.Image.Resize(source.Width(), source.Height());
    const bool ok = runDialog ? runDialog(dialog) : dialog.ShowModal() == mrOk;
    // No further frame may replace Image while it becomes the document.
    dialog.Timer.SetEnabled(false);
    if (ok) {
      for (std::uint32_t& pixel : dialog.Image.Pixels()) pixel |= 0xFF000000u;
      window = form.NewDocumentFromImage(&dialog.Image, nullptr, nullptr, kDefaultDpi);
      form.ResizeDocumentWindows();
    }
  }
  const CWaitCursor wait;
  // The dialog is already destroyed here, so its timer cannot grab from a closed source.
  source.Close();
  return window;
}

}  // namespace tesk
