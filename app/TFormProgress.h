// TFormProgress: the progress window of long operations. It sits behind the
// UI services' progress calls (BeginProgress, the progress callback,
// LockProgressCancel, EndProgress): a cancellable operation shows it after
// one second, any other at once, and never while Shift or Ctrl was held at
// the start; the bar and the status text show the percentage with the time
// left, or the count with the time spent, and Cancel makes the next callback
// answer false. Created once with the main window; user-interface thread only.
#pragma once

#include "platform/CUiServices.h"
#include "platform/ProgressInfo.h"
#include "platform_qt/CQtUiServices.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TProgressBar.h"
#include "platform_qt/TStatusBar.h"

#include <cstdint>
#include <string>

namespace tesk {

class TFormProgress final : public TForm, public platform_qt::CProgressWindow {
public:
  TFormProgress();

  TProgressBar ProgressBar{this};
  TStatusBar StatusBar{this};
  TButton BitBtnCancel{this};

  void ResetTiming();
  void BitBtnCancelClick();

  // The progress calls of a long operation.
  void BeginProgress(bool allowCancel) override;
  bool UpdateProgress(const ProgressInfo& info) override;
  void EndProgress() override;
  void LockProgressCancel() override;
  bool IsProgressHidden() const override { return progressHidden; }

  // The status text for a record at this moment (engine text); empty for a
  // percentage of 0.
  std::string ProgressText(const ProgressInfo& info, std::uint32_t now);

  double lastPercent = 0.0;  // kept from one operation to the next
  std::uint32_t startTime = 0;
  bool cancelRequested = false;
  bool progressHidden = false;

private:
  platform::TCursorHandle savedCursor_ = platform::kDefaultCursor;
};

}  // namespace tesk
