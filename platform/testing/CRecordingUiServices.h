// UI services for tests: records every call and answers from a script. While
// one exists it is the program's UI services.
#pragma once

#include "platform/CUiServices.h"
#include "platform/CommonDialogs.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tesk::platform::testing {

struct TMessageBoxCall {
  TWindowHandle owner = nullptr;
  std::string caption;
  std::string text;
  std::uint8_t icon = 0;
  std::uint8_t buttons = 0;
};

class CRecordingUiServices final : public CUiServices {
public:
  CRecordingUiServices();
  ~CRecordingUiServices() override;
  CRecordingUiServices(const CRecordingUiServices&) = delete;
  CRecordingUiServices& operator=(const CRecordingUiServices&) = delete;

  // The script. Message boxes take the queued answers in order; with none left
  // the default button is pressed. A queued answer whose button the box does
  // not have gives kAnswerNone, as closing the box would.
  void QueueAnswer(std::uint8_t answer) { answers_.push_back(answer); }
  void QueueFolder(std::string path) { folders_.push_back(std::move(path)); }
  // The next colour dialog acts as the user would: it may change the colour
  // and the custom colours and answers whether the choice was confirmed.
  // With none queued the dialog is cancelled.
  using TColorAnswer = std::function<bool(TColorRef& color, TCustomColors& custom)>;
  void QueueColorAnswer(TColorAnswer answer) { colorAnswers_.push_back(std::move(answer)); }
  // The next file dialog chooses these; with none queued it is cancelled.
  void QueueFiles(TFileDialogResult result) { files_.push_back(std::move(result)); }
  void SetKeyDown(std::uint16_t virtualKey, bool down);
  // Runs inside the next PumpMessages, as a waiting event would.
  void Post(std::function<void()> event) { events_.push_back(std::move(event)); }
  // UpdateProgress answers true this many times, then false until the next BeginProgress.
  void CancelProgressAfter(int updates) { cancelAfter_ = updates; }

  // What was asked.
  std::vector<TMessageBoxCall> messageBoxes;
  std::vector<std::string> folderPrompts;
  std::vector<TColorRef> colorStarts;  // the colour each colour dialog started from
  std::vector<TFileDialogOptions> fileDialogs;
  std::vector<ProgressInfo> progressUpdates;
  std::vector<bool> progressBegins;  // the cancellable flag of each BeginProgress
  int progressEnds = 0;
  int pumps = 0;
  TCursorHandle cursor = kDefaultCursor;

  std::uint8_t ShowMessageBox(TWindowHandle owner, const std::string& caption,
                              const std::string& text, std::uint8_t icon,
                              std::uint8_t buttons) override;
  TCursorHandle BeginWaitCursor() override;
  TCursorHandle EndWaitCursor(TCursorHandle previous) override;
  bool IsKeyDown(std::uint16_t virtualKey) override;
  void PumpMessages() override;
  std::string BrowseForFolder(TWindowHandle owner, const std::string& prompt) override;
  bool ChooseColor(TWindowHandle owner, TColorRef& color, TCustomColors& custom) override;
  bool RunFileDialog(TWindowHandle owner, const TFileDialogOptions& options, TFileDialogResult& result) override;
  void BeginProgress(bool cancellable) override;
  bool UpdateProgress(const ProgressInfo& info) override;
  void EndProgress() override;

private:
  CUiServices* previous_;
  std::deque<std::uint8_t> answers_;
  std::deque<std::string> folders_;
  std::deque<TColorAnswer> colorAnswers_;
  std::deque<TFileDialogResult> files_;
  std::deque<std::function<void()>> events_;
  std::vector<bool> keys_ = std::vector<bool>(256, false);
  int cancelAfter_ = -1;  // -1: never
  int updatesSinceBegin_ = 0;
};

}  // namespace tesk::platform::testing
