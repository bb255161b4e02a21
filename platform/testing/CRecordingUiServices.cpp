// The recording UI services of the tests.
#include "platform/testing/CRecordingUiServices.h"

#include "platform/MessageBoxCodes.h"

#include <algorithm>

namespace tesk::platform::testing {

// Installs itself and keeps the former services for the destructor, so nested recorders must end
// in reverse order.
CRecordingUiServices::CRecordingUiServices() : previous_(SetUiServices(this)) {}

CRecordingUiServices::~CRecordingUiServices() { SetUiServices(previous_); }

void CRecordingUiServices::SetKeyDown(std::uint16_t virtualKey, bool down) {
  // Codes beyond the array are ignored here and read as up in IsKeyDown.
  if (virtualKey < keys_.size()) keys_[virtualKey] = down;
}

// Without a queued answer the first offered button is pressed. A queued answer is used up even
// when the box does not offer it, and the caller then gets kAnswerNone.
std::uint8_t CRecordingUiServices::ShowMessageBox(TWindowHandle owner, const std::string& caption,
                                                  const std::string& text, std::uint8_t icon,
                                                  std::uint8_t buttons) {
  messageBoxes.push_back({owner, caption, text, icon, buttons});
  const auto offered = msgbox::ButtonAnswers(buttons);
  if (answers_.empty()) return offered.front();
  const std::uint8_t answer = answers_.front();
  answers_.pop_front();
  return std::find(offered.begin(), offered.end(), answer) != offered.end() ? answer
                                                                            : msgbox::kAnswerNone;
}

TCursorHandle CRecordingUiServices::BeginWaitCursor() {
  const TCursorHandle previous = cursor;
  cursor = kWaitCursor;
  return previous;
}

// Puts back the cursor that BeginWaitCursor returned and hands out the one it replaces.
TCursorHandle CRecordingUiServices::EndWaitCursor(TCursorHandle previous) {
  const TCursorHandle replaced = cursor;
  cursor = previous;
  return replaced;
}

bool CRecordingUiServices::IsKeyDown(std::uint16_t virtualKey) {
  return virtualKey < keys_.size() && keys_[virtualKey];
}

void CRecordingUiServices::PumpMessages() {
  ++pumps;
  // Only what waited when the pump began; events posted meanwhile wait for the next.
  std::deque<std::function<void()>> waiting;
  waiting.swap(events_);
  for (auto& event : waiting) event();
}

// The prompt is recorded even when no folder is queued, which gives "".
std::string CRecordingUiServices::BrowseForFolder(TWindowHandle, const std::string& prompt) {
  folderPrompts.push_back(prompt);
  if (folders_.empty()) return {};
  std::string path = std::move(folders_.front());
  folders_.pop_front();
  return path;
}

bool CRecordingUiServices::ChooseColor(TWindowHandle, TColorRef& color, TCustomColors& custom) {
  colorStarts.push_back(color);
  if (colorAnswers_.empty()) return false;
  // Taken off the queue before it runs, so the answer itself may change the queue.
  const TColorAnswer answer = std::move(colorAnswers_.front());
  colorAnswers_.pop_front();
  // The answer works on a copy, so color keeps its value when it returns false. custom is passed
  // straight through, and changes to it stay either way.
  TColorRef chosen = color;
  if (!answer(chosen, custom)) return false;
  color = chosen;
  return true;
}

bool CRecordingUiServices::RunFileDialog(TWindowHandle, const TFileDialogOptions& options,
                                         TFileDialogResult& result) {
  fileDialogs.push_back(options);
  // With nothing queued, result is left as it was.
  if (files_.empty()) return false;
  result = std::move(files_.front());
  files_.pop_front();
  return true;
}

void CRecordingUiServices::BeginProgress(bool cancellable) {
  progressBegins.push_back(cancellable);
  // The cancel limit counts afresh for each progress run, while progressUpdates keeps growing.
  updatesSinceBegin_ = 0;
}

bool CRecordingUiServices::UpdateProgress(const ProgressInfo& info) {
  progressUpdates.push_back(info);
  ++updatesSinceBegin_;
  // False asks the caller to stop. With cancelAfter_ 2, updates 1 and 2 return true and the third
  // false; 0 cancels at the first, and a negative value never cancels.
  return cancelAfter_ < 0 || updatesSinceBegin_ <= cancelAfter_;
}

void CRecordingUiServices::EndProgress() { ++progressEnds; }

}  // namespace tesk::platform::testing
