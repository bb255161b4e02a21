// Message boxes, wait cursor and progress over the platform UI services and clock.
#include "core/MessageBox.h"

#include "platform/Clock.h"
#include "platform/MessageBoxCodes.h"

#include <algorithm>
#include <utility>

namespace tesk {
namespace {

// The least gap between two throttled reports. A report exactly 100 ms after the last one passes,
// since only a smaller difference is refused.
constexpr std::uint32_t kProgressIntervalMs = 100;

// The string is built on first use, so a title set while other static objects are still being
// constructed finds it ready.
std::string& Title() {
  static std::string title;
  return title;
}

// The last report time, shared by every reporter; 0 at start.
std::uint32_t g_lastReportMs = 0;

}  // namespace

void SetMessageTitle(std::string title) { Title() = std::move(title); }

std::uint8_t ShowMessageBox(platform::TWindowHandle owner, std::string caption, std::string text,
                            std::uint8_t icon, std::uint8_t buttons) {
  namespace mb = platform::msgbox;
  if (icon > mb::kIconQuestion) icon = mb::kIconNone;
  // Settled before the box is shown, because the same value later picks the set of answers that
  // the result is checked against.
  if (buttons > mb::kButtonsRetryCancel) buttons = mb::kButtonsOk;
  // An empty caption is the request for the title, which is how MessageDialog asks for it.
  if (caption.empty()) caption = Title();
  const std::uint8_t answer = platform::UiServices().ShowMessageBox(owner, caption, text, icon, buttons);
  // Whatever the services answer, only a button of this set counts.
  const auto answers = mb::ButtonAnswers(buttons);
  return std::find(answers.begin(), answers.end(), answer) != answers.end() ? answer : mb::kAnswerNone;
}

std::uint8_t MessageDialog(platform::TWindowHandle owner, std::string text, std::uint8_t icon,
                           std::uint8_t buttons) {
  return ShowMessageBox(owner, std::string(), std::move(text), icon, buttons);
}

void ShowOutOfMemoryWarning() {
  // The text in Shift_JIS.
  MessageDialog(nullptr,
                "\x8b\xf3\x82\xab\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xdc"
                "\x82\xb7\x81\x42",
                platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
}

platform::TCursorHandle BeginWaitCursor() { return platform::UiServices().BeginWaitCursor(); }

platform::TCursorHandle EndWaitCursor(platform::TCursorHandle previous) {
  return platform::UiServices().EndWaitCursor(previous);
}

void BeginProgress(bool allowCancel) { platform::UiServices().BeginProgress(allowCancel); }

void EndProgress() { platform::UiServices().EndProgress(); }

void LockProgressCancel() { platform::UiServices().LockProgressCancel(); }

bool IsProgressHidden() { return platform::UiServices().IsProgressHidden(); }

ProgressCallback GetProgressCallback() {
  // The lambda captures nothing and looks the services up at each report, so it holds no reference
  // to them between reports.
  return [](ProgressInfo info) { return platform::UiServices().UpdateProgress(info); };
}

bool ProgressIntervalElapsed(std::uint32_t& now) {
  now = GetTickMs();
  // Unsigned subtraction carries across the clock's wrap: a stamp of 0xFFFFFFF0 and a clock of
  // 0x60 differ by 0x70, or 112 ms, and the report passes.
  if (now - g_lastReportMs < kProgressIntervalMs) return false;
  g_lastReportMs = now;
  return true;
}

bool ReportProgress(ProgressCallback callback, std::int32_t done, std::int32_t total) {
  if (!callback) return true;
  std::uint32_t now = 0;
  // A throttled report answers true, meaning carry on, so a cancel is noticed only at a report
  // that gets through. The stamp has moved by the next line, so a zero total uses up the interval
  // too.
  if (!ProgressIntervalElapsed(now)) return true;
  if (total == 0) return true;
  ProgressInfo info;
  // Converted before dividing: 1 of 3 gives about 33.3, where integer division would give 0.
  // Nothing clamps the result, so done above total gives more than 100.
  info.percent = static_cast<double>(done) / static_cast<double>(total) * 100.0;
  return callback(info);
}

// The percentage is passed on as given. The last report of a job can fall inside the interval and
// be dropped, so a caller can't count on 100 arriving.
bool ReportProgressPercent(ProgressCallback callback, double percent) {
  if (!callback) return true;
  std::uint32_t now = 0;
  if (!ProgressIntervalElapsed(now)) return true;
  ProgressInfo info;
  info.percent = percent;
  return callback(info);
}

bool ReportProgressCount(ProgressCallback callback, std::int32_t done, std::int32_t total) {
  if (!callback) return true;
  std::uint32_t now = 0;
  if (!ProgressIntervalElapsed(now)) return true;
  return ReportProgressCountAlways(callback, done, total);
}

bool ReportProgressCountAlways(ProgressCallback callback, std::int32_t done, std::int32_t total) {
  if (!callback) return true;
  ProgressInfo info;
  // Kind 1 marks a record that carries the raw counts. Nothing is divided here, so a zero total is
  // handed over like any other.
  info.kind = 1;
  info.done = done;
  info.total = total;
  return callback(info);
}

bool IsKeyDown(std::uint16_t virtualKey) { return platform::UiServices().IsKeyDown(virtualKey); }
std::uint32_t GetTickMs() { return platform::TickMs(); }
void PumpMessages() { platform::UiServices().PumpMessages(); }

}  // namespace tesk
